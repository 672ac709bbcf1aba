// Filters, suffix rules and the file dialogs' clean results; the scripted prompts tests rely on.

#include "../support/FileKinds.h"
#include "../support/TestTools.h"
#include "platform/Prompts.h"
#include "ScriptedPrompts.h"
#include "platform/clsDialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

using namespace quorvel;

// dialogSettingsFileIsLeftAlone runs this same binary as a child with QUORVEL_DIALOGS set. The
// child does nothing but show and cancel the two dialogs.
class TestPrompts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void nameFilters_data();
    void nameFilters();
    void saveNames_data();
    void saveNames();
    void stratSuffix_data();
    void stratSuffix();
    void dialogsReturnCleanPaths_data();
    void dialogsReturnCleanPaths();
    void unscriptedQuestionsDoNotHang();
    void qtSaveDialogAsksAboutTheFinalName();
    void dialogSettingsFileIsLeftAlone_data();
    void dialogSettingsFileIsLeftAlone();

private:
    // The configuration folder for the in-process tests, deleted with the test object.
    QTemporaryDir config_;
};

// With QUORVEL_DIALOGS set (dialogSettingsFileIsLeftAlone's run): both dialogs shown and cancelled.
static int cancelBothDialogs()
{
    // Counts the Cancel clicks made by the timer, which fires inside the dialogs' own modal event
    // loops.
    int clicks = 0;
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, [&clicks] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            ++clicks;
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        }
    });
    cancel.start(20);
    // The || stops early: if open returns a file, save is never shown, and the result is a failure
    // either way.
    const bool chosen = !Prompts::current().openFile({}).isEmpty() || !Prompts::current().saveFile({}).isEmpty();
    // The bool becomes the exit code: 0 only if neither dialog returned a file and both were
    // cancelled by a click, 1 otherwise.
    return chosen || clicks < 2;
}

void TestPrompts::initTestCase()
{
    // Exits before any other slot runs. The parent reads the code from helper.exitCode().
    if (qEnvironmentVariableIsSet("QUORVEL_DIALOGS"))
        std::exit(cancelBothDialogs());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit()); // the real dialogs write their settings there
}

void TestPrompts::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("strat") << kStratFilter << QStringList{"Strat (*.qvl)"};
    // A filter without the final bar gives the same list as kStratFilter.
    QTest::newRow("no final bar") << "Strat (*.qvl)|*.qvl" << QStringList{"Strat (*.qvl)"};
    QTest::newRow("video") << kVideoFilter
                           << QStringList{"AVI (*.avi)", "Flash (*.swf)", "FLV (*.flv)"};
    // A description with no parentheses gets its patterns appended, with ';' turned into spaces.
    QTest::newRow("plain description") << "Pictures|*.jpg;*.jpeg|"
                                       << QStringList{"Pictures (*.jpg *.jpeg)"};
    // An empty filter gives an empty list, not a list holding one empty entry.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestPrompts::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(qtNameFilters(filter), expected);
}

void TestPrompts::saveNames_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("fromFilter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("strat plain") << "qvl" << true << false << 0 << "/s/plan" << "/s/plan.qvl";
    QTest::newRow("strat capitals kept") << "qvl" << true << false << 0 << "/s/plan.QVL" << "/s/plan.QVL";
    // With suffixAlways, a name that does not already end in .qvl (in any case) gets .qvl added:
    // plan.txt becomes plan.txt.qvl.
    QTest::newRow("strat other ext") << "qvl" << true << false << 0 << "/s/plan.txt" << "/s/plan.txt.qvl";
    // The dot in the folder a.b does not count as an extension, so pic still gets .jpg.
    QTest::newRow("only missing") << "jpg" << false << false << 0 << "/s/a.b/pic" << "/s/a.b/pic.jpg";
    QTest::newRow("has one") << "jpg" << false << false << 0 << "/s/pic.png" << "/s/pic.png";
    // With suffixFromFilter, index 1 picks the second video filter, Flash, so .swf is added.
    QTest::newRow("video second filter") << "" << false << true << 1 << "/v/clip" << "/v/clip.swf";
    QTest::newRow("video typed ext once") << "" << false << true << 0 << "/v/clip.avi" << "/v/clip.avi";
    QTest::newRow("no suffix asked") << "" << false << false << 0 << "/v/clip" << "/v/clip";
}

void TestPrompts::saveNames()
{
    QFETCH(QString, suffix);
    QFETCH(bool, always);
    QFETCH(bool, fromFilter);
    QFETCH(int, filterIndex);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FileDialogRequest request;
    // Every row uses the video filter, but only the rows with fromFilter take their suffix from
    // it.
    request.filter = kVideoFilter;
    request.defaultSuffix = suffix;
    request.suffixAlways = always;
    request.suffixFromFilter = fromFilter;
    QCOMPARE(finishSaveName(request, typed, filterIndex), expected);
}

