/*
 * Tests the language-pack reader and writer, clsLanguagePack loading and lookup, the command-line
 * language switch, the locale-to-language table and chooseLanguage at startup. The helpers build
 * cornerPack, write it with writeLanguagePack, and then patch single numbers or bytes in the
 * result to make damaged packs. They find each offset by searching for a scrambled text, so the
 * rows stay correct if the layout in front of that text moves. Each data-driven test pairs a _data
 * slot that adds rows with a slot that QFETCHes the columns and runs one row at a time.
 */
#include "../support/FileKinds.h"
#include "TestTools.h"
#include "language/LanguageChoice.h"
#include "language/clsLanguagePack.h"
#include "PackSource.h"

#include <QtTest>

#include <sys/stat.h>

using namespace quorvel;

namespace {

// Folder of the shipped packs. They serve as known-good inputs and as the sources that
// choosingAndLoading copies.
const QString kLangFolder = QStringLiteral(QUORVEL_PROGRAM_DIR "/lang");
// The order here matches the expected texts list in choosingAndLoading_data, which is indexed in
// parallel.
const QStringList kLanguages = {"Spanish", "Portuguese", "French", "Romanian", "Dutch"};

// Fails the current test through QVERIFY when the file cannot be opened for writing.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Only ControlSpec, Caption and ToolTip are set; Reserved, Trailer and the other fields keep their
// defaults.
LpkControlRecord control(const QString &target, const QString &caption, const QString &tip = {})
{
    LpkControlRecord c;
    c.ControlSpec = target;
    c.Caption = caption;
    c.ToolTip = tip;
    return c;
}

// A pack that uses every corner of the layout: texts in record 0 and in control Reserved
// fields (kept as stored), controls above ControlCount, a lower bound other than 0, an odd
// header and a form with no control array.
LanguagePackData cornerPack()
{
    LanguagePackData pack;
    // The 4-byte tag plus the 32-byte text make a 36-byte header. That is why the form count sits
    // at offset 36 in damagedPacks_data.
    pack.sHeaderTag = QByteArray("\x00\xff\x01\x7f", 4);
    pack.sHeaderText = QByteArray(32, '\x02');
    pack.tForms[0].FormName = QStringLiteral("\x01raw record 0");
    pack.tForms[0].ControlCount = 7;

    LpkFormRecord main;
    main.FormName = QStringLiteral("frmPrincipal");
    main.Caption = QStringLiteral("Quorvel");
    main.hasControls = true;
    // Five entries with lower bound -1 give indices -1..3, so Controls[2] is control(1),
    // "mnuNovo".
    main.controlsLowerBound = -1;
    main.Controls = {control("unused -1", "\x02"), control("unused 0", "\x03"),
                     control("mnuNovo", "&Nueva"), control("imgMove", "", "Mover ventana"),
                     control("above count", "\x04")};
    main.Controls[2].Reserved = QStringLiteral("\x01\x02");
    main.Controls[2].Trailer = QByteArray("\x01\x02\x03\x04", 4);
    // Controls 1 and 2 are unscrambled. Indices -1, 0 and 3 lie outside 1..ControlCount, and their
    // bytes below 5 still load.
    main.ControlCount = 2;
    pack.tForms.append(main);

    // No hasControls, so this form is written without a control array.
    LpkFormRecord bare;
    bare.FormName = QStringLiteral("frmSobre");
    bare.Caption2 = QStringLiteral("Acerca de");
    pack.tForms.append(bare);

    // Record 0 is key "\x01" with value "\x00". It is stored unscrambled, so both bytes below 5
    // are allowed.
    pack.tStrings[0] = {QStringLiteral("\x01"), QStringLiteral("\x00")};
    pack.tStrings.append({QStringLiteral("s0021"), QStringLiteral("Abrir estrategia")});
    pack.tStrings.append({QStringLiteral("s0034"), QStringLiteral(" minutos.")});
    // Duplicate key. keyedTexts expects the earlier "Abrir estrategia" to win.
    pack.tStrings.append({QStringLiteral("s0021"), QStringLiteral("second value")});
    // An empty value, which keyedTexts treats like an absent key.
    pack.tStrings.append({QStringLiteral("s0008"), QString()});
    return pack;
}

// Adds forms holding lists of blank control records of these lengths.
void addControlLists(LanguagePackData &pack, const QList<qint32> &lengths)
{
    // Each length becomes a form whose list holds that many default records. withLists relies on
    // each one taking 16 bytes on disk.
    for (qint32 n : lengths) {
        pack.tForms.append(LpkFormRecord{});
        pack.tForms.last().hasControls = true;
        pack.tForms.last().Controls.resize(n);
    }
}

QByteArray cornerBytes()
{
    QString error;
    // On failure the writer returns an empty array and fills error. Callers check isEmpty rather
    // than the message.
    const QByteArray bytes = writeLanguagePack(cornerPack(), CodePage::Windows1252, &error);
    if (bytes.isEmpty())
        qWarning() << error;
    return bytes;
}

// Stores the low 16 bits little-endian. For example, 0x8000 puts 0x00 at at and 0x80 at at + 1.
// Higher bits of value are dropped.
void putU16(QByteArray &bytes, qsizetype at, int value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

// Offsets into cornerBytes(), found from the layout rather than hard-coded.
qsizetype offsetOf(const QByteArray &bytes, const QByteArray &needle)
{
    // Takes the first occurrence. The needles used are scrambled texts that occur once in
    // cornerBytes.
    const qsizetype at = bytes.indexOf(needle);
    Q_ASSERT(at >= 0);
    return at;
}

// Applies the on-disk scrambling, so "s0021" becomes "x5576". Adding 5 to bytes 251..255 wraps in
// char.
QByteArray scrambled(const char *plain)
{
    QByteArray b(plain);
    for (char &c : b)
        c = char(c + 5);
    return b;
}

} // namespace

class TestLangPack : public QObject {
    Q_OBJECT

private slots:
    void generatedPacksMatchTheirSources_data();
    void generatedPacksMatchTheirSources();
    void cornerPackRoundTrips();
    void keyedTexts_data();
    void keyedTexts();
    void damagedPacks_data();
    void damagedPacks();
    void fuzzRegressions();
    void filesThatAreNotRead();
    void writerRefusals_data();
    void writerRefusals();
    void switches_data();
    void switches();
    void locales_data();
    void locales();
    void choosingAndLoading_data();
    void choosingAndLoading();
};

void TestLangPack::generatedPacksMatchTheirSources_data()
{
    QTest::addColumn<QString>("language");
    for (const QString &l : kLanguages)
        QTest::newRow(qPrintable(l)) << l;
}

void TestLangPack::generatedPacksMatchTheirSources()
{
    QFETCH(QString, language);
    LanguagePackData expected;
    QString error;
    // A pack's sources are the files of its folder, read in name order.
    QString source;
    const QDir folder(QStringLiteral(QUORVEL_PACK_SOURCES "/") + language);
    // Name order makes the concatenated source the same on every run and file system.
    for (const QString &name : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name))
        source += QString::fromUtf8(readFile(folder.filePath(name))) + QLatin1Char('\n');
    QVERIFY2(parsePackSource(source,
                             expected, &error),
             qPrintable(error));

