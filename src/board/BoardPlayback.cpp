/*
 * Mirrors a board's playback controller onto its picture buttons, sliders and labels, and sends
 * the user's clicks and slider gestures back to it. The constructor loads the button faces once,
 * routes presses on the five picture labels through one event filter to the click methods, and
 * connects the controller's signals to the show methods. Those methods write the controls with
 * their signals blocked wherever the write would otherwise come back to the controller as a user's
 * seek or speed change. The icons follow each frame through the scene, and path visibility goes
 * through the document.
 */
#include "board/BoardPlayback.h"

#include "board/BoardDocument.h"
#include "board/BoardHost.h"
#include "board/BoardScene.h"
#include "common/ProgramFolder.h"
#include "language/clsLanguagePack.h"
#include "platform/PictureFile.h"
#include "platform/Prompts.h"
#include "playback/PlaybackController.h"
#include "playback/PlaybackModel.h"

#include <QEvent>
#include <QLabel>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <QSlider>

namespace quorvel {

namespace {

// A click on the time slider's groove takes the handle there at once.
class JumpSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Qt reads this hint to learn which mouse buttons set the slider straight to the clicked
        // position; here the left button does, and every other hint is left to the base style.
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons)
            return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Clicks on the picture buttons.
class ControlEvents : public QObject {
public:
    ControlEvents(BoardPlayback &playback, const PlaybackControls &c, QObject *parent)
        : QObject(parent), playback_(playback), c_(c)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A press of any mouse button counts as a click; every other event passes through
        // untouched.
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        if (watched == c_.picGO)
            playback_.picGO_Click();
        else if (watched == c_.Picture1)
            playback_.Picture1_Click();
        else if (watched == c_.picPause)
            playback_.picPause_Click();
        else if (watched == c_.picSlow)
            playback_.picSlow_Click();
        else if (watched == c_.picReverse)
            playback_.picReverse_Click();
        // Returning false lets the label still receive the press after the click has been handled.
        return false;
    }

private:
    BoardPlayback &playback_;
    PlaybackControls c_;
};

} // namespace

BoardPlayback::BoardPlayback(PlaybackController &controller, BoardDocument &document, BoardScene &scene, BoardHost &host,
                             const PlaybackControls &controls, const std::array<QString, 14> &keyTexts,
                             QObject *parent)
    : QObject(parent), controller_(controller), document_(document), scene_(scene), host_(host), c_(controls),
      keyTexts_(keyTexts)
{
    // Each face is read once here by name; setFace looks names up in faces_ and shows an empty
    // picture for any name not in this list.
    for (const char *name : {"picplay", "picstop", "picPlayEdit", "picStopEdit", "picPause", "picSlow2", "picReverse2"})
        faces_[QLatin1String(name)] =
            readPicture(programFolder() + QStringLiteral("/Bin/Icons/Controls/") + QLatin1String(name) + QStringLiteral(".png"))
                .picture;

    auto *events = new ControlEvents(*this, c_, this);
    for (QLabel *button : {c_.picGO, c_.Picture1, c_.picPause, c_.picSlow, c_.picReverse})
        if (button)
            button->installEventFilter(events);
    if (c_.Slider2) {
        // Only a finished gesture changes the value: no replay per pixel of a drag.
        c_.Slider2->setTracking(false);
        // A user's action (a click on the groove, the release of a drag, a key) comes just
        // before the change it makes, and arms that change's seek; the changes the
        // controller makes itself never seek. The press of a click changes the value, so
        // arming on the release would miss the first click after a board opens. An action
        // that changes nothing arms nothing, or a later change of the clock's would seek.
        connect(c_.Slider2, &QAbstractSlider::actionTriggered, &controller_, [this] {
            if (c_.Slider2->sliderPosition() != c_.Slider2->value())
                controller_.timeSliderReleased();
        });
        // The style is parented to the slider so that it is deleted with it, because
        // QWidget::setStyle does not take ownership.
        auto *style = new JumpSliderStyle;
        style->setParent(c_.Slider2);
        c_.Slider2->setStyle(style);
        // With tracking off, this fires once per finished gesture. It also fires for the
        // controller's own updates, which showSecond and showLength make with the slider's signals
        // blocked, so those never reach timeSliderChanged.
        connect(c_.Slider2, &QSlider::valueChanged, &controller_, &PlaybackController::timeSliderChanged);
    }
    if (c_.Slider1)
        connect(c_.Slider1, &QSlider::valueChanged, &controller_, &PlaybackController::setSpeed);

    connect(&controller_, &PlaybackController::modeChanged, this, &BoardPlayback::modeChanged);
    connect(&controller_, &PlaybackController::pausedChanged, this, &BoardPlayback::showPanel1);
    connect(&controller_, &PlaybackController::slowMotionChanged, this, &BoardPlayback::showSlowMotion);
    connect(&controller_, &PlaybackController::clockChanged, this, &BoardPlayback::showClockLabels);
    connect(&controller_, &PlaybackController::frameAdvanced, this, &BoardPlayback::showFrame);
    connect(&controller_, &PlaybackController::lengthChanged, this, &BoardPlayback::showLength);
    connect(&controller_, &PlaybackController::secondChanged, this, &BoardPlayback::showSecond);
    // The slider is moved with its signals blocked, so mirroring a speed set elsewhere does not
    // call setSpeed again; panel2 shows key 31's text, the speed and an x, such as 2x for speed 2.
    connect(&controller_, &PlaybackController::speedChanged, this, [this](int speed) {
        if (c_.Slider1) {
            const QSignalBlocker block(c_.Slider1);
            c_.Slider1->setValue(speed);
        }
        if (c_.panel2)
            c_.panel2->setText(key(31) + QString::number(speed) + QStringLiteral("x"));
    });
    // The time slider is disabled for as long as a seek runs, so no second seek can start from it
    // meanwhile.
    connect(&controller_, &PlaybackController::seekingChanged, this, [this](bool seeking) {
        if (c_.Slider2)
            c_.Slider2->setEnabled(!seeking);
        // A seek puts every path back in view, also those Show/Hide hid; only Play hides them.
        if (!seeking)
            showAllPaths(controller_.mode() != PlayMode::Play);
    });
    connect(&controller_, &PlaybackController::seekFailed, this, [this] {
        showMessage(host_.dialogOwner(), QStringLiteral("An error ocurred during playback."), QString(),
                    MessageIcon::Critical);
    });
}

