// The overview choice dialogs and the Options dialog, driven through scripted prompts.

#include "ScriptedPrompts.h"
#include "platform/Settings.h"
#include "shell/frmNovo.h"
#include "shell/frmOptions.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace quorvel;

class TestShellDialogs : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listing_data();
    void listing();
    void overviewPaths_data();
    void overviewPaths();
    void replacementChoice_data();
    void replacementChoice();
    void newStrat();
    void roundTimerBox_data();
    void roundTimerBox();
    void optionsOkAndCancel();

private:
    // Set in initTestCase as QUORVEL_HOME and XDG_CONFIG_HOME, so the overview folder and the
    // settings the Options tests write live in folders removed with the test object.
    QTemporaryDir home_;
    QTemporaryDir config_;
};

namespace {
void writePicture(const QString &path)
{
    // An 8 x 8 PNG whatever the extension, so Harbor.jpg and Citadel.src hold PNG data; newStrat
    // still gets an 8 x 8 picture from Harbor.jpg. A failing QVERIFY here only returns from this
    // helper.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path, "PNG"));
}

// Chooses name the way a user does: a mouse click (or a double-click) on its row.
bool select(OverviewChoice &dialog, const QString &name, bool doubleClick = false)
{
    // Exact match, so a name that is not listed, or the empty string passed for an empty list,
    // returns false before any click.
    const auto items = dialog.lstOverview()->findItems(name, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    // Mouse events go to the list's viewport at the row's on-screen centre, which needs the window
    // shown and exposed; scrollToItem keeps a row below the visible area clickable.
    if (!dialog.isVisible()) {
        dialog.show();
        if (!QTest::qWaitForWindowExposed(&dialog))
            return false;
    }
    QListWidget *list = dialog.lstOverview();
    list->scrollToItem(items.first());
    const QPoint at = list->visualItemRect(items.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    if (doubleClick) { // the second press of a double-click arrives as the double-click event
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    }
    return true;
}
} // namespace

void TestShellDialogs::initTestCase()
{
    QVERIFY(home_.isValid() && config_.isValid());
    qputenv("QUORVEL_HOME", home_.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    // A folder named like a picture, which the listing must not show.
    QDir(home_.path()).mkpath("Overviews/Folder.jpg");
    const QString folder = home_.path() + "/Overviews/";
    for (const char *name : {"Harbor.jpg", "Refinery.jpg", "Sixteen_char.jpg", "Seventeen_chr.jpg",
                             "Citadel.src", ".Hidden.jpg"})
        writePicture(folder + name);
    // Plain text under a .jpg name: it is listed, but its preview stays null and choosing it is
    // refused with a message.
    QFile bad(folder + "Broken.jpg");
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    // A picture whose header claims 60000 x 60000 pixels, more than Qt loads.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && QImage(8, 8, QImage::Format_RGB32).save(&buffer, "JPEG"));
    // In the JPEG layout, five bytes past the baseline frame marker come the two-byte height and
    // then width; overwriting those four bytes changes only the declared size.
    jpeg.replace(jpeg.indexOf("\xff\xc0") + 5, 4, QByteArray("\xea\x60\xea\x60", 4));
    QFile huge(folder + "Huge.jpg");
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.write(jpeg) == jpeg.size());
    // A link to a pipe is listed; no one writes to the pipe, so a dialog that opened it would
    // wait for ever and the test fail by its timeout.
    QCOMPARE(::mkfifo(QFile::encodeName(folder + "pipe").constData(), 0600), 0);
    // Only the link has the .jpg name, so the fifo itself, named pipe, is never listed.
    QVERIFY(QFile::link(folder + "pipe", folder + "Pipe.jpg"));
}

void TestShellDialogs::listing_data()
{
    QTest::addColumn<bool>("newStrat");
    QTest::addColumn<bool>("mapDefault");
    QTest::addColumn<int>("clickOption");
    QTest::addColumn<QStringList>("names");
    // Sorted by name. Broken, Huge and Pipe are listed although none loads; Folder.jpg,
    // .Hidden.jpg and Seventeen_chr.jpg (17 characters, one more than Sixteen_char.jpg) are not.
    const QStringList jpg{"Broken.jpg", "Harbor.jpg", "Huge.jpg", "Pipe.jpg", "Refinery.jpg", "Sixteen_char.jpg"};
    const QStringList src{"Citadel.src"};
    // frmNovo lists .src files unless mapDefault is set, and clicking Option1(1) switches it to
    // pictures; frmNovo2 takes no mapDefault and starts on .src, and clicking Option1(0), the list
    // already shown, still relists.
    QTest::newRow("new, default") << true << false << -1 << src;
    QTest::newRow("new, jpg default") << true << true << -1 << jpg;
    QTest::newRow("new, switched") << true << false << 1 << jpg;
    QTest::newRow("replacement ignores the default") << false << true << -1 << src;
    QTest::newRow("replacement switched back") << false << false << 0 << src;
}

void TestShellDialogs::listing()
{
    QFETCH(bool, newStrat);
    QFETCH(bool, mapDefault);
    QFETCH(int, clickOption);
    QFETCH(QStringList, names);
    std::unique_ptr<OverviewChoice> dialog;
    if (newStrat)
        dialog = std::make_unique<frmNovo>(nullptr, mapDefault, [] { return -1; });
    else
        dialog = std::make_unique<frmNovo2>();
    // Selects the first row so the checks below can see relisting drop the choice; an empty list
    // makes select fail.
    QVERIFY(select(*dialog, dialog->lstOverview()->count() ? dialog->lstOverview()->item(0)->text() : ""));
    // In the jpg rows the first row is Broken.jpg, whose preview stays null.
    QVERIFY(!dialog->picture().isNull() || dialog->selectedName() == "Broken.jpg");
    if (clickOption >= 0)
        dialog->option1(clickOption)->click();
    if (clickOption >= 0) {
        QVERIFY(dialog->selectedName().isEmpty()); // relisting drops the choice and the preview
        QVERIFY(dialog->picture().isNull());
    }
    QStringList listed;
    for (int i = 0; i < dialog->lstOverview()->count(); ++i)
        listed.append(dialog->lstOverview()->item(i)->text());
    QCOMPARE(listed, names);
    QCOMPARE(dialog->lstOverview()->objectName(), QStringLiteral("lstOverview"));
    QCOMPARE(dialog->option1(1)->objectName(), QStringLiteral("Option1"));
}

void TestShellDialogs::overviewPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "Harbor.jpg" << true;
    QTest::newRow("climbs out") << "../secret.jpg" << false;
    QTest::newRow("folder part") << "maps/Harbor.jpg" << false;
    QTest::newRow("backslash") << "..\\x.jpg" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("empty") << "" << false;
}

void TestShellDialogs::overviewPaths()
{
    QFETCH(QString, name);
    QFETCH(bool, usable);
    // overviewPath gives an empty string for any name that could leave the Overviews folder or
    // names nothing: a folder part with either slash, "..", or empty.
    const QString path = overviewPath(name);
    QCOMPARE(!path.isEmpty(), usable);
    if (usable)
        QCOMPARE(path, home_.path() + "/Overviews/" + name);
}

// Scripted user actions: "sel:<name>", "ok", "cancel", "dbl:<name>", "jpg".
void TestShellDialogs::replacementChoice_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QStringList>("messages");
    const QString none = "You did not select an overview.";
    // The first OK has no choice, so the message is shown and the dialog stays open for the next
    // selection and OK.
    QTest::newRow("ok without choice stays") << QStringList{"ok", "sel:Citadel.src", "ok"} << "Citadel.src"
                                              << QStringList{none};
    QTest::newRow("cancel") << QStringList{"sel:Citadel.src", "cancel"} << "" << QStringList{};
    QTest::newRow("double click") << QStringList{"jpg", "dbl:Harbor.jpg"} << "Harbor.jpg" << QStringList{};
    // A refused OK leaves the dialog open, hence the trailing cancel to end it.
    QTest::newRow("unreadable picture stays") << QStringList{"jpg", "sel:Broken.jpg", "ok", "cancel"} << ""
                                              << QStringList{"The overview Broken.jpg is not a picture that can be shown."};
    QTest::newRow("too large picture stays")
        << QStringList{"jpg", "sel:Huge.jpg", "ok", "cancel"} << ""
        << QStringList{"The overview Huge.jpg is too large to load (60000 x 60000 pixels)."};
    QTest::newRow("link to a pipe stays") << QStringList{"jpg", "sel:Pipe.jpg", "ok", "cancel"} << ""
                                          << QStringList{"The overview Pipe.jpg is not a picture that can be shown."};
    // With no action the handler returns the unset result, Rejected, as when the window is closed,
    // and nothing is chosen.
    QTest::newRow("closed by the window") << QStringList{} << "" << QStringList{};
}

