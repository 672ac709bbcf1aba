/*
 * Reads and writes language packs, the layout the header describes, and holds the program's loaded
 * pack. readLanguagePack first checks every count and length against the bytes left and the fixed
 * limits while it copies the records, then unscrambles only the texts in use. It fills the
 * caller's data only when all of this succeeds. writeLanguagePack is the mirror: Writer stores
 * record 0 and the control records outside 1..ControlCount raw and scrambles the rest, so a pack
 * read and written back matches. LoadPack picks the code page from the file name, and GetString,
 * formRecord and keyedText search records 1 onward of the single pack that LanguagePack returns.
 */
#include "language/clsLanguagePack.h"

#include "common/ByteReader.h"
#include "common/FileHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <cstdint>
#include <limits>

namespace quorvel {

namespace {

constexpr qsizetype kHeaderTagBytes = 4;
constexpr qsizetype kHeaderTextBytes = 32;
constexpr qsizetype kTrailerBytes = 4;
// A form record at its smallest is four empty texts (a 2-byte count each), ControlCount and the
// dimension count: 12 bytes.
constexpr qsizetype kMinFormBytes = 4 * 2 + 2 + 2;
// Six empty texts and the 4-byte trailer: 16 bytes.
constexpr qsizetype kMinControlBytes = 6 * 2 + kTrailerBytes;
// An empty key and an empty value: 4 bytes.
constexpr qsizetype kMinStringBytes = 2 * 2;
constexpr int kScrambleOffset = 5;
// A scrambled text is kept to 32767 bytes because Decrypt refuses anything longer. A raw text may
// use the whole 16-bit count of 65535.
constexpr qsizetype kMaxPlainText = 32767;
constexpr qsizetype kMaxStoredText = 65535;
// Far above any real pack; a larger file is not read into memory.
constexpr qint64 kMaxPackFileBytes = qint64(64) << 20;
// ControlCount is 16-bit, so no form uses a control record past index 32767: a list of
// 0..32767 is the longest one worth holding.
constexpr qint64 kMaxFormControls = 32768;
// The control records of all forms together, whatever the form count claims (32767 forms at
// the longest list would be a billion). The shipped packs hold 153; this is two forms at the
// longest list and keeps a loaded pack's records to some tens of MB.
constexpr qint64 kMaxPackControls = 2 * kMaxFormControls;

// Builds the pack's bytes in out_. Only the first failure is kept. Bytes may still be appended
// after it, so callers check ok() and drop the result when it is false.
class Writer {
public:
    explicit Writer(const CodePage &cp) : cp_(cp) {}

    bool ok() const { return error_.isEmpty(); }
    const QString &error() const { return error_; }
    QByteArray &bytes() { return out_; }

    void fail(const QString &why)
    {
        if (error_.isEmpty())
            error_ = why;
    }

    // Low byte first: 0x1234 is written as 34 12.
    void u16(std::uint16_t v)
    {
        out_.append(char(v & 0xFF));
        out_.append(char(v >> 8));
    }
    // Two's complement, low byte first: -1 is written as FF FF FF FF.
    void i32(std::int32_t v)
    {
        const auto u = std::uint32_t(v);
        for (int shift = 0; shift < 32; shift += 8)
            out_.append(char((u >> shift) & 0xFF));
    }

    // A text kept as stored: the code page's bytes as they are.
    void raw(const QString &text, const char *what)
    {
        // Text the code page cannot hold becomes whatever cp_.encode yields; only the length is
        // checked here.
        const QByteArray b = cp_.encode(text);
        if (b.size() > kMaxStoredText) {
            fail(QStringLiteral("%1 is longer than %2 bytes").arg(QLatin1String(what)).arg(kMaxStoredText));
            return;
        }
        u16(std::uint16_t(b.size()));
        out_.append(b);
    }

