// The recording panel driving a board: real clicks on REC, STOP, SAVE and CANCEL, the board's
// playback clock stepped by hand, and the files and video that result.
#include "DialogScripts.h"
#include "TestTools.h"
#include "TestFolders.h"
#include "StratSamples.h"
#include "TestHost.h"
#include "board/ProgramState.h"
#include "board/frmMapa.h"
#include "document/StratFile.h"
#include "export/Narration.h"
#include "export/RecordingPanel.h"
#include "export/VideoEncodeJob.h"
#include "export/VideoFiles.h"
#include "export/VideoRecorder.h"
#include "export/frmCodec.h"
#include "ScriptedPrompts.h"
#include "playback/PlaybackController.h"
#include "platform/Settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

#include <sys/stat.h>

using namespace quorvel;

namespace {

// Stands in for the microphone: nothing is captured from hardware, and the tests push sound into
// the recorder by hand through feed().
class FedSource : public SoundSource {
public:
    // Decides whether start() succeeds; the "nosound" row clears it to reach the recorder's error
    // path.
    bool openable = true;
    bool running = false;
    // Ignores the requested format; on failure it writes the same text that the "nosound" row
    // expects after the recorder's own prefix, and running follows the outcome.
    bool start(const PcmFormat &, QString *error) override
    {
        if (!openable)
            *error = QStringLiteral("No sound input was found.");
        running = openable;
        return openable;
    }
    void stop() override { running = false; }
    // Emits ms worth of bytes at 176400 bytes per second, which is 44100 Hz, two channels and
    // 16-bit samples, the layout ffmpeg is asked for in recordAndSave; 16 ms gives 16 * 176400 /
    // 1000 = 2822 bytes, and nothing is sent while stopped.
    void feed(int ms)
    {
        if (running)
            emit samples(QByteArray(ms * 176400 / 1000, '\x10'));
    }
};

// A soldier walking east for two seconds, in a board inside its sub-window, with the panel
// above it as the main window has it.
struct Rig {
    // Holds the strat file written in the constructor; it is removed when the Rig goes.
    QTemporaryDir dir;
    ProgramState state;
    TestHost host;
    QWidget window;
    // Created without a parent; the layout reparents it to window in the constructor, so window
    // deletes it.
    QMdiArea *area = new QMdiArea;
    // The board becomes the sub-window's child through addSubWindow below and is deleted with the
    // area.
    frmMapa *board = new frmMapa(state, host);
    // Kept in a unique_ptr so endsWhereverItIsLeft can destroy the recorder mid-recording with
    // owned.reset(); after that the test touches only pb() and the work folder.
    std::unique_ptr<VideoRecorder> owned = std::make_unique<VideoRecorder>(&window);
    // recorder and panel are references taken once from owned, so they are declared after it and
    // initialised in that order.
    VideoRecorder &recorder = *owned;
    RecordingPanel &panel = *recorder.panel();
    FedSource sound;
    Rig()
    {
        // The palette is filled before any board is made from this state.
        state.fillPalette();
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&panel);
        layout->addWidget(area, 1);
        window.resize(1000, 900);
        StratDocument d;
        d.sOverview = QStringLiteral("Harbor.jpg");
        d.sNomeTatica = QStringLiteral("Rush");
        d.iObj = 1;
        // Object 1 and move 1 sit at index 1; index 0 is an empty placeholder entry.
        d.tObjetos = {{}, {1, 1000, 1000}};
        d.iMovs = 1;
        d.tMovimentos = {{}, samples::movement(1, {{0, 1000 + 8 * 126, 1000, 8, 0, 2}})};
        makeSavePlaceholders(d);
        // The strat is written to a real file so AbreTatica loads it the same way it loads a
        // user's file.
        const QString path = dir.filePath(QStringLiteral("rush.qvl"));
        writeStratFile(path, d);
        area->addSubWindow(board);
        // The window is shown before Form_Load so the board lays itself out in a visible
        // sub-window.
        window.show();
        board->Form_Load();
        board->setImI(1);
        board->AbreTatica(path);
        board->parentWidget()->show();
        // The fake source is installed before open() so any recording made with narration reads
        // from FedSource.
        recorder.setSoundSource(&sound);
        recorder.open(board);
    }
    PlaybackController &pb() { return board->controller(); }
    // A real mouse click, so buttons react only when enabled and visible, as they would for a
    // user.
    void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Plays until the recording has ended by itself (bounded).
    int playToEnd(int speed = 1)
    {
        // Each tick advances the board's clock once and feeds 16 ms of sound; the 2000-tick limit
        // stops a recording that never ends from hanging the test.
        int ticks = 0;
        while (recorder.state() == VideoRecorder::State::Recording && ticks < 2000) {
            pb().tick();
            sound.feed(16);
            ++ticks;
        }
        // Returns the tick count scaled by speed.
        return ticks * speed;
    }
    // Lists only the .bmp pictures, sorted by name; recordAndSave relies on that order when it
    // compares last() with frameFileName(pictures).
    QStringList frames() const { return QDir(videoWorkFolder()).entryList({"*.bmp"}, QDir::Files, QDir::Name); }
};