void TestShellDialogs::replacementChoice()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, chosen);
    QFETCH(QStringList, messages);
    ScriptedPrompts prompts;
    // Runs when chooseOverview shows the modal dialog; the handler's return value becomes the
    // dialog's result.
    prompts.addDialog([&](QDialog &d) {
        auto &dialog = static_cast<frmNovo2 &>(d);
        for (const QString &action : actions) {
            const qsizetype shownBefore = prompts.messages.size();
            if (action.startsWith("sel:")) {
                select(dialog, action.mid(4));
            } else if (action.startsWith("dbl:")) {
                select(dialog, action.mid(4), true);
            } else if (action == "jpg") {
                dialog.option1(1)->click();
            } else {
                (action == "ok" ? dialog.cmdOK() : dialog.cmdCancel())->click();
            }
            // QCOMPARE returns from the function it is in, which cannot compile in this
            // int-returning handler, so it sits in its own void lambda.
            if (prompts.messages.size() > shownBefore)
                [&] { QCOMPARE(dialog.result(), int(QDialog::Rejected)); }(); // told why, still open
        }
        return d.result();
    });
    // The chosen name, or an empty string on cancel or close.
    QCOMPARE(frmNovo2::chooseOverview(nullptr), chosen);
    QCOMPARE(prompts.messageTexts(), messages);
    QCOMPARE(prompts.unscriptedCount(), 0);
}