    const QString file = kLangFolder + '/' + language + ".lpk";
    clsLanguagePack pack;
    QVERIFY2(pack.LoadPack(file, &error), qPrintable(error));
    QCOMPARE(pack.sCurrentFile(), file);

    // Every keyed text the program asks for is there, as the source has it.
    QCOMPARE(pack.data().iStringCount(), expected.iStringCount());
    // Keys s0000 through s0044, formatted with four digits (n = 7 gives "s0007"). Keys 2, 3, 10
    // and 11 are exempt from the non-empty check.
    for (int n = 0; n <= 44; ++n) {
        if (n == 2 || n == 3 || n == 10 || n == 11)
            continue;
        const QString key = QStringLiteral("s%1").arg(n, 4, 10, QLatin1Char('0'));
        QVERIFY2(!pack.GetString(key).isEmpty(), qPrintable(key));
    }
    // Starts at 1 because record 0 is never a keyed text.
    for (int i = 1; i <= expected.iStringCount(); ++i)
        QCOMPARE(pack.GetString(expected.tStrings[i].Key), expected.tStrings[i].Value);

    const LpkFormRecord *form = pack.formRecord(QStringLiteral("frmPrincipal"));
    QVERIFY(form);
    QCOMPARE(form->Caption, QStringLiteral("Quorvel"));
    // tForms[1] of the parsed source is expected to be frmPrincipal, since index 0 is the raw
    // record 0.
    QCOMPARE(form->ControlCount, expected.tForms[1].ControlCount);
    for (int j = 1; j <= form->ControlCount; ++j) {
        QCOMPARE(form->control(j)->ControlSpec, expected.tForms[1].control(j)->ControlSpec);
        QCOMPARE(form->control(j)->Caption, expected.tForms[1].control(j)->Caption);
        QCOMPARE(form->control(j)->ToolTip, expected.tForms[1].control(j)->ToolTip);
    }

