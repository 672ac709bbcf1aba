#include "document/StratFile.h"

#include "common/FileHelpers.h"
#include "document/StratCursor.h"

#include <QFileInfo>

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

namespace quorvel {

namespace {

// Record sizes, and every count times a size, are worked out in 64 bits: a step count times
// 20 bytes overflows a 32-bit qsizetype and would pass the check against the bytes left.
constexpr qint64 kObjectBytes = 10;
constexpr qint64 kMinTextBytes = 10;
constexpr qint64 kColourBytes = 4;
constexpr qint64 kMinMovementBytes = 6;
constexpr qint64 kMinLinkBytes = 8;
constexpr qint64 kStepBytes = 20;
constexpr qint64 kOldStepBytes = 16;

void readStep(StratCursor &r, tpPasso &s)
{
    s.iIni = r.i32("a step");
    s.X = r.i32("a step");
    s.Y = r.i32("a step");
    s.sVel = r.f32("a step");
    s.sLvl = r.i16("a step");
    s.sDir = r.i16("a step");
}

void readStep(StratCursor &r, tpPassoAntigo &s)
{
    s.iIni = r.i32("a step");
    s.X = r.i32("a step");
    s.Y = r.i32("a step");
    s.sVel = r.f32("a step");
}

// Steps are numbered by an i16 count, so no step past this one can ever be played; an older
// file whose array reaches beyond it, or starts anywhere but at step 0 or 1, is damaged
// (its conversion to an array from 0 would invent every element before the start).
constexpr std::int64_t kMaxOldStepIndex = std::numeric_limits<std::int16_t>::max();

// The program writes a path's steps as elements 0 to itM and converts an older path to 0 to
// its upper bound, so no array it writes is longer than this, and a board of at most 100
// paths holds no more in all. Larger is damage, however many bytes the file has: a sparse
// file has gigabytes that take no room on the disk.
constexpr std::int64_t kMaxStepElements = kMaxOldStepIndex + 1;
constexpr std::int64_t kMaxStratStepElements = kMaxStratMovements * kMaxStepElements;

template <typename Step>
void readMovement(StratCursor &r, BasicMovement<Step> &m, qint64 stepBytes, std::int64_t &elementsLeft)
{
    m.iObj = r.i16("a movement");
    m.itM = r.i16("a movement");
    const std::int16_t dims = r.i16("a movement");
    if (!r.ok())
        return;
    if (dims == 0)
        return; // no array
    if (dims != 1) {
        r.fail(QStringLiteral("a step array with %1 dimensions").arg(dims));
        return;
    }
    r.expect(8); // its count and lower bound
    const std::int32_t count = r.i32("a step array");
    const std::int32_t lower = r.i32("a step array");
    if (!r.ok())
        return;
    if (count < 0) {
        r.fail(QStringLiteral("a step array with a negative size"));
        return;
    }
    if (count > 0 && std::int64_t(lower) + count - 1 > std::numeric_limits<std::int32_t>::max()) {
        r.fail(QStringLiteral("a step array whose bounds overflow"));
        return;
    }
    if constexpr (std::is_same_v<Step, tpPassoAntigo>) {
        if (lower < 0 || lower > 1 || std::int64_t(lower) + count - 1 > kMaxOldStepIndex) {
            r.fail(QStringLiteral("a step array beyond the step numbers"));
            return;
        }
    }
    const qint64 arrayBytes = qint64(count) * stepBytes;
    if (arrayBytes > r.left()) {
        r.fail(QStringLiteral("a step array larger than the file"));
        return;
    }
    if (count > kMaxStepElements) {
        r.fail(QStringLiteral("a step array of %1 elements, where a path holds at most %2").arg(count).arg(kMaxStepElements));
        return;
    }
    if (count > elementsLeft) {
        r.fail(QStringLiteral("step arrays of more than %1 elements in all, more than a board's %2 paths hold")
                   .arg(kMaxStratStepElements)
                   .arg(kMaxStratMovements));
        return;
    }
    elementsLeft -= count;
    r.expect(arrayBytes);
    m.Passos.dimensioned = true;
    m.Passos.lowerBound = lower;
    m.Passos.items.resize(static_cast<std::size_t>(count));
    for (Step &s : m.Passos.items)
        readStep(r, s);
}

// A section: its count (elements 1 to count follow, at most maxCount of them, each of at least
// minBytes), then elements 0 to count, each read by readOne. Stops at the first fault; a failed
// reader reads nothing more, so the sections after it come out empty and the first fault is the
// one reported.
template <typename T, typename ReadOne>
void readSection(StratCursor &r, std::int16_t &count, std::vector<T> &items, qint64 minBytes, const char *what,
                 ReadOne readOne, int maxCount = std::numeric_limits<std::int16_t>::max())
{
    count = r.count(minBytes, what);
    if (!r.ok())
        return;
    if (count > maxCount) {
        // More than the board holds would be dropped without a word; no strat written has it.
        r.fail(QStringLiteral("a count of %1 in %2, where a board holds at most %3")
                   .arg(count)
                   .arg(QLatin1String(what))
                   .arg(maxCount));
        return;
    }
    items.resize(static_cast<std::size_t>(count) + 1);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // This record and the ones after it are in the file (count() made sure of it).
        r.beginRecord(minBytes, qint64(items.size() - 1 - i) * minBytes);
        readOne(items[i]);
        if (!r.ok())
            return;
    }
}

void readTexts(StratCursor &r, std::int16_t &count, std::vector<tpTexto> &texts, const char *what)
{
    readSection(r, count, texts, kMinTextBytes, what, [&r, what](tpTexto &t) {
        t.X = r.f32(what);
        t.Y = r.f32(what);
        t.Texto = r.text(what);
    });
}

// Sections 1 to 7; both formats share everything but the step record.
template <typename Step>
void readSections1To7(StratCursor &r, StratDocument &doc, std::vector<BasicMovement<Step>> &movements,
                      qint64 stepBytes)
{
    doc.sOverview = r.fixed(kOverviewFieldBytes, "the header");
    doc.sNomeTatica = r.fixed(kTitleFieldBytes, "the header");

    readSection(r, doc.iObj, doc.tObjetos, kObjectBytes, "the objects", [&r](tpObjeto &o) {
        o.Tipo = r.i16("the objects");
        o.X = r.f32("the objects");
        o.Y = r.f32("the objects");
    });
    readTexts(r, doc.iTxt, doc.tTextos, "the texts");
    readSection(r, doc.iCores, doc.lCorMov, kColourBytes, "the path colours",
                [&r](std::int32_t &c) { c = r.i32("the path colours"); });
    std::int64_t elementsLeft = kMaxStratStepElements;
    readSection(r, doc.iMovs, movements, kMinMovementBytes, "the movements",
                [&r, stepBytes, &elementsLeft](BasicMovement<Step> &m) { readMovement(r, m, stepBytes, elementsLeft); },
                kMaxStratMovements);
    readSection(r, doc.iLinks, doc.tLinks, kMinLinkBytes, "the links", [&r](tpLink &l) {
        l.sLink = r.text("the links");
        l.iLObj = r.i16("the links");
        l.iLMov = r.i16("the links");
        l.iLPasso = r.i16("the links");
    });
}

StratReadResult finish(const StratCursor &r)
{
    StratReadResult result;
    result.ok = r.ok();
    result.error = r.error();
    result.offset = r.pos();
    return result;
}

// Parses into a fresh document and hands it over only when all went well; what was read from
// a file must all come from the file that was opened.
template <typename Doc, typename Parse>
StratReadResult readInto(StratCursor &r, RegularFileReader *file, Doc &out, Parse parse)
{
    Doc doc;
    StratReadResult result = parse(r, doc);
    if (result.ok && file && !file->unchanged()) {
        result.ok = false;
        result.error = file->error();
    }
    if (result.ok)
        out = std::move(doc);
    return result;
}

// A strat file is read only as far as its records go, so its size needs no cap.
template <typename Doc>
StratReadResult readFile(const QString &path, Doc &out)
{
    RegularFileReader file;
    if (!file.open(path, std::numeric_limits<qint64>::max())) {
        StratReadResult refused;
        refused.error = file.error();
        return refused;
    }
    if constexpr (std::is_same_v<Doc, StratDocument>)
        return readStrat(file, out);
    else
        return readOldStrat(file, out);
}

StratReadResult parseStrat(StratCursor &r, StratDocument &doc)
{
    readSections1To7(r, doc, doc.tMovimentos, kStepBytes);
    bool hadMarkers = false;
    if (r.ok()) {
        if (r.atEnd()) {
            // An auto-save backup: no marker section.
            doc.iMkr = 0;
            doc.tMarkers.assign(1, tpTexto{});
        } else {
            readTexts(r, doc.iMkr, doc.tMarkers, "the markers");
            hadMarkers = true;
        }
    }
    r.checkSavedTexts(doc.iTxt, doc.iMkr);
    StratReadResult result = finish(r);
    result.hadMarkers = hadMarkers;
    return result;
}

// A speed no strat holds: a nonzero number too small for a float's normal range. The dialogs give
// 8, 3 or 20; these are the bits of a whole number (a coordinate, a start frame, a level and a
// facing) read where a speed belongs, which is what a strat of the current layout gives when its
// 20-byte steps are read 16 bytes at a time.
template <typename Step>
bool hasStrayBitsSpeed(const std::vector<BasicMovement<Step>> &movements)
{
    for (const BasicMovement<Step> &m : movements) {
        for (std::size_t i = 0; i < m.Passos.items.size(); ++i) {
            const float v = m.Passos.items[i].sVel;
            if (m.Passos.lowerBound + std::int64_t(i) > 0 && v != 0 && std::fpclassify(v) == FP_SUBNORMAL)
                return true;
        }
    }
    return false;
}

// Why an older reading is not what a program writes, or "". Besides the speeds: a path's steps are
// the elements 0 to its step count, so a step array is never empty; and record 0 of the links is
// never used, so it holds no link. A current strat whose paths were all deleted (each a single zero
// step) gives no step to judge, and read in the older layout it shows one of these two instead.
QString olderReadingFault(const OldStratDocument &doc)
{
    const QString prefix = QStringLiteral("not a strat of the older format: ");
    if (hasStrayBitsSpeed(doc.MovimentosAntigos))
        return prefix + QStringLiteral("a path step has a speed that no strat holds");
    for (const tpMovimentoAntigo &m : doc.MovimentosAntigos) {
        if (m.Passos.dimensioned && m.Passos.items.empty())
            return prefix + QStringLiteral("a path has a step array with no elements");
    }
    if (!doc.strat.tLinks.empty() && !(doc.strat.tLinks.front() == tpLink{}))
        return prefix + QStringLiteral("the unused first link record holds a link");
    return {};
}

StratReadResult parseOldStrat(StratCursor &r, OldStratDocument &doc)
{
    readSections1To7(r, doc.strat, doc.MovimentosAntigos, kOldStepBytes);
    if (r.ok()) {
        if (const QString fault = olderReadingFault(doc); !fault.isEmpty())
            r.fail(fault);
    }
    if (r.ok()) {
        doc.strat.tMovimentos.assign(doc.MovimentosAntigos.size(), tpMovimento{});
        doc.strat.iMkr = 0;
        doc.strat.tMarkers.assign(1, tpTexto{});
    }
    r.checkSavedTexts(doc.strat.iTxt, doc.strat.iMkr);
    return finish(r);
}

// Nothing in a file tells the two formats apart, and each layout reads some strats of the other
// format without a fault: the older one stops after the links, so it never looks at a current
// strat's markers, nor at what its 16-byte steps leave of the 20-byte ones. What the older layout
// makes of a current strat is refused by olderReadingFault. What is left is a current strat with
// no step to judge; where each reading ends tells those apart. A strat the program saves ends with
// its markers (at least their placeholder) at its last byte; an older strat ends with its links,
// or with bytes that are no strat's (an older save wrote over a longer file and left its tail).
// So a file that the older layout reads to its last byte is an older strat, even where the
// current layout reads it too, and one that it stops short of is a current strat when the
// current layout, given the file from its first byte by readCurrent, reads all of it, markers
// included, with no speed that is a whole number's bits (which an older strat's steps give when
// read 20 bytes at a time). The older reading is handed over only when it stands.
template <typename ReadCurrent>
StratReadResult handOverOldStrat(StratReadResult result, qint64 size, OldStratDocument &doc, OldStratDocument &out,
                                 ReadCurrent readCurrent)
{
    if (result.ok && result.offset < size) {
        StratDocument current;
        const StratReadResult whole = readCurrent(current);
        if (whole.ok && whole.offset == size && current.iMkr > 0 && !hasStrayBitsSpeed(current.tMovimentos)) {
            result.ok = false;
            result.error = QStringLiteral("a strat of the current format: its markers end at its last byte");
        }
    }
    if (result.ok)
        out = std::move(doc);
    return result;
}

} // namespace