BoardPlayback::~BoardPlayback() = default;

// Each picture button only toggles one controller state; the faces and tooltips change later, in
// the handlers of the signals the controller sends back.
void BoardPlayback::picGO_Click() { controller_.togglePlay(); }
void BoardPlayback::Picture1_Click() { controller_.togglePlayEdit(); }
void BoardPlayback::picPause_Click() { controller_.togglePauseByUser(); }
void BoardPlayback::picSlow_Click() { controller_.toggleSlowMotion(); }
void BoardPlayback::picReverse_Click() { controller_.toggleReverse(); }

// --- the mirror -------------------------------------------------------------------------------

QString BoardPlayback::face(const QLabel *control)
{
    return control ? control->property("Face").toString() : QString();
}

void BoardPlayback::setFace(QLabel *control, const QString &faceName)
{
    if (!control)
        return;
    control->setProperty("Face", faceName);
    const auto it = faces_.find(faceName);
    control->setPixmap(it != faces_.end() ? it->second : QPixmap());
}

void BoardPlayback::placeButton(QLabel *control, int leftTwips)
{
    if (control)
        control->move(leftTwips / kTwipsPerPixel, control->y());
}

void BoardPlayback::showPanel1()
{
    if (!c_.panel1)
        return;
    static constexpr int kModeKey[] = {30, 35, 38}; // Stop, Play, Play/Edit
    // For a paused slow-motion Play the panel reads the texts of keys 29 and 35, then " - " with
    // key 37's text, then " - " with key 36's text.
    QString text = key(29) + key(kModeKey[static_cast<int>(controller_.mode())]);
    if (controller_.slowMotion())
        text += QStringLiteral(" - ") + key(37);
    if (controller_.paused())
        text += QStringLiteral(" - ") + key(36);
    c_.panel1->setText(text);
}

void BoardPlayback::showSlowMotion(bool slow)
{
    // While slow motion runs, the button wears the play face and key 40's tooltip; it goes back to
    // picSlow2 and key 39 when slow motion stops. The panel is rewritten so that its slow-motion
    // suffix follows.
    setFace(c_.picSlow, slow ? QStringLiteral("picplay") : QStringLiteral("picSlow2"));
    c_.picSlow->setToolTip(key(slow ? 40 : 39) + QStringLiteral(" (F4)"));
    showPanel1();
}

void BoardPlayback::showAllPaths(bool visible)
{
    document_.showAllPaths(visible);
}

QString BoardPlayback::keyedStopText() const
{
    const QString t = keyedText("s0006", QString());
    return t.isEmpty() ? QStringLiteral("STOP") : t;
}