    // The writer is the reader's inverse: writing the loaded pack gives the file again.
    const QByteArray bytes = readFile(file);
    // The language picks the code page. A byte-for-byte match shows that nothing is lost or
    // reordered by a read-then-write.
    QCOMPARE(writeLanguagePack(pack.data(), codePageForLanguage(language)), bytes);
}

void TestLangPack::cornerPackRoundTrips()
{
    const QByteArray bytes = cornerBytes();
    QVERIFY(!bytes.isEmpty());

    LanguagePackData read;
    // The appended bytes are not part of the pack. consumed must stop where the written pack ends,
    // and the read must still succeed.
    const PackReadResult result = readLanguagePack(bytes + "trailing bytes", CodePage::Windows1252, read);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.consumed, bytes.size());
    // Rewriting the parsed data must reproduce every byte, including the raw record 0, the
    // Reserved texts and the Trailer.
    QCOMPARE(writeLanguagePack(read, CodePage::Windows1252), bytes);

    // Record 0, the Reserved texts and the entries above ControlCount stay as stored.
    QCOMPARE(read.sHeaderTag, QByteArray("\x00\xff\x01\x7f", 4));
    QCOMPARE(read.tForms[0].FormName, QStringLiteral("\x01raw record 0"));
    QCOMPARE(read.tStrings[0].Value, QStringLiteral("\x00"));
    const LpkFormRecord &main = read.tForms[1];
    QCOMPARE(main.control(1)->Reserved, QStringLiteral("\x01\x02"));
    QCOMPARE(main.control(1)->Caption, QStringLiteral("&Nueva"));
    QCOMPARE(main.control(3)->Caption, QStringLiteral("\x04"));
    // Index -1 is reachable only because the stored lower bound is -1.
    QCOMPARE(main.control(-1)->Caption, QStringLiteral("\x02"));
    // Index 4 is one past the last index 3, so control returns null instead of a record.
    QVERIFY(!main.control(4));
    QVERIFY(!read.tForms[2].hasControls);

    // Scrambled on disk: each byte plus 5.
    QVERIFY(bytes.contains(scrambled("Abrir estrategia")));
    // The plain text must not appear, or the pack was written unscrambled.
    QVERIFY(!bytes.contains("Abrir estrategia"));
}

void TestLangPack::keyedTexts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("withFallback");
    QTest::newRow("present") << "s0021" << "Abrir estrategia" << "Abrir estrategia";
    QTest::newRow("blanks kept") << "s0034" << " minutos." << " minutos.";
    // Each empty text column means GetString returned "". The third column is what a caller
    // substituting "English" for "" would show.
    QTest::newRow("absent key falls back") << "s0009" << "" << "English";
    QTest::newRow("case matters") << "S0021" << "" << "English";
    QTest::newRow("whole key only") << "s002" << "" << "English";
    QTest::newRow("empty value falls back") << "s0008" << "" << "English";
    // The key "\x01" exists in record 0, yet the lookup still returns "".
    QTest::newRow("record 0 is never searched") << "\x01" << "" << "English";
}

void TestLangPack::keyedTexts()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, withFallback);
    QTemporaryDir dir;
    const QString file = dir.filePath("Spanish.lpk");
    writeAll(file, cornerBytes());
    clsLanguagePack pack;
    // With no pack loaded, every key, including valid ones, yields an empty string.
    QCOMPARE(pack.GetString(key), QString()); // nothing loaded: always ""
    QVERIFY(pack.LoadPack(file));
    QCOMPARE(pack.GetString(key), text);
    const QString got = pack.GetString(key);
    // Mirrors how a caller falls back to English when GetString returns "".
    QCOMPARE(got.isEmpty() ? QStringLiteral("English") : got, withFallback);
}

