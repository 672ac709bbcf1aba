// Converting strats of the older format: read into a board, saved in the current format under
// the chosen name, the board closed afterwards.
#include "TestFolders.h"
#include "StratSamples.h"
#include "TestHost.h"
#include "board/BoardScene.h"
#include "board/frmMapa.h"
#include "document/StratFile.h"
#include "ScriptedPrompts.h"
#include "board/ProgramState.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorvel;
using samples::movement;

namespace {

// The exact text of the message a successful conversion shows; each success case expects it as the
// only message.
const QString kConverted = QStringLiteral("Your old .qvl has been converted to the updated format.");


// One soldier with a three-step path, in the older format.
StratDocument oldStrat()
{
    // Two objects, one text and one path of three steps for object 1, with one path colour and no
    // links; the arrays keep an unused record at index 0, so each count equals the last index.
    StratDocument d;
    d.sOverview = QStringLiteral("Harbor.jpg");
    d.sNomeTatica = QStringLiteral("Old rush");
    d.iObj = 2;
    d.tObjetos = {{}, {3, 1000, 1200}, {12, 3000, 3000}};
    d.iTxt = 1;
    d.tTextos = {{}, {400, 500, QStringLiteral("go A")}};
    d.iMovs = 1;
    // All three steps have zero in their last two fields, so after conversion they should come
    // back unchanged.
    d.tMovimentos = {{}, movement(1, {{10, 2000, 1200, 8, 0, 0}, {0, 2000, 2500, 3, 0, 0}, {63, 4000, 2500, 8, 0, 0}})};
    d.iCores = 1;
    d.lCorMov = {0, 255};
    d.iLinks = 0;
    d.tLinks = {{}};
    return d;
}

// The same strat with the save placeholders added, so that writeStrat can write it as a file that
// is already in the current format.
StratDocument currentStrat()
{
    StratDocument d = oldStrat();
    makeSavePlaceholders(d);
    return d;
}

// Writes the bytes and returns the file's path, stopping the whole run if the file cannot be
// written in full. An empty array still creates an empty file, which the "empty file" case needs.
QString writeBytes(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Prompts that let the test look at the board while the save dialog shows; the dialog is
// cancelled.
class PeekPrompts final : public Prompts {
public:
    // Installed for this object's lifetime and removed in the destructor, so a later test's
    // prompts are not shadowed.
    PeekPrompts() { Prompts::install(this); }
    ~PeekPrompts() override { Prompts::install(nullptr); }
    // Runs inside saveFile, while the board is still open behind the save dialog, so the test can
    // read the scene at that moment.
    std::function<void()> onSave;
    int saves = 0;
    QStringList texts;
    // Each message is recorded and answered with Cancel.
    MessageAnswer message(QWidget *, const QString &text, const QString &, MessageIcon, MessageButtons) override
    {
        texts << text;
        return MessageAnswer::Cancel;
    }
    std::optional<QString> input(QWidget *, const QString &, const QString &, const QString &, int) override
    {
        return {};
    }
    QString openFile(const FileDialogRequest &) override { return {}; }
    // Counts each save dialog, lets onSave look at the board, then returns an empty name as a
    // cancelled dialog, so nothing is written.
    QString saveFile(const FileDialogRequest &) override
    {
        ++saves;
        if (onSave)
            onSave();
        return {};
    }
    int exec(QDialog &) override { return 0; }
};

// A fresh board taken for a conversion, as the Tools menu takes one.
struct Converting {
    ProgramState state;
    TestHost host;
    // Declared after state and host, so both exist before the board is built with them.
    frmMapa board{state, host};
    Converting()
    {
        // The palette is filled before Form_Load, and slot 1 is taken as the Tools menu takes one.
        // imI() going back to 0 later shows the board was closed.
        state.fillPalette();
        board.Form_Load();
        board.setImI(1);
    }
    // Reads the older file, asks for a name through the save dialog, saves, and closes the board.
    void convert(const QString &old) { board.OldAbreTatica(old); }
};

} // namespace

class TestConvert : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void convertsStepsAndSaves_data();
    void convertsStepsAndSaves();
    void boardWithoutMovements();
    void oldPathOffsets();
    void failures_data();
    void failures();

private:
    // Both folders last for the whole run; XDG_CONFIG_HOME points at config_, so settings written
    // during the tests land there.
    QTemporaryDir config_;
    QTemporaryDir dir_;
};

