/*
 * Qt test suite for shared helpers: half-to-even rounding with checked and clamped integer
 * conversions, the ANSI and Windows-1250 code pages, the program folder taken from QUORVEL_HOME, a
 * debug log written by a separate helper process, and file helpers that read or write only regular
 * files. Each slot makes its own temporary folders. The only state shared between slots is the
 * process environment, and the slot that sets QUORVEL_HOME unsets it again. Each data-driven slot
 * takes its rows through QFETCH from the matching _data slot.
 */
#include "../support/FileKinds.h"
#include "common/CodePage.h"
#include "common/DebugLog.h"
#include "common/FileHelpers.h"
#include "common/ProgramFolder.h"
#include "common/Rounding.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quorvel;

namespace {
// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; it reads contents without going through the code under test.
QByteArray readFileForTest(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void roundsHalfToEven_data();
    void roundsHalfToEven();
    void checkedConversionsRefuseWhatDoesNotFit();
    void clampedConversions();
    void ansiRoundTripsEveryByte();
    void ansiEncodesWhatItCannotHoldAsQuestionMark();
    void centralEuropeanCodePage();
    void programFolderFollowsQuorvelHome();
    void debugLogKeepsItsFile();
    void fileHelpers();
    void onlyRegularFilesAreRead_data();
    void onlyRegularFilesAreRead();
    void savesOnlyOverRegularFiles_data();
    void savesOnlyOverRegularFiles();
    void fileThatChangesWhileReadFails_data();
    void fileThatChangesWhileReadFails();
};

// Exact halves go to the even neighbour (0.5 to 0, 2.5 to 2, -3.5 to -4), while values just off
// the half round normally (2.4999 to 2, 2.5001 to 3).
void TestCommon::roundsHalfToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("-3.5") << -3.5 << -4.0;
    QTest::newRow("2.4999") << 2.4999 << 2.0;
    QTest::newRow("2.5001") << 2.5001 << 3.0;
    QTest::newRow("1000.5 twips") << 1000.5 << 1000.0;
    QTest::newRow("1001.5 twips") << 1001.5 << 1002.0;
}

void TestCommon::roundsHalfToEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(roundHalfEven(value), expected);
    // toInt32 must agree with roundHalfEven; every row fits in int32, so value() is always present
    // here.
    QCOMPARE(toInt32(value).value(), static_cast<std::int32_t>(expected));
}

// An empty optional means the value does not fit: NaN, an infinity, or a result that leaves the
// range once rounded.
void TestCommon::checkedConversionsRefuseWhatDoesNotFit()
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!toInt16(nan));
    QVERIFY(!toInt16(inf));
    QVERIFY(!toInt32(-inf));
    QCOMPARE(toInt16(32767.4).value(), 32767);
    QVERIFY(!toInt16(32767.5)); // rounds to 32768
    // Range is checked after rounding, not on the raw double, since -32768.5 is itself below the
    // int16 minimum.
    QCOMPARE(toInt16(-32768.5).value(), -32768); // half to even: -32768
    QVERIFY(!toInt16(-32769.0));
    QCOMPARE(toInt32(2147483647.0).value(), 2147483647);
    QVERIFY(!toInt32(2147483648.0));
    // 9.3e18 is above the int64 maximum of about 9.22e18.
    QVERIFY(!toInt64(9.3e18));
    QCOMPARE(narrowToInt16(40000), std::nullopt);
    QCOMPARE(narrowToInt16(-5).value(), -5);
}

// NaN clamps to 0, out-of-range values saturate to the nearest limit, and 12.5 still rounds half
// to even, to 12.
void TestCommon::clampedConversions()
{
    QCOMPARE(toInt16Clamped(std::numeric_limits<double>::quiet_NaN()), 0);
    QCOMPARE(toInt16Clamped(1e9), 32767);
    QCOMPARE(toInt32Clamped(-std::numeric_limits<double>::infinity()), std::numeric_limits<std::int32_t>::min());
    QCOMPARE(toInt32Clamped(12.5), 12);
}

// Each of the 256 bytes decodes to exactly one character and encodes back unchanged, so the
// mapping is one-to-one over bytes.
void TestCommon::ansiRoundTripsEveryByte()
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const QString text = fromAnsi(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(toAnsi(text), all);
    QCOMPARE(text.at(0x80), QChar(0x20AC)); // euro sign
    QCOMPARE(text.at(0xE1), QChar(0xE1));   // á
    QCOMPARE(fromAnsi("T\xe1tica"), QString::fromUtf8("Tática"));
}

void TestCommon::ansiEncodesWhatItCannotHoldAsQuestionMark()
{
    // The euro sign has a byte (0x80); ł and 中 have none, and each becomes a single '?'.
    QCOMPARE(toAnsi(QString::fromUtf8("a€ł中b")), QByteArray("a\x80??b"));
    QCOMPARE(toAnsi(QString::fromUtf8("x😀y")), QByteArray("x?y")); // a surrogate pair is one character
}