void TestShellDialogs::newStrat()
{
    ScriptedPrompts prompts;
    int freeSlot = -1;
    // freeSlot is read by reference at each OK, so changing it between clicks changes the outcome.
    frmNovo dialog(nullptr, true, [&] { return freeSlot; });
    QList<NewStrat> made;
    QObject::connect(&dialog, &frmNovo::setUpBoard, [&](const NewStrat &s) { made.append(s); });

    QVERIFY(select(dialog, "Harbor.jpg"));
    // With no free slot the dialog shows a critical message, emits nothing and stays open with
    // Harbor.jpg still selected, so the second OK needs no new selection.
    dialog.cmdOK()->click();
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages.first().text, QStringLiteral("Too many strats open at the same time."));
    QCOMPARE(prompts.messages.first().icon, MessageIcon::Critical);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(made.isEmpty());

    freeSlot = 3;
    dialog.cmdOK()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(made.size(), 1);
    QCOMPARE(made.first().slot, 3);
    QCOMPARE(made.first().overview, QStringLiteral("Harbor.jpg"));
    // Slot 3 gives the title Strat3, and the caption is that title padded with blanks to 32
    // characters.
    QCOMPARE(made.first().title, QStringLiteral("Strat3"));
    QCOMPARE(made.first().caption, QStringLiteral("Strat3").leftJustified(32));
    QCOMPARE(made.first().picture.size(), QSize(8, 8));
    QCOMPARE(made.first().overviewPath, home_.path() + "/Overviews/Harbor.jpg");
}