void TestLangPack::damagedPacks_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("why"); // part of the reason a damaged pack gives

    const QByteArray good = cornerBytes();
    // The form count follows the 36-byte header.
    const qsizetype formCount = 36;
    // The string count, record 0 ("\x01", "\x00") and the length of the first key.
    const qsizetype stringCountAt = offsetOf(good, scrambled("s0021")) - 2 - 3 - 3 - 2;
    // good with one 16-bit number or one byte changed.
    const auto withU16 = [&good](qsizetype at, int value) {
        QByteArray b = good;
        putU16(b, at, value);
        return b;
    };
    const auto withByte = [&good](qsizetype at, char value) {
        QByteArray b = good;
        b[at] = value;
        return b;
    };
    // good with forms of blank control lists of these lengths added; with oneMore the last list
    // is one record longer than the writer would write.
    const auto withLists = [&](const QList<qint32> &lengths, bool oneMore) {
        LanguagePackData pack = cornerPack();
        addControlLists(pack, lengths);
        QByteArray b = writeLanguagePack(pack, CodePage::Windows1252);
        // Added forms sit before the strings, and the strings section matches good's. So the tail
        // from the string count has the same length, and end is where the last added list
        // finishes.
        const qsizetype end = b.size() - (good.size() - stringCountAt); // of the last list
        if (oneMore) {
            // The element count starts 8 bytes before the list's first record (count, then lower
            // bound). For a list of 32768 this writes 32769 and inserts one more 16-byte blank
            // record, so the file stays consistent.
            putU16(b, end - lengths.last() * 16 - 8, lengths.last() + 1);
            b.insert(end, QByteArray(16, '\0'));
        }
        return b;
    };
    QByteArray b;

    // Texts that are never unscrambled (record 0, Reserved, controls above ControlCount) hold
    // bytes below 5 here and still load.
    QTest::newRow("whole") << good << true << "";
    QTest::newRow("empty file") << QByteArray() << false << "ends inside the header";
    QTest::newRow("header only") << good.left(36) << false << "ends inside the form count";
    // A cut pack ends inside a record, or a count is larger than what is left of it.
    for (qsizetype cut : {qsizetype(37), qsizetype(50), good.size() / 2, good.size() - 1})
        QTest::addRow("cut at %lld", qlonglong(cut)) << good.left(cut) << false << "the pack";
    // 0xFFFF is read as a signed count, that is -1, which the reader rejects.
    QTest::newRow("negative form count") << withU16(formCount, 0xFFFF) << false << "is negative";
    QTest::newRow("form count beyond the file")
        << withU16(formCount, 30000) << false << "count 30000 is larger than the pack";
    // 0x8000 read signed is -32768.
    QTest::newRow("negative string count") << withU16(stringCountAt, 0x8000) << false << "is negative";
    QTest::newRow("string count beyond the file")
        << withU16(stringCountAt, 200) << false << "count 200 is larger than the pack";

    // frmPrincipal's ControlCount, dimension count and bounds follow its four texts.
    const qsizetype countAt = offsetOf(good, scrambled("Quorvel")) + 7 + 2;
    QTest::newRow("ControlCount past the array")
        << withU16(countAt, 4) << false << "uses 4 controls, more than it stores";
    // A ControlCount of -1 means the range 1..ControlCount is empty, so nothing is unscrambled and
    // the pack loads.
    QTest::newRow("negative ControlCount uses nothing") << withU16(countAt, 0xFFFF) << true << "";
    QTest::newRow("two dimensions") << withU16(countAt + 2, 2) << false << "has 2 dimensions";
    // Byte 3 of the 32-bit element count is its high byte. 0x80 there makes the count negative.
    QTest::newRow("negative element count") << withByte(countAt + 4 + 3, char(0x80)) << false << "list has -";
    // Setting byte 1 to 1 adds 256, so the 5 stored elements become a claimed 261.
    QTest::newRow("element count beyond the file")
        << withByte(countAt + 4 + 1, 1) << false << "261 elements is larger than the pack";
    b = good;
    // Keeping 5 elements with lower bound 2 gives indices 2..6, so control(1), required by
    // ControlCount 2, is missing.
    putU16(b, countAt + 8, 2); // lower bound 2: element 1 does not exist
    putU16(b, countAt + 10, 0);
    QTest::newRow("lower bound above 1") << b << false << "more than it stores";
    b = good;
    // A lower bound of 0x7FFFFFFF plus 4 more elements would need indices above the largest 32-bit
    // value.
    b[countAt + 8] = char(0xFF);
    b[countAt + 9] = char(0xFF);
    b[countAt + 10] = char(0xFF);
    b[countAt + 11] = char(0x7F);
    QTest::newRow("bounds past the largest index") << b << false << "past the largest index";

    const qsizetype keyedText = offsetOf(good, scrambled("Abrir"));
    QTest::newRow("byte below 5 in a keyed text")
        << withByte(keyedText, '\x04') << false << "a keyed text cannot be unscrambled";
    QTest::newRow("byte below 5 in a control caption")
        << withByte(offsetOf(good, scrambled("&Nueva")), '\x00') << false << "a control caption cannot";
    QTest::newRow("text length beyond the file")
        << withU16(keyedText - 2, 0xFFFF) << false << "ends inside a string record";
    // Padding goes in front of the text: 32752 'f' bytes plus the 16 original bytes give exactly
    // 32768. Every byte unscrambles, so only the length is at fault.
    b = withU16(keyedText - 2, 32768); // "Abrir estrategia" made 32768 bytes long
    b.insert(keyedText, QByteArray(32768 - 16, 'f'));
    QTest::newRow("text too long to unscramble") << b << false << "a keyed text cannot be unscrambled";

    // No form uses a control past index 32767; the shipped packs hold 153 in all, cornerPack 5.
    QTest::newRow("a form's list at 32768") << withLists({32768}, false) << true << "";
    QTest::newRow("a form's list past 32768")
        << withLists({32768}, true) << false << "longer than the 32768";
    // cornerPack's 5 controls plus 32768 plus 32763 total exactly 65536.
    QTest::newRow("65536 controls in all") << withLists({32768, 32763}, false) << true << "";
    QTest::newRow("controls in all past 65536")
        << withLists({32768, 32763}, true) << false << "65536 elements in all";
}

