// The strat file's writer: the layout StratFile.h describes, refusing what the readers would refuse.
#include "document/StratFile.h"

#include "common/CodePage.h"
#include "common/FileHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace quorvel {

namespace {

// Fields are appended in file order. The first failure is kept in error, and later fields are
// still appended. writeStrat hands back no bytes once error is set, so no partial strat reaches a
// caller.
class Writer {
public:
    // Holds only the first failure, since fail() never overwrites it. It stays empty while every
    // field was accepted.
    QString error;

    // The texts written are counted from `textBytes`: the "0"s a save writes in place of none.
    explicit Writer(qint64 textBytes) : textBytes_(textBytes) { buf_.resize(4096); }

    void i16(std::int16_t v) { raw(&v, 2); }
    void u16(std::uint16_t v) { raw(&v, 2); }
    void i32(std::int32_t v) { raw(&v, 4); }
    // A NaN or infinity is still appended, but the failure it records makes writeStrat return
    // nothing, as no reader would take the value back.
    void f32(float v, const char *what)
    {
        if (!std::isfinite(v))
            fail(QStringLiteral("a number in %1 is not finite").arg(QLatin1String(what)));
        raw(&v, 4);
    }
    // The text is cut to width bytes after ANSI conversion, then blank-padded. For example, a
    // 6-byte overview with width 16 gets 10 blanks.
    void fixed(const QString &value, int width)
    {
        QByteArray b = toAnsi(value).left(width);
        b.append(width - b.size(), ' ');
        raw(b.constData(), width);
    }
    // The budget is counted before the length and bytes go out, so a refused text writes neither.
    // The running total starts from the constructor's "0"s; for example, Writer(2) plus a 100-byte
    // text reaches 102.
    void text(const QString &value, const char *what)
    {
        const QByteArray b = toAnsi(value);
        if (b.size() > kMaxTextBytes) {
            fail(QStringLiteral("a text in %1 is longer than %2 bytes").arg(QLatin1String(what)).arg(kMaxTextBytes));
            return;
        }
        textBytes_ += b.size();
        if (textBytes_ > kMaxStratTextBytes) {
            fail(QStringLiteral("the texts, links and markers hold more than %1 bytes in all").arg(kMaxStratTextBytes));
            return;
        }
        u16(static_cast<std::uint16_t>(b.size()));
        raw(b.constData(), b.size());
    }
    void fail(const QString &why)
    {
        if (error.isEmpty())
            error = why;
    }
    // The buffer is over-allocated by doubling, so it is cut back to the bytes used. The buffer is
    // moved out, so take() is called once, at the end.
    QByteArray take()
    {
        buf_.truncate(used_);
        return std::move(buf_);
    }

private:
    // Appends through a raw pointer into a buffer that grows by doubling: a large strat is
    // hundreds of thousands of small fields.
    void raw(const void *src, qsizetype n)
    {
        // In 64 bits, so that neither the sum nor the doubling wraps where qsizetype is 32.
        const qint64 needed = qint64(used_) + n;
        if (needed > std::numeric_limits<qsizetype>::max()) {
            fail(QStringLiteral("the strat is too large to save"));
            return;
        }
        // The size doubles but is clamped between what is needed and the largest qsizetype. For
        // example, a 4096-byte buffer with 4094 used gets a 4-byte field: it needs 4098 and grows
        // to 8192.
        if (needed > buf_.size())
            buf_.resize(qsizetype(std::clamp(qint64(buf_.size()) * 2, needed, qint64(std::numeric_limits<qsizetype>::max()))));
        std::memcpy(buf_.data() + used_, src, static_cast<std::size_t>(n));
        used_ += n;
    }

    QByteArray buf_;
    qsizetype used_ = 0;
    qint64 textBytes_;
};

// Record i of an array, or an empty record where the array is shorter than its count says.
template <typename T>
const T &recordAt(const std::vector<T> &v, int i)
{
    // It is static because it is returned by reference and must outlive the call.
    static const T empty{};
    return i >= 0 && std::size_t(i) < v.size() ? v[std::size_t(i)] : empty;
}

void writeTexts(Writer &w, std::int16_t count, const std::vector<tpTexto> &texts, const char *what)
{
    w.i16(count);
    // The loop covers records 0 to count, that is count + 1 of them. A negative count writes no
    // record, only the count itself.
    for (int i = 0; i <= count; ++i) {
        const tpTexto &t = recordAt(texts, i);
        w.f32(t.X, what);
        w.f32(t.Y, what);
        w.text(t.Texto, what);
    }
}

} // namespace

