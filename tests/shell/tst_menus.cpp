// The toolbar, the right-click menus with their confirmations, and a strat built end to end
// through user actions on the main window.

#include "TestFolders.h"
#include "DialogScripts.h"
#include "board/BoardEditor.h"
#include "board/BoardScene.h"
#include "board/frmLink.h"
#include "board/frmMapa.h"
#include "board/frmMov.h"
#include "board/frmTexto.h"
#include "document/StratFile.h"
#include "ScriptedPrompts.h"
#include "platform/Settings.h"
#include "shell/BoardMenus.h"
#include "shell/Toolbar.h"
#include "shell/frmOptions.h"
#include "shell/frmPrincipal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;

namespace {

// Delivers one mouse event to the board's viewport at a point given in board (twip) coordinates.
// The view's current transform turns it into viewport pixels, so the same twip point hits the same
// spot whatever the zoom or scroll. The event is sent synchronously, so its handling is over when
// this returns.
void mouse(frmMapa *b, QEvent::Type type, QPointF twips, Qt::MouseButton button, Qt::MouseButtons held,
           Qt::KeyboardModifiers mods = {})
{
    QWidget *viewport = b->view()->viewport();
    const QPointF local = b->view()->viewportTransform().map(twips);
    // The global position is mapped from the same local point, so handlers that read either
    // coordinate agree.
    QMouseEvent e(type, local, viewport->mapToGlobal(local), button, held, mods);
    QApplication::sendEvent(viewport, &e);
}
// A press followed by a release at the same point. The release reports no buttons held, as Qt
// reports it when the only pressed button goes up.
void click(frmMapa *b, QPointF twips, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
{
    mouse(b, QEvent::MouseButtonPress, twips, button, button, mods);
    mouse(b, QEvent::MouseButtonRelease, twips, button, Qt::NoButton, mods);
}

// Chooses the entry of the pop-up menu as a user would.
void choose(ScriptedPrompts &prompts, const char *entry)
{
    const QString name = QLatin1String(entry);
    // Installs a handler that the prompts call in place of showing a pop-up menu. It triggers the
    // first visible, enabled action whose object name matches and returns it, or returns nullptr
    // when none matches. linkCommandsEditTheFoundLink right-clicks again after one choose, so it
    // relies on the handler answering later menus too.
    prompts.setMenuHandler([name](QMenu &menu) -> QAction * {
        for (QAction *a : menu.actions())
            if (a->objectName() == name && a->isVisible() && a->isEnabled()) {
                a->trigger();
                return a;
            }
        return nullptr;
    });
}

// Builds a script for the movement dialog. It fills the start box, picks the speed and facing by
// index into optVel and optDirection, presses OK and reports the dialog's result. For example,
// endToEnd's movOk(0, 2) asks for speed 0 and facing 2.
std::function<int(QDialog &)> movOk(int velocity = 0, int facing = 0, const QString &start = QStringLiteral("0"))
{
    return [=](QDialog &d) {
        auto &m = static_cast<frmMov &>(d);
        m.txtIni->setText(start);
        // A speed button or the Frame4 facing group that is disabled is left as the dialog set it
        // rather than forced.
        if (m.optVel[std::size_t(velocity)]->isEnabled())
            frmMov::select(m.optVel[std::size_t(velocity)]);
        if (m.Frame4->isEnabled())
            frmMov::select(m.optDirection[std::size_t(facing)]);
        m.cmdOK->click();
        return d.result();
    };
}
// Script for the link dialog. When shown is given, it first records what the box held on opening,
// then replaces the box's text and presses OK.
std::function<int(QDialog &)> linkOk(const QString &text, QString *shown = nullptr)
{
    return [=](QDialog &d) {
        auto &l = static_cast<frmLink &>(d);
        if (shown)
            *shown = l.txtLink->text();
        l.txtLink->setText(text);
        l.cmdOK->click();
        return d.result();
    };
}

// Shows the main window with the palette and one new board; gives the board's slot.
int showWithNewBoard(frmPrincipal &w)
{
    w.state().fillPalette();
    w.show();
    // Returns NovoMapa's result, the slot number that board() takes.
    return w.NovoMapa();
}

// A team icon at (1000, 1000) whose path has one point, at (4000, 4000), placed with the mouse.
void placeWalker(ScriptedPrompts &prompts, frmPrincipal &w, frmMapa *b)
{
    // The object tool with type 1 places the icon on the left click. The right-click on the same
    // spot opens the icon's menu, where mnuMovimento arms path points.
    w.state().tool.choose(ArmedTool::Object);
    w.state().iTipoObj = 1;
    click(b, {1000, 1000});
    choose(prompts, "mnuMovimento");
    click(b, {1000, 1000}, Qt::RightButton);
    // The script is queued before the click because the movement dialog opens during that click.
    // cancelMovement then leaves path mode, so later clicks add no further points.
    prompts.addDialog(movOk());
    click(b, {4000, 4000});
    b->cancelMovement();
}
} // namespace

// Qt Test fixture: each private slot is a test, and a slot with the _data suffix supplies rows
// that its namesake runs once each. Every test builds its own frmPrincipal and ScriptedPrompts, so
// window state does not carry from test to test. The program folder in home_ and the global
// settings are shared.
class TestMenus : public QObject {
    Q_OBJECT
private slots:
    // Runs once before all tests. The folder it returns is where optionsInTheToolsMenu opens the
    // example strat.
    void initTestCase() { home_ = useStagedTestFolders(); }
    void toolbarState_data();
    void toolbarState();
    void toolbarCancelsEveryBoard();
    void removeCommands_data();
    void removeCommands();
    void textMenuOffersOnlyWhatActsOnTheText();
    void linkCommandsEditTheFoundLink();
    void optionsInTheToolsMenu();
    void closingAChangedStratAsks_data();
    void closingAChangedStratAsks();
    void textsTheFileCannotHold_data();
    void textsTheFileCannotHold();
    void textsLongerThanAStratHolds_data();
    void textsLongerThanAStratHolds();
    void endToEnd();

private:
    QDir home_; // the program folder
};

// Each of the four tools is tried with and without an open board, giving eight rows. preview says
// whether picImg should hold a picture after the click; it is false only for the text tool.
void TestMenus::toolbarState_data()
{
    QTest::addColumn<bool>("boardOpen");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<int>("armed"); // what a press on board 1 does, as the choice too
    QTest::addColumn<bool>("preview");
    for (bool open : {false, true}) {
        const char *suffix = open ? " with a board" : " without a board";
        QTest::addRow("object%s", suffix) << open << "picObj" << int(ArmedTool::Object) << true;
        QTest::addRow("marker%s", suffix) << open << "picMarker" << int(ArmedTool::Marker) << true;
        QTest::addRow("text%s", suffix) << open << "lblTexto" << int(ArmedTool::Text) << false;
        QTest::addRow("hand%s", suffix) << open << "imgMove" << int(ArmedTool::Hand) << true;
    }
}

// First sets object type 5, another tool, and path mode where a board exists. It then clicks the
// tool under test and checks that the click overwrote each of these: the chosen and armed tool,
// placing (off only for the hand), the preview and iTipoObj.
void TestMenus::toolbarState()
{
    QFETCH(bool, boardOpen);
    QFETCH(QString, tool);
    QFETCH(int, armed);
    QFETCH(bool, preview);
    ScriptedPrompts prompts;
    frmPrincipal w;
    w.state().fillPalette();
    if (boardOpen)
        w.NovoMapa();
    Toolbar *t = w.toolbar();
    // Every flag set before: the chosen tool must write them all.
    QTest::mouseClick(t->picObj[5], Qt::LeftButton);
    // The tool clicked first must differ from the one under test, so marker rows start from the
    // text tool and every other row from the marker. A stale value equal to the expected one could
    // otherwise pass unnoticed.
    QTest::mouseClick(tool == QLatin1String("picMarker") ? t->lblTexto : t->picMarker, Qt::LeftButton);
    // With no board open, 0 is passed. With board 1 open, path points are armed there, and the
    // tool click must clear them.
    w.state().tool.addMovement(boardOpen ? 1 : 0);
    // Object rows click icon 12 so that iTipoObj moves away from the 5 set above. The other tools
    // are found by object name.
    QWidget *target = tool == QLatin1String("picObj") ? t->picObj[12] : t->findChild<QWidget *>(tool);
    QTest::mouseClick(target, Qt::LeftButton);
    const ProgramState &s = w.state();
    QCOMPARE(int(s.tool.chosen()), armed);
    QCOMPARE(int(s.tool.armed(1)), armed); // no path-point mode survives
    QCOMPARE(s.tool.placing(), s.tool.chosen() != ArmedTool::Hand);
    QCOMPARE(!t->picImg->pixmap().isNull(), preview);
    if (tool == QLatin1String("picObj"))
        QCOMPARE(s.iTipoObj, 12);
    else
        QCOMPARE(s.iTipoObj, 5);
}

// Path mode armed on board 1 must be off on both open boards after a toolbar tool is clicked. A
// click on the toolbar's empty area, or on the MDI area's empty viewport, ends it too.
void TestMenus::toolbarCancelsEveryBoard()
{
    ScriptedPrompts prompts;
    frmPrincipal w;
    w.state().fillPalette();
    w.NovoMapa();
    w.NovoMapa();
    w.state().tool.addMovement(1);
    QTest::mouseClick(w.toolbar()->picMarker, Qt::LeftButton);
    QVERIFY(!w.board(1)->bMovimento() && !w.board(2)->bMovimento());
    // A click on the panel disarms placing but keeps the preview and the marker flag.
    QTest::mouseClick(w.toolbar(), Qt::LeftButton, {}, QPoint(w.toolbar()->width() - 2, 2));
    QVERIFY(!w.state().tool.placing());
    QCOMPARE(w.state().tool.chosen(), ArmedTool::Marker);
    QVERIFY(!w.toolbar()->picImg->pixmap().isNull());
    // So does a click on the empty client area.
    w.state().tool.addMovement(2);
    QTest::mouseClick(w.mdiArea()->viewport(), Qt::LeftButton, {}, QPoint(1, 1));
    QVERIFY(!w.board(2)->bMovimento());
}

// Two rows per element, for Yes and for No, each with the exact question and title that the
// confirmation must show. The texts are compared character for character, and the marker's title
// is the program name rather than a "Remove ..." title.
void TestMenus::removeCommands_data()
{
    QTest::addColumn<QString>("element"); // what is right-clicked
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("title");
    const QString obj = QStringLiteral("Are you sure you want do remove this object?");
    const QString text = QStringLiteral("Are you sure you want to remove this text?");
    const QString mov = QStringLiteral("Are you sure you want to remove this movement?");
    const QString marker = QStringLiteral("Are you sure you want to remove this marker?");
    for (bool yes : {true, false}) {
        const char *a = yes ? " yes" : " no";
        QTest::addRow("object%s", a) << "object" << "mnuApagar" << yes << obj << "Remove Object";
        QTest::addRow("text%s", a) << "text" << "mnuApagar" << yes << text << "Remove Text";
        QTest::addRow("path point%s", a) << "point" << "mnuApagaMov" << yes << mov << "Remove Movement";
        QTest::addRow("marker%s", a) << "marker" << "mnuApagar2" << yes << marker << "Quorvel";
    }
}

// Builds one of each element, right-clicks the one the row names, picks the row's remove entry and
// answers the confirmation. No must leave the document equal to the copy taken before; Yes must
// remove only that element.
void TestMenus::removeCommands()
{
    QFETCH(QString, element);
    QFETCH(QString, entry);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(QString, title);
    ScriptedPrompts prompts;
    frmPrincipal w;
    const int slot = showWithNewBoard(w);
    frmMapa *b = w.board(slot);
    ProgramState &s = w.state();
    // One object with a two-step path and an object link, one text and one marker.
    s.tool.choose(ArmedTool::Object);
    s.iTipoObj = 1;
    click(b, {1000, 1000});
    // The selection fields are set directly instead of through the object's menu, and addMovement
    // takes the board's imI() as its argument.
    s.iObjSel = 1;
    s.iTipoSel = 1;
    s.iMapaSel = static_cast<std::int16_t>(slot);
    s.tool.addMovement(b->imI());
    // Each queued movOk answers the dialog that the next click opens, so the path gets two steps,
    // at (3000, 3000) and (5000, 3000).
    prompts.addDialog(movOk());
    click(b, {3000, 3000});
    prompts.addDialog(movOk());
    click(b, {5000, 3000});
    b->cancelMovement();
    s.iPontoSel = 0;
    // The link is keyed on object 1 and point 0. After the object is removed, tLinks[1] must be
    // empty.
    b->document().AdicionaLink({s.iObjSel, s.iPontoSel}, QStringLiteral("https://example.org"));
    // The text's script is queued before the tool is chosen and the board clicked, because the
    // dialog opens on the click.
    prompts.addDialog(textOk(QStringLiteral("words")));
    s.tool.choose(ArmedTool::Text);
    click(b, {7000, 7000});
    prompts.addDialog(textOk(QStringLiteral("info")));
    s.tool.choose(ArmedTool::Marker);
    click(b, {9000, 5000});
    // A copy, not a reference, so the No rows can compare against the document as it was before
    // the right-click.
    const StratDocument before = b->model().doc;

    // Each element has its own hit point. The text is struck 30 twips inside its placement point,
    // the path point at its second step, and the marker 100 twips off its placement point.
    const QPointF at = element == QLatin1String("object") ? QPointF(1000, 1000)
                       : element == QLatin1String("text") ? QPointF(7030, 7030)
                       : element == QLatin1String("point") ? QPointF(5000, 3000)
                                                            : QPointF(9000, 4900);
    // The answer is queued before the right-click because the chosen entry asks at once.
    prompts.addAnswer(yes ? MessageAnswer::Yes : MessageAnswer::No);
    choose(prompts, entry.toLatin1().constData());
    click(b, at, Qt::RightButton);
    // Exactly one message may appear: the confirmation itself.
    QCOMPARE(prompts.messages.size(), 1);
    QCOMPARE(prompts.messages[0].text, question);
    QCOMPARE(prompts.messages[0].title, title);
    QCOMPARE(prompts.messages[0].buttons, MessageButtons::YesNo);
    QCOMPARE(prompts.messages[0].icon, MessageIcon::Question);
    const StratDocument &d = b->model().doc;
    if (!yes) {
        QCOMPARE(d, before);
        return;
    }
    if (element == QLatin1String("object")) {
        QCOMPARE(d.tObjetos[1].Tipo, DeletedObject);
        QCOMPARE(d.tLinks[1], tpLink{});
    } else if (element == QLatin1String("text")) {
        QCOMPARE(d.tTextos[1], deletedText());
        QCOMPARE(d.tLinks[1].iLObj, 1); // only the text went
    } else if (element == QLatin1String("point")) {
        // Removing the last of the two steps leaves itM at 1, both in the stored document and in
        // the playback's copy of the movement.
        QCOMPARE(d.tMovimentos[1].itM, 1);
        QCOMPARE(b->model().playback.findMovimento(1)->itM(), 1);
    } else {
        QCOMPARE(d.tMarkers[1], deletedText());
    }
    // No prompt appeared without a script prepared for it.
    QCOMPARE(prompts.unscriptedCount(), 0);
}

// A right-click on a text must show only the remove entry, while an object's menu offers more
// entries, mnuMovimento among them.
void TestMenus::textMenuOffersOnlyWhatActsOnTheText()
{
    ScriptedPrompts prompts;
    frmPrincipal w;
    w.state().fillPalette();
    const int slot = w.NovoMapa();
    frmMapa *b = w.board(slot);
    w.state().tool.choose(ArmedTool::Object);
    w.state().iTipoObj = 2;
    click(b, {1000, 1000});
    prompts.addDialog(textOk(QStringLiteral("t")));
    w.state().tool.choose(ArmedTool::Text);
    click(b, {5000, 5000});
    QStringList visible;
    // This handler only records which entries are visible on each right-click.
    prompts.setMenuHandler([&](QMenu &menu) -> QAction * {
        visible.clear();
        for (QAction *a : menu.actions())
            if (a->isVisible())
                visible << a->objectName();
        // Returning nullptr picks no entry, so nothing is triggered.
        return nullptr;
    });
    click(b, {1000, 1000}, Qt::RightButton);
    QVERIFY(visible.size() > 1 && visible.contains(QStringLiteral("mnuMovimento"))); // an object's full menu
    click(b, {5030, 5030}, Qt::RightButton);
    QCOMPARE(visible, QStringList{"mnuApagar"});
    QCOMPARE(w.state().iTipoSel, 2);
    // "Add Movement" on the object arms path points on the board that was right-clicked.
    choose(prompts, "mnuMovimento");
    click(b, {1000, 1000}, Qt::RightButton);
    QVERIFY(b->bMovimento() && w.state().tool.placing());
}

// The link entry on a path point opens the dialog empty the first time and stores the text on OK.
// A second use shows the stored link in the form the file keeps and replaces it in place rather
// than adding another. Cancel leaves it unchanged.
void TestMenus::linkCommandsEditTheFoundLink()
{
    ScriptedPrompts prompts;
    frmPrincipal w;
    const int slot = showWithNewBoard(w);
    frmMapa *b = w.board(slot);
    placeWalker(prompts, w, b);

    const QString one = QStringLiteral("https://example.org/ż") + QString(40000, u'o'); // whole in the box
    prompts.addAnswer(MessageAnswer::Yes); // kept, though the file saves 'ż' as '?'
    QString shown;
    choose(prompts, "mnuLink2");
    prompts.addDialog(linkOk(one, &shown));
    click(b, {4000, 4000}, Qt::RightButton);
    // Nothing was stored yet, so the box opened empty.
    QCOMPARE(shown, QString());
    prompts.addDialog(linkOk(QStringLiteral("https://example.org/two"), &shown));
    click(b, {4000, 4000}, Qt::RightButton);
    // The link comes back with 'ż' as '?', the form the file keeps, which the Yes queued above
    // accepted.
    QCOMPARE(shown, QString(one).replace(u'ż', u'?'));
    // Still one link: the second OK replaced the first instead of adding a second.
    QCOMPARE(b->model().doc.iLinks, 1);
    QCOMPARE(b->model().doc.tLinks[1], (tpLink{QStringLiteral("https://example.org/two"), 0, 1, 1}));
    // Cancel stores nothing.
    prompts.addDialog([](QDialog &d) {
        // The box is changed before Rejected is returned, so any storing on Cancel would show in
        // the check below.
        static_cast<frmLink &>(d).txtLink->setText(QStringLiteral("changed"));
        return int(QDialog::Rejected);
    });
    click(b, {4000, 4000}, Qt::RightButton);
    QCOMPARE(b->model().doc.tLinks[1].sLink, QStringLiteral("https://example.org/two"));
}

// mnuOptions sits in the one Tools menu. OK in the options dialog applies the new round timer and
// animation switch to the program state, and at once to the open board's playback settings, labels
// and slider range.
void TestMenus::optionsInTheToolsMenu()
{
    ScriptedPrompts prompts;
    frmPrincipal w;
    auto *tools = w.findChild<QMenu *>(QStringLiteral("mnuTools"));
    QVERIFY(tools);
    QCOMPARE(w.findChildren<QMenu *>(QStringLiteral("mnuTools")).size(), 1);
    QAction *options = w.findChild<QAction *>(QStringLiteral("mnuOptions"));
    QVERIFY(options && tools->actions().contains(options));
    // An open board takes the new round timer and effects switch at once.
    w.openNamedFile(home_.filePath(QStringLiteral("Strats/Examples/example.qvl")));
    frmMapa *b = w.board(1);
    QVERIFY(b && b->imI() == 1);
    auto label = [b](const char *name) { return b->findChild<QLabel *>(QLatin1String(name))->text(); };
    // 1:45 is the 105 seconds that the end of this test writes back to the settings store.
    QCOMPARE(label("lblRoundTime"), QStringLiteral("1:45"));
    // Opening the example shows no message.
    QVERIFY(prompts.messages.isEmpty());
    prompts.addDialog([](QDialog &d) {
        auto &o = static_cast<frmOptions &>(d);
        o.txtRoundTimer->setText(QStringLiteral("5"));
        o.chkShowAnimations->setChecked(false);
        o.cmdOK->click();
        return d.result();
    });
    options->trigger();
    QCOMPARE(prompts.dialogs.size(), 1);
    QCOMPARE(w.state().iRoundTimer, 5);
    QCOMPARE(b->model().playback.settings.iRoundTimer, 5);
    QVERIFY(!b->model().playback.settings.bShowAnimations);
    QCOMPARE(label("lblRoundTime"), QStringLiteral("0:05"));
    QCOMPARE(label("lblMaxTime"), QStringLiteral("5"));
    QCOMPARE(b->findChild<QSlider *>(QStringLiteral("Slider2"))->maximum(), 5);
    // The example strat runs longer than 5 seconds, so shortening the timer warns once.
    QCOMPARE(prompts.messageTexts(), QStringList{QStringLiteral("Your strat is now longer than the round timer.")});
    // The options change the global settings and their store, so both are put back to 105 seconds
    // with animations on for the tests that follow.
    programSettings() = ProgramSettings();
    settingsStore().SaveSetting(QStringLiteral("RoundTimer"), QStringLiteral("105"));
    settingsStore().SaveSetting(QStringLiteral("ShowAnimations"), QStringLiteral("True"));
}

// Closing a changed strat by the board's "X" or by leaving the program asks whether to save
// it; Cancel keeps everything open, Yes saves through the normal save.
void TestMenus::closingAChangedStratAsks_data()
{
    QTest::addColumn<bool>("opened");   // a strat file, or a new strat never saved
    QTest::addColumn<bool>("change");   // the user placed an icon
    QTest::addColumn<bool>("exit");     // the program is left, rather than the board's "X" clicked
    QTest::addColumn<int>("answer");    // MessageAnswer
    QTest::addColumn<bool>("stillOpen");
    QTest::addColumn<bool>("written");  // the icon reached the file
    const int yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No), cancel = int(MessageAnswer::Cancel);
    // An answer of -1 queues nothing, because an unchanged strat must close without asking.
    QTest::newRow("unchanged") << true << false << false << -1 << false << false;
    QTest::newRow("changed, no") << true << true << false << no << false << false;
    QTest::newRow("changed, cancel") << true << true << false << cancel << true << false;
    QTest::newRow("changed, yes") << true << true << false << yes << false << true;
    // A new strat has no file yet, so Yes opens a save dialog, which the queued addFile answers
    // with path.
    QTest::newRow("new strat, yes asks where") << false << true << false << yes << false << true;
    QTest::newRow("exit, cancel") << true << true << true << cancel << true << false;
    QTest::newRow("exit, yes") << true << true << true << yes << false << true;
}