void TestLangPack::damagedPacks()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString good = kLangFolder + "/Spanish.lpk";
    const QString damaged = dir.filePath("Spanish.lpk");
    writeAll(damaged, bytes);

    // A pack in use stays in use when another fails to load.
    clsLanguagePack pack;
    // The shipped Spanish pack loads first, so a failed load can be checked against what it leaves
    // in place.
    QVERIFY(pack.LoadPack(good));
    const QString before = pack.GetString("s0021");
    QString error;
    QCOMPARE(pack.LoadPack(damaged, &error), loads);
    // A load reports an error text exactly when it fails.
    QCOMPARE(error.isEmpty(), loads);
    QVERIFY2(loads || (error.startsWith(damaged + " is damaged: ") && error.contains(why)),
             qPrintable(error));
    if (loads) {
        QCOMPARE(pack.sCurrentFile(), damaged);
        QCOMPARE(pack.GetString("s0021"), QStringLiteral("Abrir estrategia"));
    } else {
        QCOMPARE(pack.sCurrentFile(), good);
        QCOMPARE(pack.GetString("s0021"), before);
        // The shipped Spanish pack's caption, which shows the old form data is still in use.
        QCOMPARE(pack.formRecord("frmPrincipal")->control(1)->Caption, QStringLiteral("&Estrategia"));
    }
    // A fresh pack object that fails holds nothing.
    clsLanguagePack fresh;
    QCOMPARE(fresh.LoadPack(damaged), loads);
    if (!loads) {
        // A failed load on a fresh object leaves no current file and no texts.
        QVERIFY(fresh.sCurrentFile().isEmpty());
        QCOMPARE(fresh.GetString("s0021"), QString());
    }
}

