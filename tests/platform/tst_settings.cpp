// The settings store: defaults, clamping and the texts written.

#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quorvel;

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void roundTimer_data();
    void roundTimer();
    void booleans_data();
    void booleans();
    void freshStoreGivesDefaults();
    void damagedValuesGiveDefaults_data();
    void damagedValuesGiveDefaults();
    void optionsRoundTrip();
    void firstRunAndAssociation();

private:
    QTemporaryDir config_;
    QTemporaryDir system_;
};

void TestSettings::initTestCase()
{
    QVERIFY(config_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QVERIFY(system_.isValid() && QDir(system_.path()).mkdir("Quorvel"));
    qputenv("XDG_CONFIG_DIRS", system_.path().toLocal8Bit());
}

void TestSettings::init()
{
    QSettings("Quorvel", "Quorvel").clear();
    settingsStore().sync();
}

void TestSettings::roundTimer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: refused
    QTest::newRow("default") << "105" << 105;
    QTest::newRow("lowest") << "0" << 0;
    QTest::newRow("highest") << "999" << 999;
    QTest::newRow("above") << "1000" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("half to even down") << "12.5" << 12;
    QTest::newRow("half to even up") << "13.5" << 14;
    QTest::newRow("blanks") << " 7 " << 7;
    QTest::newRow("exponent") << "1e2" << 100;
    QTest::newRow("text") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("beyond 16 bits") << "40000" << -1;
    QTest::newRow("infinite") << "inf" << -1;
    QTest::newRow("not a number") << "nan" << -1;
}

void TestSettings::roundTimer()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto value = parseRoundTimer(text);
    QCOMPARE(value ? int(*value) : -1, expected);
}

void TestSettings::booleans_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: not a boolean
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("False") << "False" << 0;
    QTest::newRow("lower") << "true" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("one") << "1" << 1;
    QTest::newRow("minus one") << "-1" << 1;
    QTest::newRow("garbage") << "yes please" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestSettings::booleans()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto value = parseSettingBool(text);
    QCOMPARE(value ? int(*value) : -1, expected);
}

void TestSettings::freshStoreGivesDefaults()
{
    const ProgramSettings s = readProgramSettings(settingsStore());
    QVERIFY(s.bAutoCheck);
    QVERIFY(!s.bMapDefault);
    QVERIFY(s.bShowAnimations);
    QVERIFY(!s.bRecordSound);
    QCOMPARE(s.iRoundTimer, std::int16_t(105));
    QVERIFY(s.bDicas);
    QVERIFY(needsFileAssociation(settingsStore()));
    QCOMPARE(settingsStore().GetSetting("Comando"), QString());
}

// What stands at the user's settings file, or beside it.
enum Stand { File, Oversized, Grows, Pipe, LinkToPipe, LinkToFolder, Device, LinkToDevice, LinkToFile, LockPipe, SystemPipe };

void TestSettings::damagedValuesGiveDefaults_data()
{
    QTest::addColumn<int>("stand");
    QTest::newRow("damaged values") << int(File);
    // Sparse: read whole, it would cost what it claims. Not read, not written, defaults for the run.
    QTest::newRow("a file over 1 MiB") << int(Oversized);
    QTest::newRow("a file that grows over 1 MiB after the start") << int(Grows);
    // Opening a pipe waits for a writer; a save would replace a device or write through a link to it.
    QTest::newRow("a pipe") << int(Pipe);
    QTest::newRow("a link to a pipe") << int(LinkToPipe);
    QTest::newRow("a link to a folder") << int(LinkToFolder);
    QTest::newRow("a device") << int(Device);
    QTest::newRow("a link to a device") << int(LinkToDevice);
    QTest::newRow("a link to a regular file") << int(LinkToFile);
    QTest::newRow("a pipe as the lock beside it") << int(LockPipe);
    QTest::newRow("a pipe as the system's file") << int(SystemPipe);
}

// What a name is and holds, through a link too.
static QString entryState(const QString &path)
{
    struct stat link {}, target {};
    ::lstat(QFile::encodeName(path).constData(), &link);
    ::stat(QFile::encodeName(path).constData(), &target);
    return QString::asprintf("%o %lu %o %lu %lu %lld %ld.%ld", link.st_mode, link.st_ino, target.st_mode, target.st_ino,
                             target.st_rdev, qlonglong(target.st_size), target.st_mtim.tv_sec, target.st_mtim.tv_nsec);
}

// A writer that comes to a pipe only once something opens it to read: a store that opened the
// pipe then goes on, and fails its row, instead of waiting for ever.
struct PipeWriter {
    const QByteArray name;
    std::thread writer {[this] { ::close(::open(name.constData(), O_WRONLY | O_CLOEXEC)); }};
    ~PipeWriter()
    {
        const int reader = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer.join();
        ::close(reader);
    }
};