void TestShellDialogs::roundTimerBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("complained");
    QTest::newRow("highest") << "999" << "999" << false;
    QTest::newRow("lowest") << "0" << "0" << false;
    // Out-of-range or non-numeric text is replaced by 105, not by the 90 the dialog opened with,
    // and a message is shown; an empty box and 12.5 stay as typed, with no message.
    QTest::newRow("above") << "1000" << "105" << true;
    QTest::newRow("negative") << "-1" << "105" << true;
    QTest::newRow("cleared") << "" << "105" << false;
    QTest::newRow("fraction") << "12.5" << "12.5" << false;
    QTest::newRow("text") << "abc" << "105" << true;
    QTest::newRow("beyond 16 bits") << "70000" << "105" << true;
}

void TestShellDialogs::roundTimerBox()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, complained);
    ScriptedPrompts prompts;
    ProgramSettings settings;
    settings.iRoundTimer = 90;
    frmOptions dialog(nullptr, &settings, &settingsStore());
    QCOMPARE(dialog.txtRoundTimer->text(), QStringLiteral("90"));
    // setText alone triggers the check, with no focus change and no OK.
    dialog.txtRoundTimer->setText(typed);
    QCOMPARE(dialog.txtRoundTimer->text(), shown);
    QCOMPARE(prompts.messageTexts(),
             complained ? QStringList{"Valid values are 0 to 999 seconds."} : QStringList{});
}

void TestShellDialogs::optionsOkAndCancel()
{
    // Empties the stored settings so that GetSetting with a default can show that Cancel wrote
    // nothing.
    QSettings("Quorvel", "Quorvel").clear();
    settingsStore().sync();
    ScriptedPrompts prompts;
    ProgramSettings settings; // the defaults: update check and animations on
    {
        frmOptions dialog(nullptr, &settings, &settingsStore());
        QVERIFY(dialog.chkAutoCheck->isChecked());
        QVERIFY(!dialog.chkRecordSound->isChecked());
        dialog.chkAutoCheck->setChecked(false);
        dialog.txtRoundTimer->setText("30");
        // Cancel neither copies the changed boxes into settings nor writes the store; iRoundTimer
        // keeps the 105 of a fresh ProgramSettings.
        dialog.cmdCancel->click();
    }
    QVERIFY(settings.bAutoCheck);
    QCOMPARE(settings.iRoundTimer, std::int16_t(105));
    QCOMPARE(settingsStore().GetSetting("AutoCheck", "absent"), QStringLiteral("absent"));

    bool panelSound = false;
    {
        frmOptions dialog(nullptr, &settings, &settingsStore());
        QObject::connect(&dialog, &frmOptions::recordSoundChanged, [&](bool on) { panelSound = on; });
        dialog.chkMapDefault->setChecked(true);
        dialog.chkRecordSound->setChecked(true);
        dialog.txtRoundTimer->setText("12.5");
        // OK copies every box into settings and emits recordSoundChanged. It writes all values to
        // the store, including the untouched AutoCheck and ShowAnimations, and stores 12.5 as 12.
        dialog.cmdOK->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QVERIFY(settings.bMapDefault);
    QVERIFY(settings.bRecordSound);
    QVERIFY(panelSound);
    QCOMPARE(settings.iRoundTimer, std::int16_t(12));
    QCOMPARE(settingsStore().GetSetting("AutoCheck"), QStringLiteral("True"));
    QCOMPARE(settingsStore().GetSetting("MapDefault"), QStringLiteral("True"));
    QCOMPARE(settingsStore().GetSetting("ShowAnimations"), QStringLiteral("True"));
    QCOMPARE(settingsStore().GetSetting("RecordSound"), QStringLiteral("True"));
    QCOMPARE(settingsStore().GetSetting("RoundTimer"), QStringLiteral("12"));
    QVERIFY(prompts.messages.isEmpty());
}

QTEST_MAIN(TestShellDialogs)
#include "tst_shelldialogs.moc"
