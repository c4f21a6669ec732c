/*
 * Drives a GlimButton with synthetic mouse, enter and leave events and checks the signals it emits
 * and the pixels it draws. SignalLog turns the signals into a list of words, so order and number
 * are compared at once. ButtonPictures supplies single-colour images, so one pixel tells which
 * state was painted and where. Pulse builds on it with a clock stepped by hand: time moves first,
 * then the timer slot runs, and the glow is read back as the alpha of the centre pixel.
 */
#include "GlimButton.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace widgettest;

namespace {

// Records the button's signals in order.
struct SignalLog
{
    std::vector<std::string> log;
    // The lambdas capture this, so the log must not be moved or destroyed while the button can
    // still emit.
    void attach(GlimButton& b)
    {
        QObject::connect(&b, &GlimButton::pressed, [this] { log.push_back("pressed"); });
        QObject::connect(&b, &GlimButton::released, [this] { log.push_back("released"); });
        QObject::connect(&b, &GlimButton::clicked, [this] { log.push_back("clicked"); });
    }
};

// One mouse event, at a position in the button's own coordinates.
struct Step
{
    QEvent::Type type;
    QPoint pos;
};

// Events to send and the complete list of signals they must cause; an extra signal fails the case
// just as a lacking one does.
struct SequenceCase
{
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> expected;
};

// Within every button size used with it here, from 40 x 30 to 41 x 41.
const QPoint Inside(10, 10);
// Beyond the button, though still within the 200 x 200 parent used further down.
const QPoint Outside(100, 100);

} // namespace

// A press reports "pressed", and its release adds "clicked" inside or "released" outside. Where
// the pointer went in between makes no difference, as the case dragged out and back in shows. A
// release with no press gives "released" even inside, since a click needs both halves.
TEST(GlimButton, MouseSequencesEmitOneOutcomePerPress)
{
    const std::vector<SequenceCase> cases = {
        {"release inside", {{QEvent::MouseButtonPress, Inside}, {QEvent::MouseButtonRelease, Inside}},
         {"pressed", "clicked"}},
        {"dragged out and released outside",
         {{QEvent::MouseButtonPress, Inside}, {QEvent::MouseMove, Outside}, {QEvent::MouseButtonRelease, Outside}},
         {"pressed", "released"}},
        {"dragged out and back in",
         {{QEvent::MouseButtonPress, Inside},
          {QEvent::MouseMove, Outside},
          {QEvent::MouseMove, Inside},
          {QEvent::MouseButtonRelease, Inside}},
         {"pressed", "clicked"}},
        {"two presses",
         {{QEvent::MouseButtonPress, Inside},
          {QEvent::MouseButtonRelease, Inside},
          {QEvent::MouseButtonPress, Inside},
          {QEvent::MouseMove, Outside},
          {QEvent::MouseButtonRelease, Outside}},
         {"pressed", "clicked", "pressed", "released"}},
        {"release without press", {{QEvent::MouseButtonRelease, Inside}}, {"released"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new button for each case keeps a down state or connection from reaching the next one.
        GlimButton button;
        button.resize(40, 30);
        SignalLog signalLog;
        signalLog.attach(button);
        for (const Step& s : c.steps)
            sendMouse(button, s.type, s.pos);
        EXPECT_EQ(signalLog.log, c.expected);
        // Each sequence ends with a release, so the button must be up again whichever signal it
        // gave.
        EXPECT_FALSE(button.isDown());
    }
}

namespace {
// Counts the mouse events that reach it.
class RecordingParent : public QWidget
{
public:
    // Keeps the types in order of arrival, so a doubled or swapped event shows up as well.
    std::vector<QEvent::Type> seen;

protected:
    // The base handler is not called: it would ignore the event, and Qt would then offer it to the
    // next parent up.
    void mousePressEvent(QMouseEvent* e) override { seen.push_back(e->type()); }
    void mouseMoveEvent(QMouseEvent* e) override { seen.push_back(e->type()); }
    void mouseReleaseEvent(QMouseEvent* e) override { seen.push_back(e->type()); }
};
} // namespace

TEST(GlimButton, PassMouseEventsLetsTheParentSeeThemAfterTheButton)
{
    for (bool pass : {false, true}) {
        SCOPED_TRACE(pass ? "passing" : "not passing");
        RecordingParent parent;
        parent.resize(200, 200);
        // Owned by the parent, which deletes it at the end of each pass of the loop.
        GlimButton* button = new GlimButton(&parent);
        button->setGeometry(0, 0, 40, 30);
        button->setPassMouseEvents(pass);
        SignalLog signalLog;
        signalLog.attach(*button);
        sendMouse(*button, QEvent::MouseButtonPress, Inside);
        sendMouse(*button, QEvent::MouseMove, Inside);
        sendMouse(*button, QEvent::MouseButtonRelease, Inside);
        // The button handles the events either way.
        EXPECT_EQ(signalLog.log, (std::vector<std::string>{"pressed", "clicked"}));
        const std::vector<QEvent::Type> expected =
            pass ? std::vector<QEvent::Type>{QEvent::MouseButtonPress, QEvent::MouseMove, QEvent::MouseButtonRelease}
                 : std::vector<QEvent::Type>{};
        EXPECT_EQ(parent.seen, expected);
    }
}

namespace {
// The pictures are written anew for each test, and each test chooses which states get one, so a
// state without a picture can be tried too.
class ButtonPictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // 20 x 20 pictures, each with its own colour, in a 40 x 40 button.
        normal = writeImage(dir, "normal.png", QSize(20, 20), Qt::red);
        hover = writeImage(dir, "hover.png", QSize(20, 20), Qt::green);
        pressedImage = writeImage(dir, "pressed.png", QSize(20, 20), Qt::blue);
        glow = writeImage(dir, "glow.png", QSize(20, 20), Qt::white);
        button.resize(40, 40);
    }
    // Declared before the button and so destroyed after it: the files exist for as long as the
    // button does.
    QTemporaryDir dir;
    QString normal, hover, pressedImage, glow;
    GlimButton button;
};
} // namespace