// Runs ffprobe on one stream with frame counting on and prints bare values; newlines become
// spaces, so a video stream reads as, for example, "mjpeg 63/8 24".
QString probe(const QString &file, const QString &entries, const QString &stream = QStringLiteral("v:0"))
{
    return runTool("ffprobe", {"-v", "error", "-count_frames", "-select_streams", stream, "-show_entries", entries,
                               "-of", "default=nw=1:nk=1", file})
        .text()
        .replace(u'\n', u' ');
}

} // namespace

// Each test builds its own Rig, so no board, recorder or work-folder state is carried over from an
// earlier test.
class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void recordAndSave_data();
    void recordAndSave();
    void stepsThatLoseNothing_data();
    void stepsThatLoseNothing();
    void hostileWorkFolder();
    void endsWhereverItIsLeft_data();
    void endsWhereverItIsLeft();
    void stripIsRedrawnAfterRecording();
    void exitLeavesNothing_data();
    void exitLeavesNothing();
};

// Every test reads its results back through ffprobe, so the whole case is skipped when it is not
// on the PATH.
void TestRecording::initTestCase()
{
    // The staged folders are set up before any Rig asks for videoWorkFolder().
    useStagedTestFolders();
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        QSKIP("ffprobe is needed");
}

void TestRecording::recordAndSave_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<bool>("sound");
    QTest::addColumn<int>("seekTo"); // a second the board is placed at before REC
    QTest::addColumn<QString>("format"); // the chosen file's; the converter makes all but AVI
    // Speeds 1, 3 and 5, with and without narration, a start after a seek, and both container
    // kinds.
    QTest::newRow("speed 1") << 1 << false << 0 << "avi";
    QTest::newRow("speed 5") << 5 << false << 0 << "avi";
    QTest::newRow("speed 1, narration") << 1 << true << 0 << "avi";
    QTest::newRow("speed 3, narration") << 3 << true << 0 << "avi";
    QTest::newRow("speed 5, narration") << 5 << true << 0 << "avi";
    QTest::newRow("after a seek") << 1 << false << 2 << "avi";
    QTest::newRow("MP4") << 1 << false << 0 << "mp4";
    QTest::newRow("MP4, narration") << 3 << true << 0 << "mp4";
}