// Romanian letters outside the ANSI page must all encode without '?' under Windows-1250 and decode
// to the same string.
void TestCommon::centralEuropeanCodePage()
{
    const CodePage &cp = CodePage::get(CodePage::Windows1250);
    const QString s = QString::fromUtf8("Şi ţară ăâî");
    const QByteArray bytes = cp.encode(s);
    QVERIFY(!bytes.contains('?'));
    QCOMPARE(cp.decode(bytes), s);
}

void TestCommon::programFolderFollowsQuorvelHome()
{
    QTemporaryDir dir;
    // The trailing slash checks that the folder comes back cleaned.
    qputenv("QUORVEL_HOME", dir.path().toUtf8() + "/");
    QCOMPARE(programFolder(), QDir::cleanPath(dir.path()));
    QCOMPARE(writableFolder(), QDir::cleanPath(dir.path()));
    qunsetenv("QUORVEL_HOME");
    // Without the variable the folder falls back to the executable's.
    QCOMPARE(programFolder(), QCoreApplication::applicationDirPath());
}

void TestCommon::debugLogKeepsItsFile()
{
    // A copy of its own, started elsewhere without QUORVEL_HOME: the log's folder is the
    // executable's, which only the application object knows, and it goes at exit.
    QTemporaryDir program, current;
    // The helper is copied into a folder the test owns, so the executable's folder, where the log
    // goes, can be inspected.
    const QString helper = program.filePath(QStringLiteral("helper"));
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_DEBUGLOG_HELPER), helper));
    // The earlier line is absent from the content expected at the end, so the helper's log starts
    // the file afresh.
    QFile old(program.filePath(QStringLiteral("debug.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("from an earlier run\r\n") > 0);
    old.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUORVEL_HOME"));
    run.setProcessEnvironment(env);
    // The working directory is a separate empty folder; the last check shows nothing was written
    // there.
    run.setWorkingDirectory(current.path());
    run.start(helper);
    QVERIFY(run.waitForFinished(-1));
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(readFileForTest(old.fileName()), QByteArray("Initialized\r\nMessage 2\r\nfrom another thread\r\n"));
    QVERIFY(QDir(current.path()).isEmpty());
}

void TestCommon::fileHelpers()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString empty = folder + "/empty.qvl";
    const QString full = folder + "/full.qvl";
    // The file is created empty by opening it; the temporary QFile closes at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        QFile f(full);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // An empty regular file exists; a folder, a missing path and an empty string do not.
    QVERIFY(ArquivoExiste(empty));
    QVERIFY(!ArquivoExiste(folder));
    QVERIFY(!ArquivoExiste(folder + "/missing"));
    QVERIFY(!ArquivoExiste(QString()));

    QVERIFY(PastaExiste(folder));
    QVERIFY(PastaExiste(folder + "/"));
    // A backslash is accepted as a trailing separator.
    QVERIFY(PastaExiste(folder + "\\"));
    QVERIFY(!PastaExiste(full));
    QVERIFY(!PastaExiste(folder + "/missing/"));

    QVERIFY(!ArquivoTemDados(empty));
    QVERIFY(ArquivoTemDados(full));
    QVERIFY(!ArquivoTemDados(folder + "/missing"));

    // A rename never overwrites an existing target.
    QVERIFY(!RenomeiaArquivo(full, empty)); // the target exists: nothing moves
    QVERIFY(ArquivoExiste(full));
    QVERIFY(QDir(folder).mkdir("sub"));
    QVERIFY(RenomeiaArquivo(full, folder + "/sub/moved.qvl"));
    QVERIFY(!ArquivoExiste(full));
    QVERIFY(ArquivoTemDados(folder + "/sub/moved.qvl"));
    QVERIFY(!RenomeiaArquivo(full, folder + "/again.qvl")); // the source is gone
}

// "exists" is the answer of ArquivoExiste; "read" is whether readRegularFile succeeds under the
// 100-byte cap passed below.
void TestCommon::onlyRegularFilesAreRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists"); // ArquivoExiste
    QTest::addColumn<bool>("read");
    QTest::newRow("regular") << "full.qvl" << true << true;
    // 101 bytes is one over the cap of 100.
    QTest::newRow("over the cap") << "large.qvl" << true << false;
    QTest::newRow("folder") << "." << false << false;
    QTest::newRow("device") << "zero" << false << false;
    QTest::newRow("link to a device") << "zero.qvl" << false << false;
    QTest::newRow("pipe without a writer") << "pipe.qvl" << false << false; // must not wait
    // The path is absolute, so absoluteFilePath keeps it unchanged.
    QTest::newRow("kernel file that says it is empty") << "/proc/self/status" << true << false;
}