void TestSettings::damagedValuesGiveDefaults()
{
    QFETCH(int, stand);
    QString file;
    {
        QSettings raw("Quorvel", "Quorvel");
        raw.beginGroup(QStringLiteral("Opções"));
        raw.setValue("AutoCheck", "maybe");
        raw.setValue("ShowAnimations", "0");
        raw.setValue("RoundTimer", "5000");
        raw.setValue("Dicas", "x");
        file = raw.fileName();
    }
    // The nodes are made in a folder of the test's own: never a system device.
    QTemporaryDir away;
    const QString target = away.filePath("target"), lock = file + ".lock";
    const QString system = system_.filePath("Quorvel/Quorvel.conf");
    auto cleanUp = qScopeGuard([&] {
        for (const QString &name : {file, lock, system})
            QFile::remove(name);
    });
    if ((stand == Device || stand == LinkToDevice) && ::geteuid() != 0)
        QSKIP("a device node is made only when run as root");
    if (stand == Oversized)
        QVERIFY(QFile::resize(file, SettingsStore::kMaxFileBytes + 1));
    if (stand == LinkToFile)
        QVERIFY(QFile::rename(file, target));
    if (stand >= Pipe && stand <= LinkToDevice)
        QVERIFY(QFile::remove(file));
    const QString node = stand == Pipe || stand == Device ? file : stand == LockPipe ? lock : stand == SystemPipe ? system : target;
    std::optional<PipeWriter> pipeWriter;
    if (stand == Pipe || stand == LinkToPipe || stand == LockPipe || stand == SystemPipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(node).constData(), 0600), 0);
        pipeWriter.emplace(QFile::encodeName(node));
        const timespec stale[2] = {}; // a lock this old is taken over, not waited on
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(node).constData(), stale, 0), 0);
    }
    if ((stand == Device || stand == LinkToDevice) && ::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        QSKIP("device nodes cannot be made here");
    if (stand == LinkToPipe || stand == LinkToDevice || stand == LinkToFile)
        QVERIFY(QFile::link(target, file));
    if (stand == LinkToFolder)
        QVERIFY(QFile::link(away.path(), file));
    const QString named = stand == LockPipe ? lock : stand == SystemPipe ? system : file;
    const bool used = stand == File || stand == LinkToFile || stand == Grows;

    SettingsStore store;
    const ProgramSettings s = readProgramSettings(store);
    QVERIFY(s.bAutoCheck);
    QCOMPARE(s.bShowAnimations, !used);
    QCOMPARE(s.iRoundTimer, std::int16_t(105));
    QVERIFY(s.bDicas);
    QCOMPARE(store.problem().contains(named), !used);
    if (stand == Grows) {
        // Changed by hand past the cap while the program runs: the next sync must not read it.
        QFile grown(file);
        QVERIFY(grown.open(QIODevice::ReadWrite));
        const QByteArray text = grown.readAll().replace("ShowAnimations=0", "ShowAnimations=True");
        QVERIFY(grown.seek(0) && grown.write(text + "[Padding]\nx=" + QByteArray(SettingsStore::kMaxFileBytes, 'x') + '\n') > 0);
        grown.close();
        store.sync();
        QVERIFY(store.problem().contains(file));
        QCOMPARE(readProgramSettings(store).bShowAnimations, false);
    }
    const QString before = entryState(file) + entryState(named);
    writeDicas(store, false);
    QCOMPARE(readProgramSettings(store).bDicas, false);
    if (stand == File || stand == LinkToFile) {
        QFile written(file); // through the link, which stays a link
        QVERIFY(written.open(QIODevice::ReadOnly) && written.readAll().contains("Dicas=0"));
        QCOMPARE(QFileInfo(file).isSymLink(), stand == LinkToFile);
    } else {
        QCOMPARE(entryState(file) + entryState(named), before);
    }
}

void TestSettings::optionsRoundTrip()
{
    ProgramSettings s;
    s.bAutoCheck = false;
    s.bMapDefault = true;
    s.bRecordSound = true;
    s.iRoundTimer = 12;
    writeOptions(settingsStore(), s);
    writeDicas(settingsStore(), false);

    QSettings raw("Quorvel", "Quorvel");
    raw.beginGroup(QStringLiteral("Opções"));
    QCOMPARE(raw.value("AutoCheck").toString(), QStringLiteral("False"));
    QCOMPARE(raw.value("MapDefault").toString(), QStringLiteral("True"));
    QCOMPARE(raw.value("ShowAnimations").toString(), QStringLiteral("True"));
    QCOMPARE(raw.value("RoundTimer").toString(), QStringLiteral("12"));
    QCOMPARE(raw.value("Dicas").toString(), QStringLiteral("0"));

    const ProgramSettings back = readProgramSettings(settingsStore());
    QCOMPARE(back.bAutoCheck, false);
    QCOMPARE(back.bMapDefault, true);
    QCOMPARE(back.bRecordSound, true);
    QCOMPARE(back.iRoundTimer, std::int16_t(12));
    QCOMPARE(back.bDicas, false);
}

void TestSettings::firstRunAndAssociation()
{
    QVERIFY(takeFirstRun(settingsStore()));
    QCOMPARE(settingsStore().GetSetting("Vez"), QStringLiteral("1"));
    QVERIFY(!takeFirstRun(settingsStore()));
    QVERIFY(needsFileAssociation(settingsStore()));
    markFileAssociated(settingsStore());
    QVERIFY(!needsFileAssociation(settingsStore()));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