void TestLangPack::fuzzRegressions()
{
    // Inputs that once were, or could be, trouble: each is refused with a reason.
    const QStringList files = fuzzRegressionFiles("langpack");
    // An empty list would mean the regression inputs were not found, and the loop would prove
    // nothing.
    QVERIFY(!files.isEmpty());
    for (const QString &path : files) {
        LanguagePackData pack;
        const PackReadResult result = readLanguagePack(readFile(path), CodePage::Windows1252, pack);
        QVERIFY2(!result.ok && !result.error.isEmpty(), qPrintable(path));
    }
}

void TestLangPack::filesThatAreNotRead()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("Spanish.lpk");
    // Opening a FIFO for reading blocks until a writer appears. LoadPack must refuse it without
    // opening it that way.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    clsLanguagePack pack;
    QVERIFY(!pack.LoadPack(pipe)); // at once: no wait for a writer
    const QString zero = dir.filePath("Dutch.lpk");
    // The || short-circuits: where makeEntry cannot create the device, this row passes without
    // loading.
    QVERIFY(!makeEntry("device", zero, QString(), 5) || !pack.LoadPack(zero)); // no endless read (root only)
    // Zero bytes read as an empty pack, but past 64 MiB a file is not taken (a sparse file here).
    QFile huge(dir.filePath("French.lpk"));
    // Resizing a new file to 64 MiB plus one byte makes it sparse, so the test uses little disk
    // space.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize((qint64(64) << 20) + 1));
    huge.close();
    QString error;
    QVERIFY(!pack.LoadPack(huge.fileName(), &error));
    QVERIFY2(error.startsWith(huge.fileName() + " could not be read: "), qPrintable(error));
}

void TestLangPack::writerRefusals_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("keyed");
    QTest::addColumn<QString>("record0");
    QTest::addColumn<bool>("writes");
    QTest::addColumn<QList<qint32>>("lists"); // forms of blank control lists of these lengths
    const QList<qint32> none;
    QTest::newRow("western accents") << int(CodePage::Windows1252) << "Cámara, ¿año?" << "" << true << none;
    QTest::newRow("central accents") << int(CodePage::Windows1250) << "Şi încă" << "" << true << none;
    // 'û' is code 251 in Windows-1252; adding 5 would go past 255.
    QTest::newRow("code 251 and up cannot be stored") << int(CodePage::Windows1252) << "sûr" << "" << false << none;
    QTest::newRow("t with cedilla is code 254 in 1250") << int(CodePage::Windows1250) << "ţ" << "" << false << none;
    // Record 0 is stored unscrambled, so 'ÿ', which would overflow when scrambled, is accepted
    // there.
    QTest::newRow("record 0 is stored as it is") << int(CodePage::Windows1252) << "ok" << "ÿ" << true << none;
    // 32767 characters is the longest text that writes; one more is refused.
    QTest::newRow("longest text") << int(CodePage::Windows1252) << QString(32767, 'a') << "" << true << none;
    QTest::newRow("too long to unscramble") << int(CodePage::Windows1252) << QString(32768, 'a') << "" << false << none;
    QTest::newRow("a form's list past 32768") << int(CodePage::Windows1252) << "ok" << "" << false
                                              << QList<qint32>{32769};
    QTest::newRow("controls in all past 65536") << int(CodePage::Windows1252) << "ok" << "" << false
                                                << QList<qint32>{32768, 32768, 1};
}

void TestLangPack::writerRefusals()
{
    QFETCH(int, codePage);
    QFETCH(QString, keyed);
    QFETCH(QString, record0);
    QFETCH(bool, writes);
    QFETCH(QList<qint32>, lists);
    LanguagePackData pack;
    // The default data already holds record 0 at tStrings[0], as the assignment below relies on.
    // The keyed text goes at index 1.
    addControlLists(pack, lists);
    pack.tStrings[0].Value = record0;
    pack.tStrings.append({QStringLiteral("s0001"), keyed});
    QString error;
    const auto id = CodePage::Id(codePage);
    const QByteArray bytes = writeLanguagePack(pack, id, &error);
    QCOMPARE(!bytes.isEmpty(), writes);
    QCOMPARE(error.isEmpty(), writes);
    if (writes) {
        LanguagePackData read;
        // The same code page must be used on reading, or accented characters would decode
        // differently.
        QVERIFY(readLanguagePack(bytes, id, read));
        QCOMPARE(read.tStrings[1].Value, keyed);
        QCOMPARE(read.tStrings[0].Value, record0);
    }
}