void TestRecording::recordAndSave()
{
    QFETCH(int, speed);
    QFETCH(bool, sound);
    QFETCH(int, seekTo);
    QFETCH(QString, format);
    // The strat's length is 3 seconds: it ends at frame 189, with pictures of frames 1, 9, ...,
    // 185 at speed 1 and the same number at any speed.
    const int pictures = 24;
    // The ScriptedPrompts object that follows supplies the save-file and codec answers in the
    // order the recorder asks for them.
    Rig rig;
    ScriptedPrompts prompts;
    // Speed is set before any seek and before REC, so the recorder sees the user's speed when it
    // starts.
    rig.pb().setSpeed(speed);
    if (seekTo > 0) {
        rig.pb().seek(seekTo);
        QVERIFY(rig.board->model().playback.lFrameAtual() > 0);
    }
    // The box is toggled only when it differs from the row, because each click flips it.
    if (sound != rig.panel.chkSound->isChecked())
        rig.click(rig.panel.chkSound);
    // Before REC, only REC is available; SAVE has nothing to save yet.
    QVERIFY(rig.panel.cmdRec->isEnabled() && !rig.panel.cmdSave->isEnabled());

    rig.click(rig.panel.cmdRec);
    QCOMPARE(rig.recorder.state(), VideoRecorder::State::Recording);
    QCOMPARE(rig.panel.cmdRec->text(), QStringLiteral("STOP"));
    QVERIFY(!rig.panel.chkSound->isEnabled()); // read once, locked while recording
    QVERIFY(!rig.panel.cmdSave->isEnabled());
    QVERIFY(rig.board->controller().recording());
    QCOMPARE(rig.board->height(), 600); // the recording layout: the overview only
    QVERIFY(rig.board->findChild<QWidget *>("picHide")->isVisible());
    // The speed marks "1x" to "5x" go and come back with their slider.
    auto marks = [&] {
        QStringList shown;
        // The speed marks are the labels Label3 to Label7; a missing or hidden label is left out.
        for (int i = 3; i <= 7; ++i)
            if (auto *mark = rig.board->findChild<QLabel *>(QStringLiteral("Label%1").arg(i)); mark && mark->isVisible())
                shown << mark->text();
        return shown;
    };
    QCOMPARE(marks(), QStringList());

    // With narration the board plays at 1x, so the sound fed per tick matches the pictures.
    QCOMPARE(rig.pb().speed(), sound ? 1 : speed);
    // A seek to second 2 still gives 24 pictures, which matches the three-second length, so the
    // run starts from the beginning rather than from the seek.
    rig.playToEnd(speed);
    QCOMPARE(rig.recorder.state(), VideoRecorder::State::Recorded);
    QCOMPARE(rig.pb().speed(), speed); // the user's speed is back
    // 24 = (185 - 1) / 8 + 1: one picture every 8 frames from frame 1 to frame 185.
    QCOMPARE(rig.recorder.capturedFrames(), pictures);
    QCOMPARE(rig.frames().size(), pictures);
    QCOMPARE(rig.frames().last(), frameFileName(pictures));
    QVERIFY(!rig.board->controller().recording());
    QVERIFY(rig.board->height() > 600);
    QCOMPARE(marks(), (QStringList{"1x", "2x", "3x", "4x", "5x"}));
    // The board is stopped once the recording has ended by itself.
    QCOMPARE(rig.pb().running(), false);
    QVERIFY(rig.panel.cmdSave->isEnabled() && !rig.panel.cmdRec->isEnabled());

    const QString target = rig.dir.filePath(QStringLiteral("rush"));
    prompts.addFile(format == QLatin1String("avi") ? target : target + u'.' + format, 0); // the AVI filter gives ".avi"
    prompts.addDialog([](QDialog &d) {
        auto &codec = static_cast<frmCodec &>(d);
        return codec.cboCompressor->currentData().toString() == QLatin1String("mjpeg") ? int(QDialog::Accepted)
                                                                                       : int(QDialog::Rejected);
    });
    // Another board beside the recorded one: saving leaves the recorded one active.
    auto *other = new frmMapa(rig.state, rig.host);
    rig.area->addSubWindow(other);
    other->Form_Load();
    other->parentWidget()->show();
    auto *recorded = qobject_cast<QMdiSubWindow *>(rig.board->parentWidget());
    rig.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&rig.window));
    rig.area->setActiveSubWindow(recorded);
    QSignalSpy states(&rig.recorder, &VideoRecorder::stateChanged);
    rig.click(rig.panel.cmdSave);
    QCOMPARE(rig.recorder.state(), VideoRecorder::State::Saving);
    QVERIFY(rig.panel.cmdCancel->isEnabled()); // a save can be stopped
    // Encoding runs off the test's thread, so the test polls for up to 60 s until the recorder
    // closes.
    QTRY_COMPARE_WITH_TIMEOUT(rig.recorder.state(), VideoRecorder::State::Closed, 60000);
    QCOMPARE(prompts.messageTexts(), QStringList());
    const QString saved = target + u'.' + format;
    // Both containers carry 63/8 pictures a second, that is 63 board frames a second with one
    // picture every 8, and the 24 pictures each become exactly one video frame.
    QCOMPARE(probe(saved, "stream=codec_name,r_frame_rate,nb_read_frames"),
             QStringLiteral("%1 63/8 %2").arg(format == QLatin1String("avi") ? "mjpeg" : "h264").arg(pictures));
    // An audio stream exists exactly when narration was on.
    QCOMPARE(probe(saved, "stream=codec_name", "a").isEmpty(), !sound);
    if (sound) {
        // 24 * 8 / 63 is about 3.05 s; the decoded PCM byte count divided by 176400 gives the
        // audio length, and the two must agree within 0.2 s.
        const double video = pictures * 8 / 63.0;
        const double audio = runTool("ffmpeg", {"-v", "error", "-i", saved, "-map", "0:a:0", "-f", "s16le", "-ac", "2",
                                                "-ar", "44100", "-"}).out.size() / 176400.0;
        QVERIFY2(qAbs(audio - video) < 0.2, qPrintable(QStringLiteral("audio %1 s, video %2 s").arg(audio).arg(video)));
    }
    // A finished save removes the pictures and hides the panel.
    QCOMPARE(rig.frames(), QStringList());
    QVERIFY(!rig.panel.isVisible());
    QCOMPARE(rig.area->activeSubWindow(), recorded);
}