qint64 stratTextBytes(const StratDocument &doc)
{
    qint64 bytes = 0;
    // It uses the same toAnsi conversion as Writer::text, so the total matches what the writer
    // counts.
    auto add = [&bytes](std::int16_t count, const auto &records, auto text) {
        for (int i = 0; i <= count; ++i)
            bytes += toAnsi(text(recordAt(records, i))).size();
    };
    add(doc.iTxt, doc.tTextos, [](const tpTexto &t) { return t.Texto; });
    add(doc.iLinks, doc.tLinks, [](const tpLink &l) { return l.sLink; });
    add(doc.iMkr, doc.tMarkers, [](const tpTexto &t) { return t.Texto; });
    return bytes;
}

void makeSavePlaceholders(StratDocument &doc, bool withMarkers)
{
    // Only a count of exactly 0 is replaced. The section becomes count 1, with record 0 empty and
    // record 1 a deleted text.
    auto textPlaceholder = [](std::int16_t &count, std::vector<tpTexto> &texts) {
        if (count != 0)
            return;
        count = 1;
        texts.assign(2, tpTexto{});
        texts[1] = deletedText();
    };
    textPlaceholder(doc.iTxt, doc.tTextos);
    if (withMarkers)
        textPlaceholder(doc.iMkr, doc.tMarkers);
    // The placeholder movement has steps 0 to 1. The colour count is set with it, so one colour
    // stands for the one movement.
    if (doc.iMovs == 0) {
        doc.iMovs = 1;
        doc.tMovimentos.assign(2, tpMovimento{});
        doc.tMovimentos[1].itM = 1;
        doc.tMovimentos[1].iObj = kPlaceholderMovementObject;
        doc.tMovimentos[1].Passos = StepArray<tpPasso>::zeroTo(1);
        doc.iCores = 1;
        doc.lCorMov.assign(2, 0);
    }
    if (doc.iObj == 0)
        doc.tObjetos.assign(1, tpObjeto{DeletedObject, 0, 0});
}

// The budget starts at the "0"s a save adds. For example, iTxt = 0 and iMkr = 3 start it at 1;
// without markers, both sections count, starting it at 2 when there are no texts.
QByteArray writeStrat(const StratDocument &doc, StratSections sections, QString *error)
{
    // A file without markers reads as a strat with none, whose save writes their "0".
    Writer w(savedTextBytes(0, doc.iTxt, sections == StratSections::All ? doc.iMkr : 0));
    w.fixed(doc.sOverview, kOverviewFieldBytes);
    w.fixed(doc.sNomeTatica, kTitleFieldBytes);

    w.i16(doc.iObj);
    for (int i = 0; i <= doc.iObj; ++i) {
        const tpObjeto &o = recordAt(doc.tObjetos, i);
        w.i16(o.Tipo);
        w.f32(o.X, "the objects");
        w.f32(o.Y, "the objects");
    }

    writeTexts(w, doc.iTxt, doc.tTextos, "the texts");

    w.i16(doc.iCores);
    for (int i = 0; i <= doc.iCores; ++i)
        w.i32(recordAt(doc.lCorMov, i));

    // The failure is recorded, but the movements are still written; the error discards them at the
    // end.
    if (doc.iMovs > kMaxStratMovements)
        w.fail(QStringLiteral("%1 movements, more than a board's %2").arg(doc.iMovs).arg(kMaxStratMovements));
    w.i16(doc.iMovs);
    for (int i = 0; i <= doc.iMovs; ++i) {
        const tpMovimento &m = recordAt(doc.tMovimentos, i);
        w.i16(m.iObj);
        w.i16(m.itM);
        if (!m.Passos.dimensioned) {
            w.i16(0);
            continue;
        }
        w.i16(1);
        // The element count comes before the lower bound, the order in which readMovement takes
        // them back.
        w.i32(static_cast<std::int32_t>(m.Passos.items.size()));
        w.i32(m.Passos.lowerBound);
        for (const tpPasso &s : m.Passos.items) {
            w.i32(s.iIni);
            w.i32(s.X);
            w.i32(s.Y);
            w.f32(s.sVel, "a step");
            w.i16(s.sLvl);
            w.i16(s.sDir);
        }
    }

    w.i16(doc.iLinks);
    for (int i = 0; i <= doc.iLinks; ++i) {
        const tpLink &l = recordAt(doc.tLinks, i);
        w.text(l.sLink, "the links");
        w.i16(l.iLObj);
        w.i16(l.iLMov);
        w.i16(l.iLPasso);
    }

    if (sections == StratSections::All)
        writeTexts(w, doc.iMkr, doc.tMarkers, "the markers");

    if (!w.error.isEmpty()) {
        if (error)
            *error = w.error;
        return {};
    }
    return w.take();
}

bool writeStratFile(const QString &path, const StratDocument &doc, StratSections sections, QString *error)
{
    QString why;
    const QByteArray bytes = writeStrat(doc, sections, &why);
    // The error string, not the byte count, decides the outcome, and a refused strat never touches
    // the file.
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    return writeFileAtomically(path, bytes, error);
}

} // namespace quorvel