void TestConvert::initTestCase()
{
    qputenv("QUORVEL_HOME", testProgramFolder());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
}

void TestConvert::convertsStepsAndSaves_data()
{
    QTest::addColumn<StratDocument>("source");
    QTest::newRow("a soldier's path") << oldStrat();
    // Texts of 16 MiB, which the save follows with the "0" it writes for no markers.
    StratDocument full = oldStrat();
    // Adds texts of at most kMaxTextBytes characters each until (1 << 24) - 4 = 16777212
    // characters are placed; the last text takes what is left. ++iTxt keeps the count in step and
    // gives each text its own index as its Y.
    for (qint64 left = (1 << 24) - 4; left > 0; left -= kMaxTextBytes)
        full.tTextos.push_back({500, float(++full.iTxt), QString(std::min<qint64>(left, kMaxTextBytes), u't')});
    QTest::newRow("texts of 16 MiB") << full;
}

void TestConvert::convertsStepsAndSaves()
{
    ScriptedPrompts prompts;
    Converting w;
    QFETCH(StratDocument, source);
    const QString old = writeBytes(dir_, QStringLiteral("old.qvl"), samples::oldFormatBytes(source));
    const QString target = dir_.filePath(QStringLiteral("new"));
    // The save dialog answers with a name that has no extension; the file is read back from that
    // name plus ".qvl".
    prompts.addFile(target);
    w.convert(old);
    QCOMPARE(prompts.messageTexts(), QStringList{kConverted});

    StratDocument back;
    const StratReadResult r = readStratFile(target + QStringLiteral(".qvl"), back);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The converted file has a markers section holding a single deleted placeholder.
    QVERIFY(r.hadMarkers);
    QCOMPARE(back.iMkr, 1); // only the placeholder
    QVERIFY(isDeletedText(back.tMarkers[1]));
    QCOMPARE(back.iMovs, 1);
    const tpMovimento &m = back.tMovimentos[1];
    QCOMPARE(m.itM, 3);
    // Step 0 stays empty and steps 1 to 3 keep their wait, position and speed, with the last two
    // fields set to zero.
    QCOMPARE(m.Passos.lowerBound, 0);
    QCOMPARE(m.Passos.upperBound(), 3);
    QCOMPARE(m.Passos.at(0), tpPasso{});
    for (int p = 1; p <= 3; ++p) {
        const tpPasso &was = source.tMovimentos[1].Passos.at(p);
        QCOMPARE(m.Passos.at(p), (tpPasso{was.iIni, was.X, was.Y, was.sVel, 0, 0}));
    }
    QCOMPARE(back.tObjetos, source.tObjetos);
    QCOMPARE(back.tTextos, source.tTextos);
    QCOMPARE(back.sNomeTatica.trimmed(), QStringLiteral("Old rush"));
    // After a successful save the board is closed.
    QCOMPARE(w.board.imI(), 0);
}

void TestConvert::boardWithoutMovements()
{
    ScriptedPrompts prompts;
    Converting w;
    StratDocument source = oldStrat();
    source.iMovs = 0;
    source.tMovimentos = {{}};
    source.iCores = 0;
    source.lCorMov = {0};
    // The source has no movements, only the placeholder that makeSavePlaceholders adds; the
    // converted file must still hold exactly that placeholder.
    makeSavePlaceholders(source); // the placeholder movement an older save wrote
    const QString old = writeBytes(dir_, QStringLiteral("nomoves-old.qvl"), samples::oldFormatBytes(source));
    // This name already ends in ".qvl", so the file is read back from it as it stands.
    const QString target = dir_.filePath(QStringLiteral("nomoves-new.qvl"));
    prompts.addFile(target);
    w.convert(old);
    StratDocument back;
    QVERIFY(readStratFile(target, back).ok);
    QVERIFY(isMovementsPlaceholder(back));
    QCOMPARE(prompts.messageTexts(), QStringList{kConverted});
}