StratReadResult readStrat(QByteArrayView data, StratDocument &out)
{
    StratCursor r(data);
    return readInto(r, nullptr, out, parseStrat);
}

StratReadResult readStrat(RegularFileReader &file, StratDocument &out)
{
    StratCursor r(file);
    return readInto(r, &file, out, parseStrat);
}

StratReadResult readStratFile(const QString &path, StratDocument &out) { return readFile(path, out); }

StratReadResult readOldStrat(QByteArrayView data, OldStratDocument &out)
{
    StratCursor r(data);
    OldStratDocument doc;
    return handOverOldStrat(readInto(r, nullptr, doc, parseOldStrat), data.size(), doc, out,
                            [data](StratDocument &current) {
                                StratCursor whole(data);
                                whole.skipTexts(); // the older reading holds them already
                                return readInto(whole, nullptr, current, parseStrat);
                            });
}

StratReadResult readOldStrat(RegularFileReader &file, OldStratDocument &out)
{
    StratCursor r(file);
    OldStratDocument doc;
    return handOverOldStrat(readInto(r, &file, doc, parseOldStrat), file.size(), doc, out, [&file](StratDocument &current) {
        if (!file.rewind())
            return StratReadResult{};
        StratCursor whole(file);
        whole.skipTexts(); // the older reading holds them already
        return readInto(whole, &file, current, parseStrat);
    });
}

