// The settings store: defaults, clamping and the texts written.

#include "../support/FileKinds.h"
#include "../support/TestTools.h"
#include "common/FileHelpers.h"
#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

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
    // Becomes XDG_CONFIG_HOME, where the user's Quorvel.conf is written.
    QTemporaryDir config_;
    // Becomes XDG_CONFIG_DIRS. Its Quorvel folder lets a row put a pipe at the system-wide
    // Quorvel/Quorvel.conf.
    QTemporaryDir system_;
};

void TestSettings::initTestCase()
{
    QVERIFY(config_.isValid());
    // Set before any settings are opened, so every QSettings in the process resolves into the
    // temporary folders.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QVERIFY(system_.isValid() && QDir(system_.path()).mkdir("Quorvel"));
    qputenv("XDG_CONFIG_DIRS", system_.path().toLocal8Bit());
}

void TestSettings::init()
{
    // Runs before every test function: it empties the user file, then syncs the shared store so it
    // starts from that empty file.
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
    // Halves round to even: 12.5 gives 12 and 13.5 gives 14.
    QTest::newRow("half to even down") << "12.5" << 12;
    QTest::newRow("half to even up") << "13.5" << 14;
    QTest::newRow("blanks") << " 7 " << 7;
    QTest::newRow("exponent") << "1e2" << 100;
    QTest::newRow("text") << "abc" << -1;
    QTest::newRow("empty") << "" << -1;
    // 40000 does not fit in the 16-bit value the settings keep.
    QTest::newRow("beyond 16 bits") << "40000" << -1;
    QTest::newRow("infinite") << "inf" << -1;
    QTest::newRow("not a number") << "nan" << -1;
}

void TestSettings::roundTimer()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto value = parseRoundTimer(text);
    // -1 stands for a value that was refused.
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
    // "-1" reads as true, like "1".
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
    // After init's clear, every field takes its default, and the round timer is 105.
    const ProgramSettings s = readProgramSettings(settingsStore());
    QVERIFY(s.bAutoCheck);
    QVERIFY(!s.bMapDefault);
    QVERIFY(s.bShowAnimations);
    QVERIFY(!s.bRecordSound);
    QCOMPARE(s.iRoundTimer, std::int16_t(105));
    QVERIFY(s.bDicas);
    // A fresh store still needs the file association.
    QVERIFY(needsFileAssociation(settingsStore()));
    QCOMPARE(settingsStore().GetSetting("Comando"), QString());
}

void TestSettings::damagedValuesGiveDefaults_data()
{
    QTest::addColumn<QString>("kind"); // what stands at the settings file (or beside it, where)
    QTest::addColumn<QString>("where");
    QTest::newRow("damaged values") << "" << "";
    // Sparse: read whole, it would cost what it claims. Not read, not written, defaults for the run.
    QTest::newRow("a file over 1 MiB") << "over 1 MiB" << "";
    QTest::newRow("a file that grows over 1 MiB after the start") << "grows" << "";
    QTest::newRow("a link to a regular file") << "link to a file" << "";
    // A save replaces a device, or writes through a link to it; opening a pipe waits for a writer
    // (for ever: these rows come last).
    for (const char *kind : {"link to a folder", "device", "link to a device", "pipe", "link to a pipe"})
        QTest::addRow("a %s", kind) << kind << "";
    QTest::newRow("a pipe as the lock beside it") << "pipe" << ".lock";
    QTest::newRow("a pipe as the system's file") << "pipe" << "system";
}

void TestSettings::damagedValuesGiveDefaults()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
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
    // Either the system-wide file, or the user's file with where appended: "" names the file
    // itself, ".lock" the lock beside it.
    const QString named = where == "system" ? system_.filePath("Quorvel/Quorvel.conf") : file + where;
    // Removes both entries whatever the row's outcome, so later rows start with no leftover pipe
    // or link.
    auto cleanUp = qScopeGuard([&] { QFile::remove(file), QFile::remove(named); });
    QTemporaryDir away;
    // Only these three kinds are read, so only they pick up the valid ShowAnimations=0. The others
    // keep the default, true.
    const bool used = kind.isEmpty() || kind == "grows" || kind == "link to a file";
    if (kind == "over 1 MiB") {
        QVERIFY(QFile::resize(file, SettingsStore::kMaxFileBytes + 1));
    } else if (kind == "link to a file") {
        // Moves the real file away and puts a link to it in its place.
        QVERIFY(QFile::rename(file, away.filePath("target")) && QFile::link(away.filePath("target"), file));
    } else if (!used) {
        // For rows at the user file, that file is removed first so makeEntry can create the entry
        // there.
        QVERIFY(named != file || QFile::remove(file));
        if (!makeEntry(kind, named, away.filePath("target")))
            QSKIP("a device node is made only by root");
    }
    QString before = entryState(file) + entryState(named);

    SettingsStore store;
    const ProgramSettings s = readProgramSettings(store);
    // "maybe" and "x" are not booleans, and 5000 is over 999, so they fall back to true, true and
    // 105.
    QVERIFY(s.bAutoCheck);
    QCOMPARE(s.bShowAnimations, !used);
    QCOMPARE(s.iRoundTimer, std::int16_t(105));
    QVERIFY(s.bDicas);
    // The store's problem text names the entry only when the entry was not read.
    QCOMPARE(store.problem().contains(named), !used);
    if (kind == "grows") { // edited past the cap while the program runs: the next sync does not read it
        const QByteArray text = readFile(file).replace("ShowAnimations=0", "ShowAnimations=True");
        // The padding alone is kMaxFileBytes long, so the file ends up over the cap.
        QVERIFY(writeFileAtomically(file, text + "[Padding]\nx=" + QByteArray(SettingsStore::kMaxFileBytes, 'x')));
        // The snapshot is taken again, because the grown file is the state that must stay
        // untouched from here on.
        before = entryState(file) + entryState(named);
        store.sync();
        QVERIFY(store.problem().contains(file));
        // The store keeps its earlier value: ShowAnimations stays false, although the file now
        // says True.
        QCOMPARE(readProgramSettings(store).bShowAnimations, false);
    }
    // The value changes in the store for every row, but only a file that was read gets written.
    writeDicas(store, false);
    QCOMPARE(readProgramSettings(store).bDicas, false);
    if (kind.isEmpty() || kind == "link to a file") // written through the link, which stays a link
        QVERIFY(readFile(file).contains("Dicas=0") && QFileInfo(file).isSymLink() == !kind.isEmpty());
    else
        QCOMPARE(entryState(file) + entryState(named), before);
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
    // The first call reports a first run and stores "Vez" as "1". The second call then reports
    // none.
    QVERIFY(takeFirstRun(settingsStore()));
    QCOMPARE(settingsStore().GetSetting("Vez"), QStringLiteral("1"));
    QVERIFY(!takeFirstRun(settingsStore()));
    QVERIFY(needsFileAssociation(settingsStore()));
    markFileAssociated(settingsStore());
    QVERIFY(!needsFileAssociation(settingsStore()));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