    // A text in use: each plain byte plus 5.
    void scrambled(const QString &text, const char *what)
    {
        QByteArray b = cp_.encode(text);
        // The limit is Decrypt's, so the reader takes any scrambled text written here back.
        if (b.size() > kMaxPlainText) {
            fail(QStringLiteral("%1 is longer than %2 bytes").arg(QLatin1String(what)).arg(kMaxPlainText));
            return;
        }
        for (char &c : b) {
            const int plain = std::uint8_t(c);
            // A plain byte of 251 or more would pass 255 once 5 is added, so it is refused instead
            // of wrapping round.
            if (plain + kScrambleOffset > 255) {
                fail(QStringLiteral("%1 \"%2\" holds a character a pack cannot store")
                         .arg(QLatin1String(what), text));
                return;
            }
            c = char(plain + kScrambleOffset);
        }
        u16(std::uint16_t(b.size()));
        out_.append(b);
    }

private:
    const CodePage &cp_;
    QByteArray out_;
    QString error_;
};

// Whether control index j (1-based) lies within the record's stored array.
bool controlCountFits(const LpkFormRecord &f)
{
    // A ControlCount of zero or less uses no control.
    if (f.ControlCount < 1)
        return true;
    // The stored array is contiguous, so checking both ends is enough. With lower bound 0 and 5
    // elements, indexes 0..4 exist, so ControlCount 4 fits and 5 does not.
    return f.control(1) != nullptr && f.control(f.ControlCount) != nullptr;
}

// Unscrambles one text at a time and keeps the first failure. After that, each call returns an
// empty string at once, so the error names the first bad text.
struct Unscrambler {
    const CodePage &cp;
    QString error;