StratReadResult readOldStratFile(const QString &path, OldStratDocument &out) { return readFile(path, out); }

void convertOldMovements(OldStratDocument &old)
{
    StratDocument &doc = old.strat;
    doc.tMovimentos.resize(old.MovimentosAntigos.size());
    for (std::size_t i = 1; i < old.MovimentosAntigos.size(); ++i) {
        const tpMovimentoAntigo &src = old.MovimentosAntigos[i];
        tpMovimento &dst = doc.tMovimentos[i];
        dst.iObj = src.iObj;
        dst.itM = src.itM;
        dst.Passos.clear();
        if (!src.Passos.dimensioned)
            continue;
        const std::int64_t upper = src.Passos.upperBound();
        if (upper < 0)
            continue; // nothing from 0 up: the converted array stays empty
        dst.Passos = StepArray<tpPasso>::zeroTo(static_cast<std::int32_t>(upper));
        for (std::int64_t p = 1; p <= upper; ++p) {
            if (!src.Passos.contains(p))
                continue;
            const tpPassoAntigo &s = src.Passos.at(p);
            dst.Passos.at(p) = tpPasso{s.iIni, s.X, s.Y, s.sVel, 0, 0};
        }
    }
}

qint64 savedTextBytes(qint64 recordBytes, int texts, int markers)
{
    return recordBytes + (texts == 0 ? 1 : 0) + (markers == 0 ? 1 : 0);
}

QString stratErrorDetails(const QString &path, const QString &error)
{
    const QString name = QFileInfo(path).fileName();
    const QString why = error.isEmpty() ? QStringLiteral("not a strat file") : error;
    return name.isEmpty() ? why : name + QStringLiteral(": ") + why;
}

} // namespace quorvel