void TestPrompts::stratSuffix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "/a/plan" << "/a/plan.qvl";
    QTest::newRow("lower") << "/a/plan.qvl" << "/a/plan.qvl";
    QTest::newRow("upper") << "/a/plan.QVL" << "/a/plan.QVL";
    QTest::newRow("other") << "/a/plan.txt" << "/a/plan.txt.qvl";
    // "qvl" without a dot is not a suffix, so .qvl is still added.
    QTest::newRow("qvl without dot") << "/a/planqvl" << "/a/planqvl.qvl";
}

void TestPrompts::stratSuffix()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(withStratSuffix(path), expected);
    // Applying it a second time changes nothing.
    QCOMPARE(withStratSuffix(withStratSuffix(path)), expected);
}

void TestPrompts::dialogsReturnCleanPaths_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QString>("expected");
    QTest::newRow("open strat") << false << kStratFilter << "Open Strat" << "/d/plan.qvl" << 0 << "/d/plan.qvl";
    QTest::newRow("open cancel") << false << kStratFilter << "Open Strat" << "" << 0 << "";
    QTest::newRow("save strat typed bare") << true << kStratFilter << "Save Strat" << "/d/plan" << 0 << "/d/plan.qvl";
    // The filter here has no final bar, yet the check below still finds one on the request, so the
    // dialog wrapper adds it.
    QTest::newRow("save strat other ext") << true << "Strat (*.qvl)|*.qvl" << "Save Strat" << "/d/plan.txt" << 0 << "/d/plan.txt.qvl";
    QTest::newRow("save cancel") << true << kStratFilter << "Save Strat" << "" << 0 << "";
    QTest::newRow("jpeg bare") << true << kJpegFilter << "Export Strat" << "/d/board" << 0 << "/d/board.jpg";
    QTest::newRow("jpeg capitals") << true << kJpegFilter << "Export Strat" << "/d/board.JPG" << 0 << "/d/board.JPG";
    QTest::newRow("jpeg long") << true << kJpegFilter << "Export Strat" << "/d/board.JpEg" << 0 << "/d/board.JpEg";
    QTest::newRow("jpeg other ext") << true << kJpegFilter << "Export Strat" << "/d/board.png" << 0 << "/d/board.png.jpg";
    QTest::newRow("video flash") << true << kVideoFilter << "Save Video" << "/d/clip" << 1 << "/d/clip.swf";
    QTest::newRow("video avi typed") << true << kVideoFilter << "Save Video" << "/d/clip.avi" << 0 << "/d/clip.avi";
    // The same call as "video flash" with only the title lowercased gets no suffix, so taking the
    // suffix from the filter depends on the exact title.
    QTest::newRow("title only like video") << true << kVideoFilter << "save video" << "/d/clip" << 1 << "/d/clip";
}

void TestPrompts::dialogsReturnCleanPaths()
{
    QFETCH(bool, save);
    QFETCH(QString, filter);
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(int, filterIndex);
    QFETCH(QString, expected);
    // While it lives, it is Prompts::current(), so clsDialog's dialogs take the queued answer
    // instead of showing anything.
    ScriptedPrompts prompts;
    // Queues the path and filter index that the next file dialog returns. An empty path stands for
    // Cancel.
    prompts.addFile(typed, filterIndex);
    const QString result = save ? clsDialog().SaveDialog(nullptr, filter, title, "/d")
                                : clsDialog().OpenDialog(nullptr, filter, title, "/d");
    QCOMPARE(result, expected);
    QCOMPARE(prompts.fileDialogs.size(), 1);
    const FileDialogRequest &request = prompts.fileDialogs.first().request;
    // The request must carry a filter ending in '|', whatever form was passed in.
    QVERIFY(request.filter.endsWith(u'|'));
    QCOMPARE(request.title, title);
    QCOMPARE(request.initialFolder, QStringLiteral("/d"));
}

void TestPrompts::unscriptedQuestionsDoNotHang()
{
    Prompts *before = &Prompts::current();
    {
        ScriptedPrompts prompts;
        QCOMPARE(&Prompts::current(), static_cast<Prompts *>(&prompts));
        // Only one answer is queued, and "Sure?" takes it. "Note" takes none.
        prompts.addAnswer(MessageAnswer::Yes);
        showMessage(nullptr, "Note");
        QVERIFY(askYesNo(nullptr, "Sure?", "Remove"));
        QVERIFY(!askYesNo(nullptr, "Again?", "Remove"));
        // An unscripted Yes/No/Cancel question comes back as Cancel. An unscripted yes/no question
        // came back as false just above.
        QCOMPARE(prompts.message(nullptr, "Save?", "", MessageIcon::Warning, MessageButtons::YesNoCancel),
                 MessageAnswer::Cancel);
        QCOMPARE(prompts.input(nullptr, "Name", "", "x", 0), std::optional<QString>());
        QCOMPARE(clsDialog().OpenDialog(nullptr, kStratFilter, "Open", "/"), QString());
        QDialog dialog;
        QCOMPARE(prompts.exec(dialog), int(QDialog::Rejected));

        QCOMPARE(prompts.messageTexts(), (QStringList{"Note", "Sure?", "Again?", "Save?"}));
        // A message shown with no title is recorded as titled "Quorvel".
        QCOMPARE(prompts.messages.at(0).title, QStringLiteral("Quorvel"));
        QCOMPARE(prompts.messages.at(1).title, QStringLiteral("Remove"));
        QCOMPARE(prompts.messages.at(1).icon, MessageIcon::Question);
        QVERIFY(prompts.messages.at(1).scripted);
        QVERIFY(!prompts.messages.at(2).scripted);
        // The five unscripted calls are "Again?", "Save?", the input, the open dialog and exec.
        QCOMPARE(prompts.unscriptedCount(), 5);
        QCOMPARE(prompts.pendingCount(), 0);
    }
    // Destroying the scripted prompts puts the previous ones back.
    QCOMPARE(&Prompts::current(), before);
}