void TestCommon::onlyRegularFilesAreRead()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QFETCH(bool, read);
    QTemporaryDir dir;
    QFile full(dir.filePath("full.qvl")), large(dir.filePath("large.qvl"));
    QVERIFY(full.open(QIODevice::WriteOnly) && full.write("abc") == 3);
    QVERIFY(large.open(QIODevice::WriteOnly) && large.write(QByteArray(101, 'x')) == 101);
    full.close();
    large.close();
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.qvl")).constData(), 0600), 0);
    // The device rows need makeEntry to create the node; when it cannot, the row is skipped rather
    // than failed.
    if ((name == "zero" || name == "zero.qvl")
        && !makeEntry(name == "zero" ? "device" : "link to a device", dir.filePath(name), dir.filePath("zero"), 5))
        QSKIP("a device node of the test's own needs root");

    const QString path = QDir(dir.path()).absoluteFilePath(name);
    QCOMPARE(ArquivoExiste(path), exists);
    // The output starts as "untouched" to show that a failed read leaves it alone.
    QByteArray bytes("untouched");
    QString error;
    QCOMPARE(readRegularFile(path, 100, bytes, &error), read);
    // An error text is set exactly when the read fails.
    QCOMPARE(error.isEmpty(), read);
    QCOMPARE(bytes, read ? QByteArray("abc") : QByteArray("untouched"));
}

// Names without the .qvl suffix are kinds handed to makeEntry, which creates them at made.qvl.
void TestCommon::savesOnlyOverRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("saved");
    QTest::newRow("regular") << "full.qvl" << true;
    QTest::newRow("missing") << "new.qvl" << true;
    QTest::newRow("pipe") << "pipe.qvl" << false;
    QTest::newRow("link to a pipe") << "link.qvl" << false;
    QTest::newRow("socket") << "socket.qvl" << false;
    QTest::newRow("folder") << "folder.qvl" << false;
    // Made at made.qvl, a link's target in another folder.
    for (const char *kind : {"link to a folder", "device", "link to a device"})
        QTest::newRow(kind) << kind << false;
    QTest::newRow("link to a regular file") << "link to a file" << true;
}

void TestCommon::savesOnlyOverRegularFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, saved);
    QTemporaryDir dir, away;
    QFile full(dir.filePath("full.qvl"));
    QVERIFY(full.open(QIODevice::WriteOnly) && full.write("abc") == 3);
    full.close();
    const bool made = !name.endsWith(".qvl");
    if (made && !makeEntry(name, dir.filePath("made.qvl"), away.filePath("target")))
        QSKIP("a device node is made only by root");
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe.qvl")).constData(), 0600), 0);
    QVERIFY(QFile::link(dir.filePath("pipe.qvl"), dir.filePath("link.qvl")));
    QVERIFY(QDir(dir.path()).mkdir("folder.qvl"));
    // Binding a Unix socket leaves a socket entry in the folder. The address is zero-initialised,
    // so the strict less-than below keeps a terminating zero in sun_path.
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(dir.filePath("socket.qvl"));
    QVERIFY(size_t(socketPath.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    QCOMPARE(::bind(sock, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    // The entry's state is recorded first so a refused save can be shown to leave it as it was.
    const QString path = dir.filePath(made ? "made.qvl" : name), before = entryState(path);
    const bool link = QFileInfo(path).isSymLink();
    QString error;
    QCOMPARE(writeFileAtomically(path, "new", &error), saved);
    QCOMPARE(error.isEmpty(), saved);
    // The rule of a file written in place (the debug log, the narration, the movie); the work
    // folder's own files take no link at all.
    for (const FollowLinks links : {FollowLinks::Yes, FollowLinks::No})
        QCOMPARE(::close(openRegularForWriting(path, O_APPEND, links)) == 0, saved && !(link && links == FollowLinks::No));
    if (saved)
        QCOMPARE(readFileForTest(path), QByteArray("new"));
    else
        QCOMPARE(entryState(path), before); // still there, still what it was
    QCOMPARE(QFileInfo(path).isSymLink(), link);
    // The five fixed entries are full.qvl, pipe.qvl, link.qvl, folder.qvl and socket.qvl. Add
    // made.qvl when one was made and new.qvl when it was saved, so a save leaves no temporary file
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size(), (saved && name == "new.qvl") + made + 5);
    ::close(sock);
}

// The 65536-byte file is cut to 1000 bytes or grown to 70000 after the reader has opened it.
void TestCommon::fileThatChangesWhileReadFails_data()
{
    QTest::addColumn<qint64>("newSize");
    QTest::newRow("cut short") << qint64(1000);
    QTest::newRow("grown") << qint64(70000);
}

void TestCommon::fileThatChangesWhileReadFails()
{
    QFETCH(qint64, newSize);
    QTemporaryDir dir;
    QFile file(dir.filePath("strat.qvl"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(65536, 'q')) == 65536);
    file.close();
    RegularFileReader reader;
    // The 1 MiB cap lets the 65536-byte file pass the size check at open.
    QVERIFY(reader.open(file.fileName(), qint64(1) << 20));
    QVERIFY(file.resize(newSize)); // between the size check and the read
    QByteArray bytes;
    // The read fails because the size no longer matches the one seen at open, leaving the output
    // empty and an error message set.
    QVERIFY(!reader.readAll(bytes));
    QVERIFY(bytes.isEmpty() && !reader.error().isEmpty());
}

// The helpers consult the application object (applicationDirPath), so a core application runs
// without a GUI.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_common.moc"