    QString operator()(const QString &stored, const char *what)
    {
        if (!error.isEmpty())
            return {};
        // Turns the decoded text back into code-page bytes, takes 5 from each byte, and decodes
        // the result again.
        const auto plain = clsLanguagePack::Decrypt(cp.encode(stored));
        if (!plain) {
            error = QStringLiteral("%1 cannot be unscrambled").arg(QLatin1String(what));
            return {};
        }
        return cp.decode(*plain);
    }
};

// The highest index of a list of records (0 to it are stored), refused when negative or when
// that many records of at least recordBytes each cannot be in what is left of the pack.
int readRecordCount(ByteReader &in, const char *what, qsizetype recordBytes)
{
    // A count of n stands for records 0..n. Example: count 3 with 12-byte records needs 48 bytes
    // left. i16 caps n at 32767, so the product cannot overflow.
    const int count = in.i16(what);
    if (in.ok() && count < 0)
        in.fail(QStringLiteral("%1 %2 is negative").arg(QLatin1String(what)).arg(count));
    else if (in.ok() && (qsizetype(count) + 1) * recordBytes > in.left())
        in.fail(QStringLiteral("%1 %2 is larger than the pack").arg(QLatin1String(what)).arg(count));
    return count;
}

} // namespace

// With controlsLowerBound 1 and 3 elements, i = 1..3 gives Controls[0..2], and i = 0 or 4 gives
// nullptr.
const LpkControlRecord *LpkFormRecord::control(qint64 i) const
{
    if (!hasControls)
        return nullptr;
    // Done in 64 bits, so any index and any bound subtract without overflow.
    const qint64 at = i - qint64(controlsLowerBound);
    return at >= 0 && at < Controls.size() ? &Controls[at] : nullptr;
}

// The match ignores case, so "polish" selects Windows-1250. Any name not in the list selects
// Windows-1252.
CodePage::Id codePageForLanguage(const QString &languageName)
{
    static const char *const centralEuropean[] = {"Romanian", "Polish", "Czech", "Slovak",
                                                  "Hungarian", "Croatian", "Slovenian",
                                                  "Albanian", "Serbian"};
    for (const char *name : centralEuropean) {
        if (languageName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return CodePage::Windows1250;
    }
    return CodePage::Windows1252;
}

std::optional<QByteArray> clsLanguagePack::Decrypt(QByteArrayView stored)
{
    if (stored.size() > kMaxPlainText)
        return std::nullopt;
    QByteArray plain(stored.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < stored.size(); ++i) {
        // A stored byte below 5 turns negative and fails the whole text.
        const int code = std::uint8_t(stored[i]) - kScrambleOffset;
        if (code < 0)
            return std::nullopt;
        plain[i] = char(code);
    }
    return plain;
}

// Builds a local pack and moves it into out only at the end, so out stays untouched on any error.
// Every loop stops on !in.ok(), and a failed text read leaves later fields to the reader's error
// state.
PackReadResult readLanguagePack(QByteArrayView bytes, CodePage::Id codePage, LanguagePackData &out)
{
    const CodePage &cp = CodePage::get(codePage);
    ByteReader in(bytes, QLatin1StringView("the pack"));
    LanguagePackData pack;
    auto text = [&](const char *what) { return cp.decode(in.countedBytes(what)); };

    // The header's 36 bytes are kept verbatim for writing back.
    pack.sHeaderTag = in.bytes(kHeaderTagBytes, "the header").toByteArray();
    pack.sHeaderText = in.bytes(kHeaderTextBytes, "the header").toByteArray();

    const int formCount = readRecordCount(in, "the form count", kMinFormBytes);
    qint64 controlsInAll = 0;
    pack.tForms.clear();
    for (int i = 0; in.ok() && i <= formCount; ++i) {
        LpkFormRecord f;
        f.Reserved = text("a form record");
        f.FormName = text("a form record");
        f.Caption = text("a form record");
        f.Caption2 = text("a form record");
        f.ControlCount = in.i16("a form record");
        // 0 means no control array and 1 means one dimension. Any other value would make the
        // following bytes unreadable, so the read stops.
        const int dims = in.i16("a form record");
        if (in.ok() && dims != 0 && dims != 1) {
            in.fail(QStringLiteral("a form's control list has %1 dimensions").arg(dims));
            break;
        }
        if (dims == 1) {
            // The i32 values are held in 64 bits, so count * kMinControlBytes and lower + count -
            // 1 below cannot overflow.
            const qint64 count = in.i32("a form's control list");
            const qint64 lower = in.i32("a form's control list");
            if (in.ok() && count < 0) {
                in.fail(QStringLiteral("a form's control list has %1 elements").arg(count));
                break;
            }
            if (in.ok() && count > kMaxFormControls) {
                in.fail(QStringLiteral("a form's control list of %1 elements is longer than the %2 a form can use")
                            .arg(count)
                            .arg(kMaxFormControls));
                break;
            }
            // A running total across all forms, which caps the memory taken however many forms
            // claim long lists.
            controlsInAll += count;
            if (in.ok() && controlsInAll > kMaxPackControls) {
                in.fail(QStringLiteral("the pack's control lists hold more than %1 elements in all")
                            .arg(kMaxPackControls));
                break;
            }
            // Each element needs at least 16 bytes, so a list of 1000 needs 16000 bytes left
            // before any record is read.
            if (in.ok() && count * kMinControlBytes > in.left()) {
                in.fail(QStringLiteral("a form's control list of %1 elements is larger than the pack").arg(count));
                break;
            }
            // The last index must stay a valid qint32 for controlsLowerBound arithmetic: lower
            // 2147483647 with 2 elements would end at 2147483648 and is refused.
            if (in.ok() && count > 0 && lower + count - 1 > std::numeric_limits<qint32>::max()) {
                in.fail(QStringLiteral("a form's control list runs past the largest index"));
                break;
            }
            f.hasControls = true;
            f.controlsLowerBound = qint32(lower);
            for (qint64 j = 0; in.ok() && j < count; ++j) {
                LpkControlRecord c;
                c.Reserved = text("a control record");
                c.ControlSpec = text("a control record");
                c.Caption = text("a control record");
                c.ToolTip = text("a control record");
                c.Caption2 = text("a control record");
                c.ToolTip2 = text("a control record");
                c.Trailer = in.bytes(kTrailerBytes, "a control record").toByteArray();
                f.Controls.append(std::move(c));
            }
        }
        // Record 0 is neither unscrambled nor searched, so it is exempt. For the rest, the check
        // keeps the later f.Controls[j - lower] access in bounds for every j up to ControlCount.
        if (in.ok() && i > 0 && !controlCountFits(f)) {
            in.fail(QStringLiteral("form record %1 uses %2 controls, more than it stores")
                        .arg(i)
                        .arg(f.ControlCount));
        }
        pack.tForms.append(std::move(f));
    }

    const int stringCount = readRecordCount(in, "the string count", kMinStringBytes);
    pack.tStrings.clear();
    for (int i = 0; in.ok() && i <= stringCount; ++i) // a braced list reads its key, then its value
        pack.tStrings.append(LpkStringRecord{text("a string record"), text("a string record")});
    // A structural failure is reported with the position the reader reached.
    if (!in.ok())
        return {false, in.error(), in.pos()};

    // Only the texts in use are unscrambled; record 0 and each control's Reserved stay stored.
    Unscrambler plain{cp, {}};
    for (int i = 1; i < pack.tForms.size(); ++i) {
        LpkFormRecord &f = pack.tForms[i];
        f.Reserved = plain(f.Reserved, "a form's reserved text");
        f.FormName = plain(f.FormName, "a form name");
        f.Caption = plain(f.Caption, "a form caption");
        f.Caption2 = plain(f.Caption2, "a form caption");
        for (int j = 1; j <= f.ControlCount; ++j) {
            // With lower bound 0, index j is Controls[j]; with lower bound 1, it is Controls[j -
            // 1]. controlCountFits has already checked both ends.
            auto &c = f.Controls[qsizetype(j) - f.controlsLowerBound];
            c.ControlSpec = plain(c.ControlSpec, "a control name");
            c.Caption = plain(c.Caption, "a control caption");
            c.Caption2 = plain(c.Caption2, "a control caption");
            c.ToolTip = plain(c.ToolTip, "a control tooltip");
            c.ToolTip2 = plain(c.ToolTip2, "a control tooltip");
        }
    }
    for (int i = 1; i < pack.tStrings.size(); ++i) {
        pack.tStrings[i].Key = plain(pack.tStrings[i].Key, "a text key");
        pack.tStrings[i].Value = plain(pack.tStrings[i].Value, "a keyed text");
    }
    if (!plain.error.isEmpty())
        return {false, plain.error, in.pos()};

    out = std::move(pack);
    return {true, {}, in.pos()};
}

// Checks the counts and totals first and returns empty with *error set when any is out of range.
// It then writes each record in the reader's order and applies the same rule of which texts are
// scrambled. The result is empty whenever any text fails.
QByteArray writeLanguagePack(const LanguagePackData &pack, CodePage::Id codePage, QString *error)
{
    Writer w(CodePage::get(codePage));
    // Cuts the field to size or pads it with spaces: a tag "LP" becomes "LP  ".
    auto header = [&](const QByteArray &field, qsizetype size) {
        w.bytes().append(field.left(size));
        if (field.size() < size)
            w.bytes().append(QByteArray(size - field.size(), ' '));
    };
    header(pack.sHeaderTag, kHeaderTagBytes);
    header(pack.sHeaderText, kHeaderTextBytes);

    qint64 controlsInAll = 0;
    for (const LpkFormRecord &f : pack.tForms)
        controlsInAll += f.hasControls ? f.Controls.size() : 0;
    // Record 0 of each list is always written, so an empty list cannot be stored. Counts above
    // 32767 would not read back as a non-negative i16.
    if (pack.tForms.isEmpty() || pack.tStrings.isEmpty())
        w.fail(QStringLiteral("a pack needs its record 0 of forms and of texts"));
    else if (pack.tForms.size() - 1 > std::numeric_limits<qint16>::max()
             || pack.tStrings.size() - 1 > std::numeric_limits<qint16>::max())
        w.fail(QStringLiteral("a pack holds at most 32767 forms and 32767 texts"));
    else if (controlsInAll > kMaxPackControls)
        w.fail(QStringLiteral("a pack holds at most %1 controls in all").arg(kMaxPackControls));
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return {};
    }

    // Written as u16, but values of at most 32767 have the same bits as the i16 the reader
    // expects.
    w.u16(std::uint16_t(pack.tForms.size() - 1));
    for (qsizetype i = 0; w.ok() && i < pack.tForms.size(); ++i) {
        const LpkFormRecord &f = pack.tForms[i];
        const bool inUse = i > 0;
        auto put = [&](const QString &t, const char *what) {
            // Record 0 keeps its texts raw, as the reader leaves them.
            inUse ? w.scrambled(t, what) : w.raw(t, what);
        };
        put(f.Reserved, "a form's reserved text");
        put(f.FormName, "a form name");
        put(f.Caption, "a form caption");
        put(f.Caption2, "a form caption");
        // Only forms 1..n are checked, matching the reader, which exempts record 0.
        if (inUse && !controlCountFits(f))
            w.fail(QStringLiteral("form \"%1\" uses %2 controls, more than it holds")
                       .arg(f.FormName)
                       .arg(f.ControlCount));
        if (f.hasControls && qint64(f.controlsLowerBound) + f.Controls.size() - 1
                                     > std::numeric_limits<qint32>::max())
            w.fail(QStringLiteral("form \"%1\" has controls past the largest index").arg(f.FormName));
        if (f.hasControls && f.Controls.size() > kMaxFormControls)
            w.fail(QStringLiteral("form \"%1\" holds more than %2 controls").arg(f.FormName).arg(kMaxFormControls));
        w.u16(std::uint16_t(f.ControlCount));
        // The dimension count: 1 with an array, 0 without one.
        w.u16(f.hasControls ? 1 : 0);
        if (!f.hasControls)
            continue;
        w.i32(std::int32_t(f.Controls.size()));
        w.i32(f.controlsLowerBound);
        for (qsizetype j = 0; w.ok() && j < f.Controls.size(); ++j) {
            const LpkControlRecord &c = f.Controls[j];
            const qint64 index = f.controlsLowerBound + j;
            // A control is scrambled only in a form in use and only at an index in
            // 1..ControlCount. With lower bound 0 and ControlCount 2, indexes 1 and 2 are
            // scrambled, while 0 and 3 stay raw.
            const bool controlInUse = inUse && index >= 1 && index <= f.ControlCount;
            auto putControl = [&](const QString &t, const char *what) {
                controlInUse ? w.scrambled(t, what) : w.raw(t, what);
            };
            // A control's Reserved is always raw, as the reader never unscrambles it.
            w.raw(c.Reserved, "a control's reserved text");
            putControl(c.ControlSpec, "a control name");
            putControl(c.Caption, "a control caption");
            putControl(c.ToolTip, "a control tooltip");
            putControl(c.Caption2, "a control caption");
            putControl(c.ToolTip2, "a control tooltip");
            // Cut or zero-padded to exactly 4 bytes, so every control record keeps its length.
            QByteArray trailer = c.Trailer.left(kTrailerBytes);
            trailer.append(QByteArray(kTrailerBytes - trailer.size(), '\0'));
            w.bytes().append(trailer);
        }
    }

    w.u16(std::uint16_t(pack.tStrings.size() - 1));
    for (qsizetype i = 0; w.ok() && i < pack.tStrings.size(); ++i) {
        const LpkStringRecord &s = pack.tStrings[i];
        if (i == 0) {
            w.raw(s.Key, "a text key");
            w.raw(s.Value, "a keyed text");
        } else {
            w.scrambled(s.Key, "a text key");
            w.scrambled(s.Value, "a keyed text");
        }
    }

    if (!w.ok()) {
        if (error)
            *error = w.error();
        return {};
    }
    return std::move(w.bytes());
}

bool writeLanguagePackFile(const QString &path, const LanguagePackData &pack,
                           CodePage::Id codePage, QString *error)
{
    // An empty result means failure: even the smallest valid pack holds its 36 header bytes.
    const QByteArray bytes = writeLanguagePack(pack, codePage, error);
    if (bytes.isEmpty())
        return false;
    QString why;
    if (writeFileAtomically(path, bytes, &why))
        return true;
    if (error)
        *error = QStringLiteral("%1 could not be written: %2").arg(path, why);
    return false;
}

// Reads at most 64 MiB. The code page comes from the base name, so "Polish.lpk" decodes as
// Windows-1250. data_ and sCurrentFile_ change only after the whole pack has read.
bool clsLanguagePack::LoadPack(const QString &sFile, QString *error)
{
    QByteArray bytes;
    QString why;
    if (!readRegularFile(sFile, kMaxPackFileBytes, bytes, &why)) {
        if (error)
            *error = QStringLiteral("%1 could not be read: %2").arg(sFile, why);
        return false;
    }

    const CodePage::Id codePage = codePageForLanguage(QFileInfo(sFile).completeBaseName());
    LanguagePackData loaded;
    const PackReadResult result = readLanguagePack(bytes, codePage, loaded);
    if (!result) {
        if (error)
            *error = QStringLiteral("%1 is damaged: %2").arg(sFile, result.error);
        return false;
    }
    data_ = std::move(loaded);
    sCurrentFile_ = sFile;
    return true;
}

// A linear search from record 1, so record 0's key never matches. An unknown key gives an empty
// string.
QString clsLanguagePack::GetString(const QString &sName) const
{
    for (qsizetype i = 1; i < data_.tStrings.size(); ++i) {
        if (data_.tStrings[i].Key == sName)
            return data_.tStrings[i].Value;
    }
    return {};
}

const LpkFormRecord *clsLanguagePack::formRecord(const QString &formName) const
{
    for (qsizetype i = 1; i < data_.tForms.size(); ++i) {
        if (data_.tForms[i].FormName == formName)
            return &data_.tForms[i];
    }
    return nullptr;
}

// Lists only files, with a case-sensitive name filter, sorted by name and joined by "|":
// "de.lpk|fr.lpk". A missing folder and an empty folder both give "", and only *folderMissing
// tells them apart.
QString clsLanguagePack::EnumLanguagePacks(const QString &sFolder, const QString &sExtension,
                                           bool *folderMissing)
{
    const QFileInfo folder(sFolder);
    if (folderMissing)
        *folderMissing = !folder.isDir();
    if (!folder.isDir())
        return {};
    QDir dir(sFolder);
    dir.setNameFilters({sExtension});
    dir.setFilter(QDir::Files | QDir::CaseSensitive);
    dir.setSorting(QDir::Name);
    return dir.entryList().join(QLatin1Char('|'));
}

clsLanguagePack &LanguagePack()
{
    // A function-local static: created on the first call and shared by every caller after it.
    static clsLanguagePack pack;
    return pack;
}

QString keyedText(const char *key, const QString &english)
{
    const QString text = LanguagePack().GetString(QLatin1String(key));
    // An empty text in the pack counts as missing, so english is used in its place.
    return text.isEmpty() ? english : text;
}

} // namespace quorvel