void TestRecording::stepsThatLoseNothing_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("state");
    // The third column is the state expected at the end; only a cancel during recording discards
    // everything and closes.
    QTest::newRow("save dialog cancelled") << "nofile" << "" << int(VideoRecorder::State::Recorded);
    QTest::newRow("codec choice cancelled") << "nocodec" << "No codec was chosen: the video was not saved."
                                            << int(VideoRecorder::State::Recorded);
    QTest::newRow("nothing recorded") << "empty" << "Nothing was recorded: there is no video to save."
                                      << int(VideoRecorder::State::Recorded);
    QTest::newRow("cancel while recording") << "cancel" << "" << int(VideoRecorder::State::Closed);
    QTest::newRow("cancel while saving") << "cancelsave" << "" << int(VideoRecorder::State::Recorded);
    QTest::newRow("cancel while saving to MP4") << "cancelsave.mp4" << "" << int(VideoRecorder::State::Recorded);
    QTest::newRow("sound input missing") << "nosound" << "The sound input cannot be recorded:\nNo sound input was found."
                                         << int(VideoRecorder::State::Ready);
}

void TestRecording::stepsThatLoseNothing()
{
    QFETCH(QString, step);
    QFETCH(QString, message);
    QFETCH(int, state);
    Rig rig;
    ScriptedPrompts prompts;
    // "nosound" needs narration on and a source that cannot open; every other row runs without
    // sound, so no source error can appear.
    if (step == QLatin1String("nosound")) {
        rig.sound.openable = false;
        if (!rig.panel.chkSound->isChecked())
            rig.click(rig.panel.chkSound);
    } else if (rig.panel.chkSound->isChecked()) {
        rig.click(rig.panel.chkSound);
    }
    rig.click(rig.panel.cmdRec);
    if (step == QLatin1String("empty")) {
        rig.click(rig.panel.cmdRec); // STOP before the first picture
    } else if (step == QLatin1String("cancel")) {
        // 40 ticks without feeding sound are enough for some pictures, which the next check
        // confirms before CANCEL.
        for (int i = 0; i < 40; ++i)
            rig.pb().tick();
        QVERIFY(!rig.frames().isEmpty());
        rig.click(rig.panel.cmdCancel);
    } else if (step != QLatin1String("nosound")) {
        // "nofile", "nocodec" and both "cancelsave" rows record the whole strat.
        rig.playToEnd();
    }
    const QStringList recorded = rig.frames();
    const QString clip = rig.dir.filePath(step.endsWith(QLatin1String(".mp4")) ? "clip.mp4" : "clip.avi");
    // These three rows expect SAVE to end without writing anything: an empty path stands for a
    // cancelled save dialog, and closeBox answers whichever dialog comes next.
    if (step == QLatin1String("nofile") || step == QLatin1String("nocodec") || step == QLatin1String("empty")) {
        prompts.addFile(step == QLatin1String("nofile") ? QString() : rig.dir.filePath("clip.avi"));
        prompts.addDialog(closeBox());
        rig.click(rig.panel.cmdSave);
    } else if (step.startsWith(QLatin1String("cancelsave"))) {
        prompts.addFile(clip);
        // Any codec choice is accepted, so the save really starts and the test can cancel it.
        prompts.addDialog([](QDialog &) { return int(QDialog::Accepted); });
        rig.click(rig.panel.cmdSave);
        QCOMPARE(rig.recorder.state(), VideoRecorder::State::Saving);
        QSignalSpy ended(&rig.recorder, &VideoRecorder::stateChanged);
        rig.click(rig.panel.cmdCancel);
        // The end is told at once, the movie's name gone with it; the encoder's thread ends by itself.
        QVERIFY(!ended.isEmpty() || ended.wait(30000));
        // The encode job must be gone as well, which shows its thread has ended.
        QTRY_VERIFY(rig.recorder.findChildren<VideoEncodeJob *>().isEmpty());
        // A cancelled save leaves no partial movie files behind.
        QCOMPARE(QDir(videoWorkFolder()).entryList({"tempmovie.*", "combined.*"}, QDir::Files), QStringList());
    }
    QCOMPARE(int(rig.recorder.state()), state);
    QCOMPARE(prompts.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    // Only a close throws the pictures away; every other row keeps them for a later save.
    QCOMPARE(rig.frames(), state == int(VideoRecorder::State::Closed) ? QStringList() : recorded);
    // No step may leave a file at the chosen name.
    QVERIFY(!QFile::exists(clip));
    // The board is back in its normal layout, stopped at the start.
    QVERIFY(!rig.board->controller().recording());
    QVERIFY(rig.board->height() > 600);
    QCOMPARE(rig.board->model().playback.lFrameAtual(), 0);
    // SAVE stays available exactly when something remains to be saved.
    QCOMPARE(rig.panel.cmdSave->isEnabled(), state == int(VideoRecorder::State::Recorded));
}

void TestRecording::hostileWorkFolder()
{
    // A pipe and a dangling link named like frames: REC neither waits on the one nor writes
    // through the other. The movies of a save the program did not live to end go with the old
    // pictures.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("written-through-link.bmp");
    {
        Rig rig;
        ScriptedPrompts prompts;
        const QDir work(videoWorkFolder());
        // A FIFO at frame 3's name: opening it for writing would block until a reader appears.
        QCOMPARE(mkfifo(QFile::encodeName(work.filePath(frameFileName(3))).constData(), 0600), 0);
        QVERIFY(QFile::link(outside, work.filePath(frameFileName(5))));
        QString why;
        // Leftovers from a save that never finished, which REC must clear along with the old
        // pictures.
        for (const char *stale : {"tempmovie.mp4", "tempmovie.avi", "combined.avi"})
            QVERIFY(writeOwnFile(work.filePath(stale), "cut short", &why));
        if (rig.panel.chkSound->isChecked())
            rig.click(rig.panel.chkSound);
        rig.click(rig.panel.cmdRec);
        rig.playToEnd();
        QCOMPARE(rig.recorder.state(), VideoRecorder::State::Recorded);
        QCOMPARE(prompts.messageTexts(), QStringList());
        QCOMPARE(rig.recorder.capturedFrames(), 24);
        // QDir::System also lists FIFOs and broken links, so nothing odd can hide from these
        // checks.
        QCOMPARE(work.entryList({"tempmovie.*", "combined.*"}, QDir::Files | QDir::System), QStringList());
        for (const QFileInfo &f : work.entryInfoList({"*.bmp"}, QDir::Files | QDir::System))
            QVERIFY2(f.isFile() && !f.isSymLink(), qPrintable(f.fileName()));
        // CANCEL closes the recording before the Rig is destroyed at the end of this block.
        rig.click(rig.panel.cmdCancel);
    }
    QVERIFY(!QFileInfo::exists(outside));
    // A work folder that is a link is not used: clearing it would delete the pictures it leads to.
    const QString folder = videoWorkFolder();
    // The real folder is replaced by a link to another directory.
    QVERIFY(QDir(folder).removeRecursively() && QFile::link(elsewhere.path(), folder));
    // An empty result is how the program refuses a work folder that is a link.
    QCOMPARE(videoWorkFolder(), QString());
    QVERIFY(QFile::remove(folder));
}

void TestRecording::endsWhereverItIsLeft_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("recorder destroyed with narration") << "destroy";
    QTest::newRow("board closed with narration") << "close";
    QTest::newRow("effects that never end") << "effects";
}