void TestMenus::closingAChangedStratAsks()
{
    QFETCH(bool, opened);
    QFETCH(bool, change);
    QFETCH(bool, exit);
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plan.qvl"));
    // The example is copied into a temporary folder, so a save never touches the example itself.
    // before keeps the copy's original contents for the object count and the title.
    QVERIFY(QFile::copy(QStringLiteral(QUORVEL_PROGRAM_DIR "/Strats/Examples/example.qvl"), path));
    StratDocument before;
    QVERIFY(readStratFile(path, before).ok);

    ScriptedPrompts prompts;
    frmPrincipal w;
    w.show();
    frmMapa *b = nullptr;
    if (opened) {
        w.openNamedFile(path);
        b = w.board(1);
    } else {
        b = w.board(w.NovoMapa());
        // Only this new-strat branch queues a file answer. It is used only by the row where Yes
        // asks where to save.
        b->loadOverview(QStringLiteral("Harbor.jpg"));
        prompts.addFile(path);
    }
    // The board's MDI frame is the window that carries the modified flag.
    QMdiSubWindow *frame = w.mdiArea()->subWindowList().first();
    QVERIFY(!frame->isWindowModified());
    if (change) {
        // Choosing icon 2 and clicking the board is the one change the rows count.
        QTest::mouseClick(w.toolbar()->picObj[2], Qt::LeftButton);
        click(b, {11000, 8000});
        QVERIFY(frame->isWindowModified()); // the frame's caption carries Qt's "*"
    }
    if (answer >= 0)
        prompts.addAnswer(MessageAnswer(answer));

    // Leaving the program and the board's close label must both lead to the same question.
    if (exit)
        w.close();
    else
        QTest::mouseClick(b->findChild<QLabel *>(QStringLiteral("lblFechar")), Qt::LeftButton);

    // The question names an opened strat by its trimmed title, and a never-saved one by Strat1.
    const QString title = opened ? before.sNomeTatica.trimmed() : QStringLiteral("Strat1");
    QCOMPARE(prompts.messageTexts(), change ? QStringList{QStringLiteral("Save changes to %1?").arg(title)} : QStringList{});
    if (change)
        QCOMPARE(prompts.messages.first().buttons, MessageButtons::YesNoCancel);
    // imI() is 0 once the board has closed, so a nonzero value means it stayed open.
    QTEST(b->imI() != 0, "stillOpen");
    // A file dialog appears only for a new strat answered Yes.
    QCOMPARE(prompts.fileDialogs.size(), !opened && answer == int(MessageAnswer::Yes) ? 1 : 0);
    StratDocument after;
    QVERIFY(readStratFile(path, after).ok);
    // When Yes saved, the file holds one object more than the copy had, or exactly one for the new
    // strat. Otherwise it keeps the copy's count.
    QTEST(after.iObj == (opened ? before.iObj + 1 : 1), "written");
    QCOMPARE(prompts.unscriptedCount(), 0);
}