TEST_F(ButtonPictures, PressedOffsetShiftsThePictureOnlyWhileDown)
{
    button.setImage(GlimButton::StateNormal, normal, false);
    button.setPressedOffset(QPoint(1, 1));
    button.resize(41, 41); // positions follow the resize
    // Picture centred: (41 - 20) / 2 = 10, so it covers 10..29.
    QImage idle = render(button);
    EXPECT_EQ(idle.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(idle.pixelColor(30, 30).alpha(), 0);

    // The offset moves the picture from 10..29 to 11..30, so pixel 10 becomes empty and pixel 30
    // is filled. Checking both ends tells a shift from a stretch.
    sendMouse(button, QEvent::MouseButtonPress, Inside);
    QImage down = render(button);
    EXPECT_EQ(down.pixelColor(10, 10).alpha(), 0);
    EXPECT_EQ(down.pixelColor(11, 11), QColor(Qt::red));
    EXPECT_EQ(down.pixelColor(30, 30), QColor(Qt::red));

    // Held but dragged outside: drawn in place again.
    sendMouse(button, QEvent::MouseMove, Outside);
    QImage outside = render(button);
    EXPECT_EQ(outside.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(outside.pixelColor(30, 30).alpha(), 0);
}

TEST_F(ButtonPictures, EachStateDrawsItsOwnPicture)
{
    button.setImage(GlimButton::StateNormal, normal, false);
    button.setImage(GlimButton::StateHover, hover, false);
    button.setImage(GlimButton::StatePressed, pressedImage, false);
    // With this offset a shifted picture would cover 13..32, so blue at 10 and 29 below proves
    // that it was not applied.
    button.setPressedOffset(QPoint(3, 3));
    button.resize(40, 40);
    EXPECT_EQ(render(button).pixelColor(20, 20), QColor(Qt::red));
    sendEnterLeave(button, QEvent::Enter);
    EXPECT_EQ(render(button).pixelColor(20, 20), QColor(Qt::green));
    // The pointer is still over the button, so this also shows that pressed takes precedence over
    // hover.
    sendMouse(button, QEvent::MouseButtonPress, Inside);
    // A pressed picture replaces the offset: drawn in place.
    QImage down = render(button);
    EXPECT_EQ(down.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(down.pixelColor(29, 29), QColor(Qt::blue));
    // Both events are needed to get back to normal: the release ends the press and the leave ends
    // the hover.
    sendMouse(button, QEvent::MouseButtonRelease, Inside);
    sendEnterLeave(button, QEvent::Leave);
    EXPECT_EQ(render(button).pixelColor(20, 20), QColor(Qt::red));
}

TEST_F(ButtonPictures, BadStatesAndMissingFilesAreHarmless)
{
    // These are the indexes just below and just above the valid range. The last argument lets a
    // picture set the button's size, so an unchanged 40 x 40 shows that the calls were ignored.
    button.setImage(-1, normal, true);
    button.setImage(GlimButton::StateCount, normal, true);
    EXPECT_EQ(button.size(), QSize(40, 40));
    EXPECT_EQ(render(button).pixelColor(20, 20).alpha(), 0);

    button.setImage(GlimButton::StateNormal, dir.filePath("missing.png"), true);
    // A file that cannot be loaded has no size, and the button takes that over as 0 x 0. It has to
    // be resized before there is anything to render.
    EXPECT_EQ(button.size(), QSize(0, 0));
    button.resize(40, 40);
    EXPECT_EQ(render(button).pixelColor(20, 20).alpha(), 0);
}

TEST_F(ButtonPictures, TextIsDrawnCentredInTheWindowTextColour)
{
    QPalette palette = button.palette();
    palette.setColor(QPalette::WindowText, Qt::yellow);
    button.setPalette(palette);
    button.resize(60, 30);
    button.setText(QStringLiteral("OK"));
    EXPECT_EQ(button.text(), QStringLiteral("OK"));
    const QImage image = render(button);
    int yellowish = 0;
    // An empty range, so the first match sets both ends. With no match the sum would be 60 - 1 =
    // 59, exactly what the centring check wants, so the count of matches has to be checked as
    // well.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The limits are loose because antialiased glyph edges are partly transparent and
            // seldom pure yellow.
            if (c.alpha() > 128 && c.red() > 128 && c.green() > 128 && c.blue() < 64) {
                ++yellowish;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    EXPECT_GT(yellowish, 10);
    // Centred horizontally within a couple of pixels.
    EXPECT_NEAR(left + right, image.width() - 1, 3);
}

namespace {
class Pulse : public ButtonPictures
{
protected:
    void SetUp() override
    {
        ButtonPictures::SetUp();
        // No other state has a picture, so whatever is painted comes from the glow.
        button.setImage(GlimButton::StatePulse, glow, false);
        button.resize(40, 40);
        button.setStopwatchClock(clock.clock());
    }
    // Pixel (20, 20) lies inside the picture's 10..29, and the glow image is opaque, so the alpha
    // read here is the strength of the glow.
    int glowAlpha() { return render(button).pixelColor(20, 20).alpha(); }
    // The clock must move before the slot runs, since the slot works out the phase from it.
    // Calling the slot directly spares the tests any real waiting.
    void tick(std::uint32_t ms)
    {
        clock.step(ms);
        button.onPulseTimer();
    }
    SteppedClock clock;
};
} // namespace

TEST_F(Pulse, GlowFollowsTheSineOfThePhase)
{
    // The expected values fit 255 * (0.5 + 0.5 * sin(2 * pi * elapsed / period)): 250 of 1000 ms
    // gives sine 1 and alpha 255, 750 ms gives sine -1 and alpha 0.
    button.startPulse(true, 1000);
    struct
    {
        std::uint32_t step;
        int alpha;
    } const phases[] = {
        {0, 128},   // phase 0: half, rising
        {250, 255}, // a quarter: full
        {250, 128}, // half: half again, falling
        {250, 0},   // three quarters: gone
        {250, 128}, // wrapped to phase 0
    };
    for (const auto& p : phases) {
        // The first row is read without a tick, which checks the glow as startPulse leaves it.
        if (p.step)
            tick(p.step);
        EXPECT_NEAR(glowAlpha(), p.alpha, 2) << "at " << button.pulseElapsed();
    }
    EXPECT_EQ(button.pulseElapsed(), 0u);
    // Opacity multiplies the glow: half of 128 is 64.
    button.setOpacity(0.5f);
    EXPECT_NEAR(glowAlpha(), 64, 2);
}

TEST_F(Pulse, FirstLapCountsFromTheStartNotFromTheClockOrigin)
{
    clock.set(5000);
    button.startPulse(false, 1000);
    tick(60);
    EXPECT_EQ(button.pulseElapsed(), 60u);

    // A stopped glow started again without restart keeps its phase but does
    // not count the time it was stopped.
    button.stopPulse(true);
    // 700 ms pass while stopped. The phase goes on from 60 to 120, not to 820.
    clock.step(700);
    button.startPulse(false, 1000);
    tick(60);
    EXPECT_EQ(button.pulseElapsed(), 120u);
}

TEST_F(Pulse, RestartOrKeepPhase)
{
    button.startPulse(true, 1000);
    tick(300);
    // Starting a running pulse without restart leaves its phase at 300, so a repeated call causes
    // no visible jump.
    button.startPulse(false, 1000);
    EXPECT_EQ(button.pulseElapsed(), 300u);
    tick(60);
    EXPECT_EQ(button.pulseElapsed(), 360u);
    button.startPulse(true, 1000);
    EXPECT_EQ(button.pulseElapsed(), 0u);
    EXPECT_NEAR(glowAlpha(), 128, 2);
}

TEST_F(Pulse, StopLetsThePeriodFinishOrEndsAtOnce)
{
    button.startPulse(true, 1000);
    tick(400);
    // Asked to stop at 400 ms, the pulse is still running at 900 and ends with the tick to 1100,
    // the first one past the period's end at 1000.
    button.stopPulse(false);
    EXPECT_TRUE(button.isPulseTimerRunning());
    tick(500);
    EXPECT_TRUE(button.isPulseTimerRunning());
    tick(200);
    EXPECT_FALSE(button.isPulseTimerRunning());
    EXPECT_EQ(glowAlpha(), 0);

    button.startPulse(true, 1000);
    tick(250);
    EXPECT_GT(glowAlpha(), 200);
    // Stopped at 250 ms, where the glow is strongest, so alpha 0 means it was cut off and had not
    // faded by itself.
    button.stopPulse(true);
    EXPECT_FALSE(button.isPulseTimerRunning());
    EXPECT_EQ(glowAlpha(), 0);
}

TEST_F(Pulse, HidingStopsAndShowingRestartsFromPhaseZero)
{
    button.show();
    button.startPulse(true, 1000);
    tick(250);
    button.hide();
    EXPECT_FALSE(button.isPulseTimerRunning());
    // Hiding stops the timer but not the request to pulse, and that request is what lets show
    // start it again.
    EXPECT_TRUE(button.isPulsing());
    button.show();
    EXPECT_TRUE(button.isPulseTimerRunning());
    EXPECT_EQ(button.pulseElapsed(), 0u);
}

TEST_F(Pulse, ZeroPeriodGlowsAtHalfAndKeepsRunning)
{
    // A period of 0 cannot be divided by, so the glow stays at its phase 0 value of 128. Several
    // ticks make sure that no tick is taken for the end of a lap.
    button.startPulse(true, 0);
    for (int i = 0; i < 3; ++i) {
        tick(60);
        EXPECT_TRUE(button.isPulseTimerRunning());
        EXPECT_NEAR(glowAlpha(), 128, 2);
    }
}
