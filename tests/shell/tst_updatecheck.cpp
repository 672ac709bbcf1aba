// The update check against a local HTTP server: the Version Check dialog, the start-up notice
// and what a click on either opens.

#include "StartedWindow.h"
#include "DialogScripts.h"
#include "OpenedUrls.h"
#include "TestFolders.h"
#include "LocalHttpServer.h"
#include "board/frmLink.h"
#include "ScriptedPrompts.h"
#include "platform/Prompts.h"
#include "platform/Settings.h"
#include "shell/HelpCommands.h"
#include "shell/frmPrincipal.h"
#include "shell/frmUpdate.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;
using Status = frmUpdate::Status;

namespace {
const QString kNotice = QStringLiteral("A new version is available.\nClick here for details.");
// Only the four end states have texts here; Checking is never compared through this map.
const QMap<Status, QString> kStatusText{
    {Status::Newer, QStringLiteral("A new version is available for download.\nClick here to download.")},
    {Status::Current, QStringLiteral("You have the most current release.")},
    {Status::Failed, QStringLiteral("Could not check for a newer version.")},
    {Status::NoServer, QStringLiteral("No update server is set: Quorvel cannot check for a newer version.")}};
// Nothing listens on port 1 of the loopback: the connection is refused at once.
const QUrl kUnreachable(QStringLiteral("http://127.0.0.1:1"));
// Mixes CR LF and LF line ends and holds a blank line; the rows expect four list entries, with the
// CR gone, the blank line kept and no entry after the final line end.
const QByteArray kHistory("4.1 faster playback\r\n4.0 first release\n\n3.9\n");
} // namespace

// One loopback server and one record of opened addresses serve every test function; each row
// replaces the server's replies before it starts.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        useTestFolders(testProgramFolder(), config_);
        // All requests go to the loopback server, so any proxy named in the environment is removed
        // before a client is made.
        qunsetenv("http_proxy");
        settingsStore().SaveSetting(QStringLiteral("Dicas"), QStringLiteral("0"));
        // Each row below expects the dialog to show 4.0 as the local version, so this check ties
        // that figure to the build's expected version once, before any row runs.
        QCOMPARE(localVersionText(), QStringLiteral(QUORVEL_EXPECTED_VERSION));
    }
    void comparison_data();
    void comparison()
    {
        QFETCH(QString, local);
        QFETCH(QString, fetched);
        QFETCH(bool, newer);
        QCOMPARE(isNewerVersion(local, fetched), newer);
    }
    void againstTheServer_data();
    void againstTheServer();
    void noServerMeansNoCheck();
    void endlessServer_data();
    void endlessServer();

private:
    QTemporaryDir config_;
    LocalHttpServer server_;
    OpenedUrls opened_;
};

void TestUpdateCheck::comparison_data()
{
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("fetched");
    QTest::addColumn<bool>("newer");
    // Versions compare part by part as numbers: as text, "4.10" would sort before "4.9".
    QTest::newRow("4.10 after 4.9") << "4.9" << "4.10" << true;
    QTest::newRow("4.9 before 4.10") << "4.10" << "4.9" << false;
    // The line end is trimmed before comparing, so an equal version is not newer.
    QTest::newRow("line end") << "4.0" << "4.0\n" << false;
    QTest::newRow("CR LF and blanks") << "4.0" << " 4.1\r\n" << true;
    // A reply that only holds a version inside other text is not read as one.
    QTest::newRow("page") << "4.0" << "<html>5.0</html>" << false;
}