void TestMenus::textsTheFileCannotHold_data()
{
    QTest::addColumn<QString>("dialog"); // the title box, or the toolbar tool whose text is placed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named"); // the characters the question names
    QTest::addColumn<QString>("stored");
    QTest::newRow("title") << "title" << "Łódź 1" << "Ł ź" << "?ód? 1";
    QTest::newRow("text") << "lblTexto" << "Πάμε πάμε" << "Π ά μ ε π" << "???? ????";
    QTest::newRow("marker") << "picMarker" << "Zażółć" << "ż ł ć" << "Za?ó??";
}

// OK on a text the strat file cannot hold names the characters it would save as '?': No goes
// back to the text as typed, Yes stores it as the file will hold it.
void TestMenus::textsTheFileCannotHold()
{
    QFETCH(QString, dialog);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    QFETCH(QString, stored);
    ScriptedPrompts prompts;
    frmPrincipal w;
    frmMapa *b = w.board(showWithNewBoard(w));
    // Two answers, used in order: No to the first question, which sends the user back, then Yes to
    // the second, which keeps the '?' form.
    prompts.addAnswer(MessageAnswer::No);
    prompts.addAnswer(MessageAnswer::Yes);
    QString cameBack;
    if (dialog == "title") {
        // The title uses two input prompts. The first retypes the text and returns it; the second
        // records what the box held when the input came back after No.
        prompts.addTypedInput([&](QLineEdit &box) { retype(&box, typed); return std::optional(box.text()); });
        prompts.addTypedInput([&](QLineEdit &box) { return std::optional(cameBack = box.text()); });
        // The strip passes the mouse to the board beneath, where the title's place takes it.
        const auto *title = b->findChild<QLabel *>(QStringLiteral("lblTitulo"));
        QWidget *viewport = b->view()->viewport();
        // The title label's centre is mapped into viewport coordinates, so the double-click lands
        // on the board exactly beneath the label.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, viewport->mapFrom(b, title->mapTo(b, title->rect().center())));
    } else {
        prompts.addDialog([&](QDialog &d) {
            auto &t = static_cast<frmTexto &>(d);
            retype(t.txtTexto, typed);
            QTest::mouseClick(t.cmdOK, Qt::LeftButton);
            // Back in the box, so that typing changes the text.
            cameBack = d.result() == QDialog::Accepted || d.focusWidget() != t.txtTexto ? QString()
                                                                                         : t.txtTexto->toPlainText();
            // The second OK meets the second question, answered Yes, and closes the dialog.
            QTest::mouseClick(t.cmdOK, Qt::LeftButton);
            return d.result();
        });
        QTest::mouseClick(w.toolbar()->findChild<QWidget *>(dialog), Qt::LeftButton);
        click(b, {4000, 3000});
    }
    QCOMPARE(cameBack, typed);
    // Both questions list the same characters on a line of their own after the colon.
    QCOMPARE(prompts.messageTexts().filter(":\n" + named + "\n").size(), 2);
    const BoardDocument &doc = b->document();
    // title(), text(1) and marker(1) each lead to the stored entry, whose Texto must hold the '?'
    // form.
    QCOMPARE(dialog == "title" ? doc.title() : (dialog == "lblTexto" ? doc.text(1) : doc.marker(1))->Texto, stored);
    // Keeping the converted text marks the board as changed.
    QVERIFY(b->isWindowModified());
}