// The real dialog: typing "plan" where "plan.qvl" exists must ask before replacing plan.qvl.
void TestPrompts::qtSaveDialogAsksAboutTheFinalName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString existing = dir.path() + "/plan.qvl";
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    QStringList questions;
    int round = 0; // 0: type and accept; 1: refuse to replace; 2: accept again; 3: replace
    QTimer driver;
    driver.setInterval(20);
    connect(&driver, &QTimer::timeout, this, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // The replace question comes from the file dialog itself. It is answered No in round 1, so
        // the dialog stays open for round 2, and Yes in round 3.
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            questions.append(box->text());
            box->button(round == 1 ? QMessageBox::No : QMessageBox::Yes)->click();
            ++round;
            return;
        }
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // Types only in rounds 0 and 2. Without this guard, the timer would retype into the open
        // dialog every 20 ms.
        if (!dialog || (round != 0 && round != 2))
            return;
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        QVERIFY(edit);
        edit->setText("plan");
        ++round;
        // Queued, so that accept, which can open the replace question modally, runs from the event
        // loop and not inside this slot.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    driver.start();
    QTimer::singleShot(10000, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close(); // never hang, whatever went wrong
    });

    FileDialogRequest request;
    request.filter = kStratFilter;
    request.title = "Save Strat";
    request.initialFolder = dir.path();
    request.defaultSuffix = "qvl";
    request.suffixAlways = true;
    const QString chosen = Prompts::current().saveFile(request);
    driver.stop();

    // The answer is the existing file, so ".qvl" was added to "plan" before the overwrite
    // question, and that question named plan.qvl.
    QCOMPARE(chosen, existing);
    // One question refused and one accepted: exactly two.
    QCOMPARE(questions.size(), 2);
    QVERIFY(questions.at(0).contains("plan.qvl"));
}

void TestPrompts::dialogSettingsFileIsLeftAlone_data()
{
    QTest::addColumn<QString>("kind");  // what stands at Qt's dialog settings file QtProject.conf
    QTest::addColumn<QString>("where"); // "" the user's file, ".lock" the lock beside it, "system" the system's
    for (const char *kind : {"file", "pipe", "link to a pipe", "link to a device", "folder"})
        QTest::addRow("a %s", kind) << kind << "";
    QTest::newRow("a pipe as the lock") << "pipe" << ".lock";
    QTest::newRow("a pipe as the system's file") << "pipe" << "system";
}

// Qt's dialogs read their settings as they open and write them as they close: a pipe there would
// stop them for good, and a save would replace a device with a text file. A regular file is used.
void TestPrompts::dialogSettingsFileIsLeftAlone()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QTemporaryDir config, system, away;
    // For example, ".lock" gives config/QtProject.conf.lock, and "system" gives
    // system/QtProject.conf.
    const QString named = (where == "system" ? system.path() : config.path()) + "/QtProject.conf"
                          + (where == ".lock" ? where : QString());
    // makeEntry returns false when it cannot create the entry, and only the device kinds are
    // skipped for that reason.
    if (!makeEntry(kind, named, away.filePath("target")))
        QSKIP("a device node is made only by root");
    // A snapshot of the entry, compared at the end for every kind but the regular file.
    const QString before = entryState(named);
    QProcess helper;
    // The XDG variables point the child's configuration lookup at this row's temporary folders.
    helper.setEnvironment(QProcess::systemEnvironment() << "QUORVEL_DIALOGS=1" << "XDG_CONFIG_HOME=" + config.path()
                                                         << "XDG_CONFIG_DIRS=" + system.path());
    helper.start(QCoreApplication::applicationFilePath(), {});
    // A dialog blocked on opening a pipe would never close, and the 20 s wait catches that.
    QVERIFY2(helper.waitForFinished(20000) && helper.exitCode() == 0, "a dialog waited on its settings file, or failed");
    // Only a regular file gets the dialogs' settings written into it. Any other kind must stand
    // unchanged.
    QVERIFY(kind == "file" ? readFile(named).contains("[FileDialog]") : entryState(named) == before);
}

QTEST_MAIN(TestPrompts)
#include "tst_prompts.moc"