void BoardPlayback::modeChanged(PlayMode mode, PlayMode from)
{
    showPanel1();
    // A running mode swaps the buttons: Play/Edit hides picGO and turns Picture1 into its stop
    // button, while Play hides Picture1. Pause and slow then sit 360 twips further left in Play
    // than in Play/Edit (10680 against 11040).
    if (mode != PlayMode::Stopped) {
        const bool edit = mode == PlayMode::PlayEdit;
        const QString stopTip = keyedStopText() + QStringLiteral(" (F2)");
        if (edit) {
            c_.picGO->hide();
            placeButton(c_.picPause, 11040);
            placeButton(c_.picSlow, 10680);
            setFace(c_.Picture1, QStringLiteral("picStopEdit"));
            c_.Picture1->setToolTip(stopTip);
        } else {
            c_.Picture1->hide();
            placeButton(c_.picPause, 10680);
            placeButton(c_.picSlow, 10320);
            // Paths stay out of the way of a Play.
            showAllPaths(false);
        }
        c_.picPause->show();
        c_.picSlow->show();
        setFace(c_.picGO, QStringLiteral("picstop")); // the running marker, in both modes
        c_.picGO->setToolTip(stopTip);
        return;
    }

    // Back at Stopped, each of these four faces returns to its idle picture and the pause and slow
    // buttons are hidden, whatever mode the board left.
    setFace(c_.picGO, QStringLiteral("picplay"));
    setFace(c_.Picture1, QStringLiteral("picPlayEdit"));
    setFace(c_.picSlow, QStringLiteral("picSlow2"));
    setFace(c_.picReverse, QStringLiteral("picReverse2"));
    c_.picGO->show();
    c_.Picture1->show();
    c_.picPause->hide();
    c_.picSlow->hide();
    c_.Picture1->setToolTip(key(41));
    // This branch also hides the reverse button and re-enables the time slider. The end of a run
    // instead leaves the reverse button as it was and shows every path again.
    if (from == PlayMode::Stopped) { // a strat was loaded
        setFace(c_.picPause, QStringLiteral("picPause"));
        c_.picReverse->hide();
        c_.picGO->setToolTip(QStringLiteral("Play (F2)"));
        c_.picPause->setToolTip(QStringLiteral("Pause (F3)"));
        c_.picSlow->setToolTip(key(39) + QStringLiteral(" (F4)"));
        if (c_.Slider2)
            c_.Slider2->setEnabled(true);
        return;
    }
    c_.picReverse->setToolTip(QStringLiteral("Click here to play in reverse! (F5)"));
    c_.picSlow->setToolTip(QStringLiteral("Click here to play in slow motion! (F4)"));
    c_.picGO->setToolTip(from == PlayMode::PlayEdit ? QStringLiteral("Play") : QStringLiteral("Play (F2)"));
    showAllPaths(true);
}

void BoardPlayback::showClockLabels()
{
    // The labels read the playback model directly rather than taking values from the signal; a
    // negative count of seconds or of remaining time shows as 0.
    const PlaybackModel &pb = document_.model().playback;
    if (c_.lblFrame)
        c_.lblFrame->setText(QString::number(pb.lFrameAtual()));
    if (c_.lblSegs)
        c_.lblSegs->setText(formatElapsed(std::max<int>(pb.iSegs(), 0)));
    if (c_.lblRoundTime)
        c_.lblRoundTime->setText(formatRoundTime(std::max<int>(pb.iTempoRestante(), 0)));
}

void BoardPlayback::showFrame(int frame)
{
    if (c_.lblFrame)
        c_.lblFrame->setText(QString::number(frame));
    scene_.syncIcons(document_.model(), host_);
}

void BoardPlayback::showLength(int seconds, bool longerThanRound)
{
    if (longerThanRound)
        Prompts::current().message(host_.dialogOwner(), QStringLiteral("Your strat is now longer than the round timer."),
                                   QStringLiteral("Strat Time"), MessageIcon::None, MessageButtons::Ok);
    if (c_.Slider2) {
        const QSignalBlocker block(c_.Slider2);
        // Signals are blocked because shrinking the maximum can clamp the value, and that change
        // would otherwise reach timeSliderChanged.
        c_.Slider2->setMaximum(seconds);
    }
    if (c_.lblMaxTime)
        c_.lblMaxTime->setText(QString::number(seconds));
}

void BoardPlayback::showSecond(int second)
{
    if (c_.Slider2) {
        const QSignalBlocker block(c_.Slider2);
        // Blocked so that following the clock never reaches timeSliderChanged; only a user's
        // gesture does.
        c_.Slider2->setValue(second);
    }
}

} // namespace quorvel