void TestMenus::textsLongerThanAStratHolds_data()
{
    QTest::addColumn<QString>("dialog"); // the toolbar tool whose text is placed, or the link
    QTest::addColumn<int>("fullTexts");  // texts (negative: links) of the most a text holds, on the board first
    QTest::addColumn<QString>("pasted"); // before "XYZ" is typed
    QTest::addColumn<QString>("said");   // empty: OK keeps the text
    // A save writes a "0" for no texts and for no markers: beside 256 full texts, a new marker
    // has the whole room, a link one byte less; beside links alone, a text one and a link two.
    const int room = int(kMaxStratTextBytes - 256 * qint64(kMaxTextBytes)) - 3;
    // over is the start of the message for the total that one byte past the room reaches, written
    // in the locale's number format.
    const QString over = QStringLiteral("would hold %1 ").arg(QLocale().toString(kMaxStratTextBytes + 1)); // the sum
    // kMaxTextBytes of 'b' plus the typed XYZ comes to three bytes past what a text holds, so OK
    // refuses it. The next row pastes three fewer and lands exactly on the limit, which its name
    // gives as 65,535 bytes.
    QTest::newRow("a text") << "lblTexto" << 0 << QString(kMaxTextBytes, u'b') << "in a text";
    QTest::newRow("a text of 65,535 bytes") << "lblTexto" << 0 << QString(kMaxTextBytes - 3, u'b') << "";
    QTest::newRow("a pasted link of 70,000") << "mnuLink2" << 0 << QString(70000, u'b') << "in a text";
    // This row expects the question that names ż ł ć, not a length message. The test's comment
    // says that question hears No and goes back to the text.
    QTest::newRow("a link the file cannot hold") << "mnuLink2" << 0 << "http://example.org/zażółć" << ":\nż ł ć\n";
    QTest::newRow("a marker at the room") << "picMarker" << 256 << QString(room, u'b') << "";
    QTest::newRow("a marker one past the room") << "picMarker" << 256 << QString(room + 1, u'b') << over;
    QTest::newRow("a link one past the room") << "mnuLink2" << 256 << QString(room, u'b') << over;
    QTest::newRow("a text one past, beside links") << "lblTexto" << -256 << QString(room, u'b') << over;
    // Two bytes under the room, plus XYZ, is one byte past it. Per the comment above, a link
    // beside links alone still fits that.
    QTest::newRow("a link at the room, beside links") << "mnuLink2" << -256 << QString(room - 2, u'b') << "";
}