void TestUpdateCheck::againstTheServer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The address served at /where.txt; an empty one makes that path answer 404.
    QTest::addColumn<QByteArray>("where");
    // True makes the server never answer, on every path.
    QTest::addColumn<bool>("hang");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<QString>("serverText");
    QTest::addColumn<Status>("expected");
    QTest::addColumn<QString>("opens"); // what a click on the status line opens; "forum": the server's forum page
    QTest::addColumn<QByteArray>("history"); // the versions file; any other than kHistory is refused
    // Served with its line end; the "newer" row expects a click to open the address without it.
    const QByteArray web("https://quorvel.org/get\r\n");
    QTest::newRow("newer") << 200 << QByteArray("4.1") << web << false << true << "4.1" << Status::Newer
                           << "https://quorvel.org/get" << kHistory;
    // A file address is not opened: the click goes to the forum page instead.
    QTest::newRow("4.10") << 200 << QByteArray("4.10\n") << QByteArray("file:///etc/passwd") << false << true << "4.10"
                          << Status::Newer << "forum" << kHistory;
    QTest::newRow("no download address") << 200 << QByteArray("5") << QByteArray() << false << true << "5"
                                         << Status::Newer << "forum" << kHistory;
    QTest::newRow("same") << 200 << QByteArray("4.0") << web << false << true << "4.0" << Status::Current << "" << kHistory;
    QTest::newRow("same, line end") << 200 << QByteArray("4.0\r\n") << web << false << true << "4.0" << Status::Current << "" << kHistory;
    QTest::newRow("older") << 200 << QByteArray("3.9") << web << false << true << "3.9" << Status::Current << "" << kHistory;
    // A failing status fails the check even though the body holds a version.
    QTest::newRow("404") << 404 << QByteArray("5.0") << web << false << true << "" << Status::Failed << "" << kHistory;
    QTest::newRow("empty") << 200 << QByteArray() << web << false << true << "" << Status::Failed << "" << kHistory;
    // The text received is still shown, though it is not a version.
    QTest::newRow("garbage") << 200 << QByteArray("<html>5.0</html>") << web << false << true << "<html>5.0</html>"
                             << Status::Failed << "" << kHistory;
    // With the server silent, the shorter time limit set at the source decides the outcome.
    QTest::newRow("slow") << 200 << QByteArray("5.0") << web << true << true << "" << Status::Failed << "" << kHistory;
    QTest::newRow("unreachable") << 200 << QByteArray("5.0") << web << false << false << "" << Status::Failed << "" << kHistory;
    // Trimmed, this reply would read 4.1, but its size alone makes it fail.
    QTest::newRow("over 256 KiB") << 200 << QByteArray("4.1") + QByteArray(256 * 1024, ' ') << web << false << true << ""
                                  << Status::Failed << "" << kHistory;
    // 40 characters arrive; the server line shows only the first 32.
    QTest::newRow("long garbage") << 200 << QByteArray(40, 'x') << web << false << true << QString(32, u'x')
                                  << Status::Failed << "" << kHistory;
    // A history over 10,000 lines is replaced by one line saying so, while the version check still
    // succeeds.
    QTest::newRow("over 10,000 history entries") << 200 << QByteArray("4.0") << web << false << true << "4.0"
                                                 << Status::Current << "" << QByteArray(10001, '\n');
    // 200,000 characters long: the tooltip must still fit a screen, and the click must open the
    // whole address.
    const QByteArray longAddress = "https://quorvel.org/" + QByteArray(200000, 'x');
    QTest::newRow("long download address") << 200 << QByteArray("4.1") << longAddress << false << true << "4.1"
                                           << Status::Newer << QString::fromLatin1(longAddress) << kHistory;
}