void TestLangPack::switches_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("language");
    for (const QString &l : kLanguages)
        QTest::newRow(qPrintable("-" + l)) << "-" + l << l;
    QTest::newRow("debug switch") << "-d" << "";
    // Only a whole command line of exactly "-" plus a pack name with that capitalisation selects a
    // language. Case, a leading blank, extra words or a file path give "".
    QTest::newRow("lower case") << "-spanish" << "";
    QTest::newRow("leading blank") << " -Spanish" << "";
    QTest::newRow("with a file") << "-Spanish a.qvl" << "";
    QTest::newRow("a file") << "/home/a/Spanish.qvl" << "";
    QTest::newRow("nothing") << "" << "";
}

void TestLangPack::switches()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, language);
    QCOMPARE(languageFromSwitch(commandLine), language);
}

void TestLangPack::locales_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("baseName");
    QTest::newRow("Brazil") << "pt_BR.UTF-8" << 0x0416 << "Portuguese (Brazil)" << "Portuguese";
    // The codeset suffix is ignored, and language plus region select the entry.
    QTest::newRow("Portugal") << "pt_PT" << 0x0816 << "Portuguese (Portugal)" << "Portuguese";
    QTest::newRow("Spain") << "es_ES.UTF-8" << 0x0C0A << "Spanish (International Sort)" << "Spanish";
    QTest::newRow("Argentina") << "es_AR.utf8" << 0x2C0A << "Spanish (Argentina)" << "Spanish";
    // A region missing from the table falls back to that language's default entry.
    QTest::newRow("region not in the table") << "es_US.UTF-8" << 0x040A << "Spanish (Traditional Sort)" << "Spanish";
    QTest::newRow("language alone") << "nl" << 0x0413 << "Dutch (Netherlands)" << "Dutch";
    QTest::newRow("Belgian Dutch") << "nl_BE.UTF-8" << 0x0813 << "Dutch (Belgium)" << "Dutch";
    QTest::newRow("Canadian French") << "fr_CA.UTF-8" << 0x0C0C << "French (Canada)" << "French";
    QTest::newRow("Romanian, no blank") << "ro_RO.UTF-8" << 0x0418 << "Romanian" << "Romanian";
    // An unknown @modifier is ignored. A known one, like @latin below, picks its own entry.
    QTest::newRow("modifier not in the table") << "de_DE@euro" << 0x0407 << "German (Germany)" << "German";
    QTest::newRow("modifier in the table") << "sr_RS@latin" << 0x081A << "Serbian (Latin)" << "Serbian";
    QTest::newRow("old Norwegian code") << "no_NO" << 0x0414 << "Norwegian (Bokmal)" << "Norwegian";
    QTest::newRow("FYRO") << "mk_MK" << 0x042F << "FYRO Macedonian" << "FYRO";
    QTest::newRow("English") << "en_US.UTF-8" << 0x0409 << "English (United States)" << "English";
    // C, POSIX, an unset locale and languages not in the table all map to id 0 and the name
    // "Unknown".
    QTest::newRow("C locale") << "C.UTF-8" << 0 << "Unknown" << "Unknown";
    QTest::newRow("POSIX") << "POSIX" << 0 << "Unknown" << "Unknown";
    QTest::newRow("unset") << "" << 0 << "Unknown" << "Unknown";
    QTest::newRow("language not in the table") << "eo" << 0 << "Unknown" << "Unknown";
}

void TestLangPack::locales()
{
    QFETCH(QString, locale);
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, baseName);
    QCOMPARE(languageIdForLocale(locale), id);
    QCOMPARE(GetLanguageName(id), name);
    QCOMPARE(GetLanguageBaseName(id), baseName);
}