// OK on a text that the strat file could not hold, or that would take the strat past what its
// texts hold in all, or asks about characters the file cannot hold (and hears No), says so and
// goes back to the text; what is kept is always saved, and opens.
void TestMenus::textsLongerThanAStratHolds()
{
    // Fills the board as the row asks, then pastes and types into the dialog and presses OK. After
    // a refusal it retypes 'kept' and presses OK again, and finally checks that the result writes
    // and reads back.
    QFETCH(QString, dialog);
    QFETCH(int, fullTexts);
    QFETCH(QString, pasted);
    ScriptedPrompts prompts;
    frmPrincipal w;
    frmMapa *b = w.board(showWithNewBoard(w));
    const bool link = dialog == "mnuLink2";
    // A link needs the walker's path point, so link rows and rows that fill the board with links
    // place it first.
    if (link || fullTexts < 0)
        placeWalker(prompts, w, b);
    // A positive count places that many full texts at one spot; a negative count adds that many
    // full links on {1, 0}.
    for (int i = 0; i < std::abs(fullTexts); ++i)
        fullTexts > 0 ? void(b->document().placeText({9000, 500}, QString(kMaxTextBytes, u'a')))
                      : b->document().AdicionaLink({1, 0}, QString(kMaxTextBytes, u'a'));
    bool cameBack = false;
    prompts.addDialog([&](QDialog &d) {
        QWidget *box = link ? static_cast<QWidget *>(d.findChild<QLineEdit *>()) : d.findChild<QPlainTextEdit *>();
        // The text goes in by Ctrl+V, so the box's paste handling is part of what is tested, and
        // XYZ is then typed after it.
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("XYZ"));
        auto *ok = d.findChild<QPushButton *>(QStringLiteral("cmdOK"));
        QTest::mouseClick(ok, Qt::LeftButton);
        // cameBack is true only when the first OK left the dialog open and put focus back in the
        // box.
        cameBack = d.result() != QDialog::Accepted && d.focusWidget() == box;
        if (cameBack)
            retype(box, QStringLiteral("kept"));
        // After a refusal the box holds 'kept', which fits, so this OK closes the dialog.
        QTest::mouseClick(ok, Qt::LeftButton);
        return d.result();
    });
    if (link) {
        choose(prompts, "mnuLink2");
        click(b, {4000, 4000}, Qt::RightButton);
    } else {
        QTest::mouseClick(w.toolbar()->findChild<QWidget *>(dialog), Qt::LeftButton);
        click(b, {4000, 3000});
    }
    QFETCH(QString, said);
    QCOMPARE(cameBack, !said.isEmpty());
    // With said empty, filter matches every message, so the expected count of 0 means no message
    // was shown at all.
    QCOMPARE(prompts.messageTexts().filter(said).size(), int(!said.isEmpty()));
    const StratDocument &doc = b->model().doc;
    // The newest link, text or marker holds the accepted paste plus XYZ, or 'kept' after a
    // refusal.
    QCOMPARE(link ? doc.tLinks.back().sLink : (dialog == "lblTexto" ? doc.tTextos : doc.tMarkers).back().Texto,
             said.isEmpty() ? pasted + QStringLiteral("XYZ") : QStringLiteral("kept"));
    if (dialog == "picMarker") {
        // A changed text has the room of the text it replaces: the whole room beside the texts.
        const QString longer(int(kMaxStratTextBytes - 256 * qint64(kMaxTextBytes)), u'c');
        prompts.addDialog([&](QDialog &d) {
            retype(d.findChild<QPlainTextEdit *>(), longer);
            QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("cmdOK")), Qt::LeftButton);
            return d.result();
        });
        // The marker is found through its scene item. A click, then a double-click and a release
        // on its centre, opens its edit dialog.
        const QPointF at = b->scene()->imgMarker[doc.iMkr]->sceneBoundingRect().center();
        click(b, at);
        mouse(b, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(b, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(doc.tMarkers.back().Texto, longer);
    }
    QString error;
    StratDocument back;
    // Whatever the test kept is written with all sections and read back. A failure prints
    // writeStrat's error.
    QVERIFY2(readStrat(writeStrat(b->document().prepareSave(), StratSections::All, &error), back), qPrintable(error));
}