void TestRecording::endsWhereverItIsLeft()
{
    QFETCH(QString, how);
    Rig rig;
    ScriptedPrompts prompts;
    // Both narration rows record sound; the effects row records pictures only.
    const bool sound = how != QLatin1String("effects");
    if (sound != rig.panel.chkSound->isChecked())
        rig.click(rig.panel.chkSound);
    // At speed 3 with narration the board actually plays at 1x, as recordAndSave shows.
    rig.pb().setSpeed(3);
    rig.click(rig.panel.cmdRec);
    for (int i = 0; i < 40; ++i) {
        rig.pb().tick();
        rig.sound.feed(16);
    }
    if (how == QLatin1String("destroy")) {
        rig.owned.reset();
        // Destroying the recorder gives the board back the user's speed and ends its recording
        // mode.
        QCOMPARE(rig.pb().speed(), 3);
        QVERIFY(!rig.pb().recording());
    } else if (how == QLatin1String("close")) {
        // Closing the board ends the recording but keeps it saveable.
        rig.board->close();
        QCOMPARE(rig.recorder.state(), VideoRecorder::State::Recorded);
        QVERIFY(rig.panel.cmdSave->isEnabled());
    } else {
        // Effects said to run for ever hold the recording only as long as the longest shipped.
        for (const char *effect : {"HE", "FLASH", "SMOKE"}) {
            // Each effect GIF must last more than 0 s and no longer than kLongestEffectSeconds.
            const QString file = QStringLiteral(QUORVEL_PROGRAM_DIR "/Bin/Effects/%1.gif").arg(effect);
            const double seconds = runTool("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                                       "csv=p=0", file}).text().toDouble();
            QVERIFY2(seconds > 0 && seconds <= VideoRecorder::kLongestEffectSeconds, effect);
        }
        // With effects reported as always running, only the recorder's own limit can end the
        // recording.
        rig.pb().setEffectsRunning(true);
        rig.playToEnd();
        QCOMPARE(rig.recorder.state(), VideoRecorder::State::Recorded);
        // The frame bound is the strat's 3 seconds plus the longest effect plus one spare second,
        // at 63 frames a second; with one picture every 8 frames plus the first, that gives the
        // capture limit, and more than 24 pictures shows recording ran past the strat's end.
        const int lastFrame = (3 + VideoRecorder::kLongestEffectSeconds + 1) * 63;
        QVERIFY(rig.recorder.capturedFrames() <= lastFrame / 8 + 1);
        QVERIFY(rig.recorder.capturedFrames() > 24);
    }
    QCOMPARE(prompts.messageTexts(), QStringList());
    // What was recorded is kept, the pictures and the narration, until the recorder goes with
    // the program: no later run could save it.
    const bool kept = how != QLatin1String("destroy");
    QCOMPARE(rig.frames().size() >= 5, kept);
    // The sound file must hold more than 44 bytes only when narration was recorded and kept.
    QCOMPARE(QFileInfo(QDir(videoWorkFolder()).filePath(kTempAudio)).size() > 44, sound && kept);
    // The kept files are removed by hand, because nothing else in this test clears them.
    deleteFrameFiles(videoWorkFolder());
    deleteSoundFiles(videoWorkFolder());
}

void TestRecording::stripIsRedrawnAfterRecording()
{
    // After REC and STOP the screen shows the strip under the overview as it draws itself, not
    // what was behind it while the board was short (a stray pixel aside).
    Rig rig;
    // The window must be on screen before its pixels can be grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    rig.click(rig.panel.cmdRec);
    // Events are processed after each click so the layout change and the repaint actually happen.
    QCoreApplication::processEvents();
    rig.click(rig.panel.cmdRec);
    QCoreApplication::processEvents();
    const auto *strip = rig.board->findChild<QWidget *>(QStringLiteral("picBaixo"));
    const QRect at(strip->mapTo(&rig.window, QPoint()), strip->size());
    // shown is what the screen displays; drawn is what the widgets render for the same rectangle.
    const QImage shown = rig.window.screen()->grabWindow(rig.window.winId()).toImage().copy(at);
    const QImage drawn = rig.window.grab(at).toImage();
    int differing = 0;
    // i walks the rectangle row by row: x is i % width and y is i / width.
    for (int i = 0; i < at.width() * at.height(); ++i)
        differing += shown.pixel(i % at.width(), i / at.width()) != drawn.pixel(i % at.width(), i / at.width());
    // Fewer differing pixels than one row's width are allowed.
    QVERIFY2(differing < at.width(), qPrintable(QString::number(differing)));
}

void TestRecording::exitLeavesNothing_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("encoder");
    QTest::addColumn<QString>("name");
    QTest::newRow("closed while recording") << "recording" << "" << "";
    QTest::newRow("closed after a recording not saved") << "recorded" << "" << "";
    QTest::newRow("closed while saving to AVI") << "saving" << "mjpeg" << "clip.avi";
    QTest::newRow("closed while saving to MP4 with SVT-AV1") << "saving" << "libsvtav1" << "clip.mp4";
}