void TestLangPack::choosingAndLoading_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("files"); // in the lang folder; "-" for no folder
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<QString>("s0021");

    const QStringList all = {"Spanish.lpk", "Portuguese.lpk", "French.lpk", "Romanian.lpk", "Dutch.lpk"};
    const QStringList texts = {"Abrir estrategia", "Abrir tática", "Ouvrir une stratégie",
                               "Deschide strategia", "Strategie openen"};
    for (int i = 0; i < kLanguages.size(); ++i)
        QTest::newRow(qPrintable("-" + kLanguages[i])) << "-" + kLanguages[i] << "en_US.UTF-8" << all
                                                    << kLanguages[i] << true << texts[i];
    // "-d" is not a language switch, so the locale decides.
    QTest::newRow("-d takes the locale") << "-d" << "pt_BR.UTF-8" << all << "Portuguese" << true << texts[1];
    QTest::newRow("a file takes the locale") << "x.qvl" << "fr_FR.UTF-8" << all << "French" << true << texts[2];
    // The language is still reported even though no pack exists for it, and nothing loads.
    QTest::newRow("locale without a pack") << "" << "de_DE.UTF-8" << all << "German" << false << "";
    QTest::newRow("English locale") << "" << "en_GB.UTF-8" << all << "English" << false << "";
    // OldSpanish.lpk ends with Spanish.lpk, but only the exact file name is taken.
    QTest::newRow("only a longer name ends like the pack")
        << "-Spanish" << "C" << QStringList{"OldSpanish.lpk"} << "Spanish" << false << "";
    // On a case-sensitive file system, spanish.lpk does not satisfy the name Spanish.lpk.
    QTest::newRow("name differs in case") << "-Spanish" << "C" << QStringList{"spanish.lpk"} << "Spanish" << false << "";
    // The first 100 bytes of cornerBytes end inside a record, so the load fails with an error.
    QTest::newRow("damaged pack") << "-Spanish" << "C" << QStringList{"damaged:Spanish.lpk"} << "Spanish" << false << "";
    QTest::newRow("empty lang folder") << "-Dutch" << "C" << QStringList{} << "Dutch" << false << "";
    QTest::newRow("no lang folder") << "-Dutch" << "C" << QStringList{"-"} << "Dutch" << false << "";
}

void TestLangPack::choosingAndLoading()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, locale);
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(bool, loaded);
    QFETCH(QString, s0021);

    QTemporaryDir dir;
    const QString lang = dir.filePath("lang");
    // The single entry "-" means the lang folder is not created at all.
    const bool noFolder = files == QStringList{"-"};
    if (!noFolder) {
        QVERIFY(QDir().mkpath(lang));
        for (const QString &f : files) {
            if (f.startsWith("damaged:")) {
                // mid(8) drops the "damaged:" prefix and leaves the file name.
                writeAll(lang + '/' + f.mid(8), cornerBytes().left(100));
                continue;
            }
            // Removing "Old" maps OldSpanish.lpk to the shipped Spanish.lpk. Names with no shipped
            // file, like spanish.lpk, copy Spanish.lpk's content.
            const QString source = kLangFolder + '/' + QString(f).remove("Old");
            const QString real = QFile::exists(source) ? source : kLangFolder + "/Spanish.lpk";
            QVERIFY(QFile::copy(real, lang + '/' + f));
        }
    }

    clsLanguagePack pack;
    // The language comes from the switch, or otherwise the locale, and the pack is loaded from
    // lang.
    const LanguageStartup start = chooseLanguage(pack, commandLine, lang, locale);
    QCOMPARE(start.language, language);
    QCOMPARE(start.loaded, loaded);
    QCOMPARE(pack.sCurrentFile().isEmpty(), !loaded);
    if (loaded)
        QCOMPARE(pack.sCurrentFile(), lang + '/' + language + ".lpk");
    QCOMPARE(pack.GetString("s0021"), s0021);
    QCOMPARE(start.folderMissing, noFolder);
    // A missing folder is reported through message, not error.
    QCOMPARE(start.message, noFolder ? lang + " doesn't exist." : QString());
    const bool damaged = !files.isEmpty() && files.first().startsWith("damaged:");
    // Only the damaged file produces an error text. Absent packs and folders do not.
    QCOMPARE(!start.error.isEmpty(), damaged);
}

QTEST_GUILESS_MAIN(TestLangPack)
#include "tst_langpack.moc"