// Builds a strat only through toolbar clicks, menus, dialogs and the title. It saves through
// mnuSalvar and then checks the fields read back from the file.
void TestMenus::endToEnd()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    frmPrincipal w;
    w.state().fillPalette();
    w.resize(1100, 820);
    w.show();
    const int slot = w.NovoMapa();
    frmMapa *b = w.board(slot);
    b->loadOverview(QStringLiteral("Harbor.jpg"));
    b->document().setOverview(QStringLiteral("Harbor.jpg"));
    Toolbar *t = w.toolbar();

    // A team icon running two legs, a flash grenade thrown, the bomb, a text and a marker.
    QTest::mouseClick(t->picObj[1], Qt::LeftButton);
    click(b, {2175, 6175});
    choose(prompts, "mnuMovimento");
    click(b, {2100, 6100}, Qt::RightButton);
    prompts.addDialog(movOk(0, 2));
    click(b, {5000, 6000});
    click(b, {6500, 4500}, Qt::LeftButton, Qt::ControlModifier); // continues with the last values
    b->cancelMovement();

    QTest::mouseClick(t->picObj[11], Qt::LeftButton);
    click(b, {2075, 7075});
    choose(prompts, "mnuMovimento");
    click(b, {2075, 7075}, Qt::RightButton);
    prompts.addDialog(movOk(2, 0, QStringLiteral("315")));
    click(b, {6000, 3000});
    // Escape on the view ends the grenade's path mode, this time by keyboard.
    QTest::keyClick(b->view(), Qt::Key_Escape);

    QTest::mouseClick(t->picObj[13], Qt::LeftButton);
    click(b, {8075, 2075});
    QTest::mouseClick(t->lblTexto, Qt::LeftButton);
    prompts.addDialog(textOk(QStringLiteral("Rush B")));
    click(b, {4000, 1000});
    QTest::mouseClick(t->picMarker, Qt::LeftButton);
    prompts.addDialog(textOk(QStringLiteral("Wait for flash")));
    click(b, {9080, 6275});
    // The queued input answers the title box that lblTitulo_DblClick opens.
    prompts.addInput(QStringLiteral("Fast B"));
    b->editor().lblTitulo_DblClick();
    QCOMPARE(prompts.unscriptedCount(), 0);

    const QString path = dir.filePath(QStringLiteral("built.qvl"));
    prompts.addFile(path);
    // This strat was never saved, so mnuSalvar asks where to save, and the queued addFile answers
    // with path.
    w.findChild<QAction *>(QStringLiteral("mnuSalvar"))->trigger();
    StratDocument d;
    QVERIFY(readStratFile(path, d).ok);

    QCOMPARE(d.sNomeTatica.trimmed(), QStringLiteral("Fast B"));
    QCOMPARE(d.sOverview.trimmed(), QStringLiteral("Harbor.jpg"));
    QCOMPARE(d.iObj, 3);
    QCOMPARE(d.tObjetos[1], (tpObjeto{1, 2000, 6000}));
    QCOMPARE(d.tObjetos[2], (tpObjeto{11, 2000, 7000}));
    QCOMPARE(d.tObjetos[3], (tpObjeto{13, 8000, 2000}));
    QCOMPARE(d.iTxt, 1);
    QCOMPARE(d.tTextos[1], (tpTexto{4000, 1000, QStringLiteral("Rush B")}));
    QCOMPARE(d.iMkr, 1);
    QCOMPARE(d.tMarkers[1], (tpTexto{9000, 6000, QStringLiteral("Wait for flash")}));
    // Three movements, one per object. The bomb's has one step at its own position, although no
    // path was drawn for it.
    QCOMPARE(d.iMovs, 3);
    QCOMPARE(d.iCores, 3);
    // lCorMov starts with 0 and then takes the program's first three colours in movement order.
    QCOMPARE(d.lCorMov, (std::vector<std::int32_t>{0, w.state().lCores[0], w.state().lCores[1], w.state().lCores[2]}));
    QCOMPARE(d.tMovimentos[1].iObj, 1);
    QCOMPARE(d.tMovimentos[1].itM, 2);
    QCOMPARE(d.tMovimentos[1].Passos.at(1), (tpPasso{0, 4825, 5825, 8.0f, 0, 2}));
    // The second leg repeats the first's values, as Ctrl+click continues with them; only the point
    // differs.
    QCOMPARE(d.tMovimentos[1].Passos.at(2), (tpPasso{0, 6325, 4325, 8.0f, 0, 2}));
    QCOMPARE(d.tMovimentos[2].iObj, 2);
    // The grenade's start box took 315, and speed index 2 is stored here as 20.0f, where index 0
    // gave 8.0f.
    QCOMPARE(d.tMovimentos[2].Passos.at(1), (tpPasso{315, 5925, 2925, 20.0f, 0, 0}));
    QCOMPARE(d.tMovimentos[3].iObj, 3);
    QCOMPARE(d.tMovimentos[3].Passos.at(1), (tpPasso{189, 8000, 2000, 20.0f, 0, -1}));
    QCOMPARE(prompts.unscriptedCount(), 0);

    // A picture of the strat for the record.
    const QString shot = qEnvironmentVariable("QUORVEL_SHOT");
    if (!shot.isEmpty()) {
        w.mdiArea()->activeSubWindow()->move(0, 0);
        QCoreApplication::processEvents(); // let the layouts follow the new texts
        // The window picture goes to the QUORVEL_SHOT path, and a copy of the saved strat goes
        // beside it with .qvl added to the name.
        w.grab().save(shot);
        QFile::copy(path, shot + QStringLiteral(".qvl"));
    }
}

// QTEST_MAIN supplies main, which creates the application object that the widgets need and runs
// each test slot.
QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