void TestRecording::exitLeavesNothing()
{
    QFETCH(QString, when);
    QFETCH(QString, encoder);
    QFETCH(QString, name);
    // The row is skipped when this build cannot open a writer with that encoder at the capture
    // size and rate.
    if (!encoder.isEmpty() && !AviWriter::opensWith({encoder}, kVideoSize, kCaptureRateNum, kCaptureRateDen))
        QSKIP("the encoder is not offered here");
    // A separate home, runtime folder and output folder keep the child program's files and
    // instance apart from everything else.
    QTemporaryDir home, runtime, out;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QUORVEL_HOME", stageProgramFolder(home, QUORVEL_PROGRAM_DIR));
    env.insert("XDG_RUNTIME_DIR", runtime.path()); // its own single instance
    // The environment tells the helper which strat to load, when to close, which encoder to use
    // and where to save.
    env.insert("QUORVEL_TEST_STRAT", home.filePath("Strats/Examples/example.qvl"));
    env.insert("QUORVEL_TEST_CLOSE", when);
    env.insert("QUORVEL_TEST_ENCODER", encoder);
    env.insert("QUORVEL_TEST_TARGET", out.filePath(name));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QUORVEL_EXIT_HELPER);
    // The wait has no timeout, so a program that never exits fails through the test runner's own
    // limit.
    QVERIFY(program.waitForFinished(-1));
    QCOMPARE(program.exitCode(), 0);
    // The program closed and went while the encoder was held, and its thread ended once let go.
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()),
             when == QLatin1String("saving") ? "held\nended\n" : "ended\n");
    // Nothing at the chosen name, nothing left of the save or of the recording.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList());
    // The program's video folder in the staged home is left empty.
    QCOMPARE(QDir(home.filePath("video")).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestRecording)
#include "tst_recording.moc"