void TestUpdateCheck::againstTheServer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, where);
    QFETCH(bool, hang);
    QFETCH(bool, reachable);
    QFETCH(QString, serverText);
    QFETCH(Status, expected);
    QFETCH(QString, opens);
    QFETCH(QByteArray, history);
    server_.replies = {{"/currentversion.txt", {status, body, hang}},
                       {"/where.txt", {where.isEmpty() ? 404 : 200, where, hang}},
                       {"/versions.txt", {200, history, hang}}};
    // Hanging rows use 300 instead of 10000, so they end as Failed well within the 20-second waits
    // below.
    const UpdateSource source{reachable ? server_.url() : kUnreachable, hang ? 300 : 10000};

    // The dialog: up at once, filled in as the replies come.
    frmUpdate dialog(nullptr, source);
    // The local version and the Checking state are there as soon as the dialog is built, before
    // any reply.
    QCOMPARE(dialog.Text1->text(), QStringLiteral("4.0"));
    QCOMPARE(dialog.status(), Status::Checking);
    // The spy is made after the constructor, so the check must not finish inside it.
    QSignalSpy done(&dialog, &frmUpdate::checkFinished);
    QVERIFY(done.wait(20000));
    QCOMPARE(dialog.status(), expected);
    QCOMPARE(dialog.Text2->text(), serverText);
    QCOMPARE(dialog.Label3->text(), kStatusText[expected]);
    QStringList entries;
    for (int i = 0; i < dialog.List1->count(); ++i)
        entries << dialog.List1->item(i)->text();
    // For the long history, the count is written with the locale's digit grouping, as the dialog
    // writes it.
    const QStringList listed = history == kHistory
                                   ? QStringList({"4.1 faster playback", "4.0 first release", "", "3.9"})
                                   : QStringList{"The version history is longer than " + QLocale().toString(10000)
                                                 + " lines, so it is not shown."};
    // Rows whose server is unreachable or silent show no history at all.
    QCOMPARE(entries, reachable && !hang ? listed : QStringList());
    // The address as a tooltip is what a screen can show; a click opens the whole of it.
    const QStringList tipLines = dialog.Label3->toolTip().split(u'\n');
    QVERIFY(tipLines.size() <= kScreenLines);
    for (const QString &line : tipLines)
        QVERIFY(line.size() <= kScreenLineChars);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Cleared so that only what this click opens is compared.
    opened_.urls.clear();
    QTest::mouseClick(dialog.Label3, Qt::LeftButton);
    // The server's forum page, expected in rows whose address is refused or missing.
    QUrl forum = server_.url();
    forum.setPath(QStringLiteral("/viewforum.php"));
    forum.setQuery(QStringLiteral("f=9"));
    QCOMPARE(opened_.urls, opens.isEmpty() ? QList<QUrl>() : QList<QUrl>{opens == "forum" ? forum : QUrl(opens)});

    // The start-up notice, and what a click on it shows.
    ScriptedPrompts prompts;
    frmPrincipal w;
    QSignalSpy checked(w.help(), &HelpCommands::startUpCheckDone);
    w.help()->startUpCheck(source);
    QVERIFY(checked.wait(20000));
    const bool notice = expected == Status::Newer;
    QCOMPARE(w.help()->lblAutoCheck->text(), notice ? kNotice : QString());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Queued for the dialog a click on the notice opens; in rows without a notice it is never
    // taken, so no dialog is logged.
    prompts.addDialog(closeBox());
    if (notice)
        QTest::mouseClick(w.help()->lblAutoCheck, Qt::LeftButton);
    QCOMPARE(prompts.dialogs.size(), notice ? 1 : 0);
    QVERIFY(!notice || prompts.dialogs[0].objectName == QLatin1String("frmUpdate"));
}

void TestUpdateCheck::noServerMeansNoCheck()
{
    // With the variable set but empty, a dialog built without a source reports NoServer and
    // fetches nothing.
    qputenv("QUORVEL_UPDATE_SERVER", "");
    frmUpdate dialog;
    QCOMPARE(dialog.status(), Status::NoServer);
    QCOMPARE(dialog.Label3->text(), kStatusText[Status::NoServer]);

    // At start-up with the check on, nothing is fetched and the notice stays empty.
    settingsStore().SaveSetting(QStringLiteral("AutoCheck"), QStringLiteral("True"));
    ScriptedPrompts prompts;
    frmPrincipal w;
    loadAsStarted(w);
    QVERIFY(!w.findChild<UpdateClient *>(QStringLiteral("Inet1")));
    QVERIFY(w.help()->lblAutoCheck->text().isEmpty());

    // With a server, the load starts the check.
    qputenv("QUORVEL_UPDATE_SERVER", server_.url().toString().toUtf8());
    // 7.0 is newer than the local 4.0, so loading the window must fill the notice.
    server_.replies = {{"/currentversion.txt", {200, "7.0", false}}};
    frmPrincipal on;
    QSignalSpy checked(on.help(), &HelpCommands::startUpCheckDone);
    loadAsStarted(on);
    QVERIFY(checked.wait(20000));
    QCOMPARE(on.help()->lblAutoCheck->text(), kNotice);
    // Removed so that no later test sees this server.
    qunsetenv("QUORVEL_UPDATE_SERVER");
}

void TestUpdateCheck::endlessServer_data()
{
    // The server floods either endless header lines or an endless body.
    QTest::addColumn<bool>("headers");
    QTest::newRow("header lines") << true;
    QTest::newRow("body") << false;
}

void TestUpdateCheck::endlessServer()
{
    QFETCH(bool, headers);
    EndlessHttpServer server(headers);
    // Flooded at full speed, the header cap or the body cap ends the fetch long before the
    // time-out or the deadline could.
    UpdateClient client({server.url(), 60000, 60000});
    QSignalSpy fetched(&client, &UpdateClient::fetched);
    client.fetch(QStringLiteral("/currentversion.txt"));
    QVERIFY(fetched.wait(10000));
    // The fetch ends as a failure.
    QCOMPARE(fetched.at(0).at(1).toBool(), false);
    // What the client took is the cap and what the sockets hold, not what the server had to send.
    QVERIFY2(server.sent() < 16 * 1024 * 1024, QByteArray::number(server.sent()));
}

QTEST_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