void TestConvert::oldPathOffsets()
{
    // The board behind the save dialog draws the path as the older release did, whatever the
    // object's type; cancelling the dialog writes nothing, says nothing and closes the board.
    PeekPrompts prompts;
    Converting w;
    const QString old = writeBytes(dir_, QStringLiteral("offsets-old.qvl"), samples::oldFormatBytes(oldStrat()));
    frmMapa *b = &w.board;
    QList<QPointF> points;
    QList<QLineF> lines;
    // Records each path point's position and line at the moment the save dialog would show.
    prompts.onSave = [&] {
        const BoardScene &scene = *b->scene();
        for (std::size_t n = 1; n < scene.picM.size(); ++n) {
            points << scene.picM[n]->pos();
            lines << scene.linha[n]->line();
        }
    };
    b->OldAbreTatica(old);
    // Points are drawn 25 twips past their step's position, e.g. step 1 at (2000, 1200) gives
    // (2025, 1225). Lines run between places 75 twips past, from the object at (1000, 1200) to
    // (1075, 1275) and then from step to step.
    QCOMPARE(points, (QList<QPointF>{{2025, 1225}, {2025, 2525}, {4025, 2525}}));
    QCOMPARE(lines, (QList<QLineF>{{1075, 1275, 2075, 1275}, {2075, 1275, 2075, 2575}, {2075, 2575, 4075, 2575}}));
    // One save dialog, cancelled: no message, and the board is still closed.
    QCOMPARE(prompts.saves, 1);
    QVERIFY(prompts.texts.isEmpty());
    QCOMPARE(b->imI(), 0);
}

void TestConvert::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("overviewAnswer");
    QTest::addColumn<QStringList>("messages");

    const QByteArray good = samples::oldFormatBytes(oldStrat());
    // The older file with its last 30 bytes cut off.
    QTest::newRow("cut short") << good.left(good.size() - 30) << QString()
                               << QStringList{QStringLiteral("An error has occured.")};
    QTest::newRow("empty file") << QByteArray() << QString() << QStringList{QStringLiteral("An error has occured.")};
    QTest::newRow("garbage") << QByteArray(300, '\xff') << QString() << QStringList{QStringLiteral("An error has occured.")};
    // A file written in the current format must be refused, not converted.
    QTest::newRow("already the current format")
        << writeStrat(currentStrat()) << QString() << QStringList{QStringLiteral("An error has occured.")};
    StratDocument example = samples::largeStrat(7, 24, 3, 2); // 7 icons, 24 markers, 3 paths of 2 steps
    for (tpMovimento &m : example.tMovimentos)
        for (tpPasso &step : m.Passos.items)
            step.sDir = 0; // the older layout then reads all but the markers
    QTest::newRow("already the current format, read in part by the older layout")
        << writeStrat(example) << QString() << QStringList{QStringLiteral("An error has occured.")};

    // An overview image that cannot be found; picking a new one is cancelled, so two messages
    // follow.
    StratDocument missing = oldStrat();
    missing.sOverview = QStringLiteral("Nowhere.jpg");
    QTest::newRow("missing overview, cancelled")
        << samples::oldFormatBytes(missing) << QString()
        << QStringList{QStringLiteral("Nowhere.jpg could not be found. Please select a new overview image."),
                       QStringLiteral("Cannot open the strat file without a map overview.")};
}

void TestConvert::failures()
{
    QFETCH(QByteArray, bytes);
    ScriptedPrompts prompts;
    Converting w;
    const QString old = writeBytes(dir_, QStringLiteral("bad.qvl"), bytes);
    w.convert(old);
    QTEST(prompts.messageTexts(), "messages");
    // Each generic error carries details that start with "bad.qvl: " and are longer than those 9
    // characters.
    for (const ShownMessage &m : prompts.messages)
        if (m.text == QLatin1String("An error has occured."))
            QVERIFY2(m.details.startsWith(QStringLiteral("bad.qvl: ")) && m.details.size() > 9, qPrintable(m.details));
    // A strat that needs no converting says so, and where it opens.
    if (QByteArray(QTest::currentDataTag()).startsWith("already the current format"))
        QCOMPARE(prompts.messages.first().details,
                 QStringLiteral("bad.qvl: this strat is already in the current format; open it with Strat > Open."));
    // No failing case reaches the save dialog.
    QVERIFY(prompts.fileDialogs.isEmpty()); // no save dialog
    QCOMPARE(w.board.imI(), 0);       // no half-filled board left open
}

QTEST_MAIN(TestConvert)
#include "tst_convert.moc"
