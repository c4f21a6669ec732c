// Touches, mouse and drops on the stage become commands.
#include "StageFixture.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTouchDevice>
#include <QTouchEvent>

using namespace StageFixture;

namespace {

// A view wider than the picture and lower than the widget: the stage is
// 128 x 64 (the picture's height) with the view its bottom 48 rows, so the
// widget sits 16 rows above its parent's top.
const QSize kView(128, 48);
const QSize kPicture(64, 64);

struct Touch
{
    int id;
    int state;
    float x;
    float y;
};

} // namespace

class StageInputTest : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        makeStage(kView, kPicture);
        ASSERT_EQ(-16, stage->y());
        stage->stageExtents(ex, ey);
        stage->commands.clear();
    }

    std::vector<Touch> touches()
    {
        std::vector<Touch> out;
        for (const auto& message : stage->commands) {
            GlimUtils::sTouch t;
            if (message->readTouch(t))
                out.push_back({t.id, t.state, t.x, t.y});
            else
                out.push_back({-1, message->type(), 0.0f, 0.0f});
        }
        stage->commands.clear();
        return out;
    }

    void mouse(QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(stage, &event);
    }

    void touch(QEvent::Type type, const QList<QTouchEvent::TouchPoint>& points)
    {
        Qt::TouchPointStates states;
        for (const auto& p : points)
            states |= p.state();
        QTouchEvent event(type, &device, Qt::NoModifier, states, points);
        QCoreApplication::sendEvent(stage, &event);
    }

    static QTouchEvent::TouchPoint point(int id, Qt::TouchPointState state, QPointF pos)
    {
        QTouchEvent::TouchPoint p(id);
        p.setState(state);
        p.setPos(pos);
        p.setScreenPos(pos);
        return p;
    }

    // A drag entering the stage: whether the stage takes it.
    bool dragEnter(CommandMessage* message)
    {
        std::unique_ptr<QMimeData> mime(commandToMimeData(message));
        QDragEnterEvent enter(QPoint(5, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(stage, &enter);
        return enter.isAccepted();
    }

    // A whole drag and drop: the drop reaches only a stage that took the drag.
    bool dragAndDrop(CommandMessage* message)
    {
        std::unique_ptr<QMimeData> mime(commandToMimeData(message));
        QDragEnterEvent enter(QPoint(5, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(stage, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(5, 20), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(stage, &drop);
        return drop.isAccepted();
    }

    float ex = 0.0f;
    float ey = 0.0f;
    QTouchDevice device;
};

TEST_F(StageInputTest, PixelsMapToStageCoordinatesOfTheVisibleView)
{
    // 128 x 48 view of a square picture: the picture is 48 x 48 in the
    // middle, so the view spans 128/48 of the picture across and 1 up.
    EXPECT_NEAR(128.0f / 48.0f, ex, 1e-5f);
    EXPECT_NEAR(1.0f, ey, 1e-5f);
    // Up to one pixel.
    const float pixelX = 2.0f * ex / 128.0f * 1.001f;
    const float pixelY = 2.0f * ey / 48.0f * 1.001f;

    // The widget's rows 16..63 are the view's; its bottom row is the view's.
    mouse(QEvent::MouseButtonPress, QPoint(0, 63), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(127, 16), Qt::LeftButton);
    mouse(QEvent::MouseMove, QPoint(64, 40), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(64, 40), Qt::NoButton);
    const std::vector<Touch> got = touches();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(0, got[0].id);
    EXPECT_EQ(GlimUtils::sTouch::Pressed, got[0].state);
    EXPECT_NEAR(-ex, got[0].x, pixelX);
    EXPECT_NEAR(-ey, got[0].y, pixelY);
    EXPECT_EQ(GlimUtils::sTouch::Moved, got[1].state);
    EXPECT_NEAR(ex, got[1].x, pixelX);
    EXPECT_NEAR(ey, got[1].y, pixelY);
    // The middle of the picture is the stage's origin.
    EXPECT_NEAR(0.0f, got[2].x, 1e-5f);
    EXPECT_NEAR(0.0f, got[2].y, pixelY);
    EXPECT_EQ(GlimUtils::sTouch::Released, got[3].state);
}

TEST_F(StageInputTest, MouseGivesTouchZero)
{
    mouse(QEvent::MouseMove, QPoint(10, 30), Qt::NoButton); // hovering: nothing
    mouse(QEvent::MouseButtonPress, QPoint(10, 30), Qt::LeftButton);
    mouse(QEvent::MouseButtonDblClick, QPoint(10, 30), Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPoint(10, 30), Qt::NoButton);
    const std::vector<Touch> got = touches();
    ASSERT_EQ(3u, got.size());
    const int states[] = {GlimUtils::sTouch::Pressed, GlimUtils::sTouch::Pressed, GlimUtils::sTouch::Released};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, got[i].id);
        EXPECT_EQ(states[i], got[i].state) << "event " << i;
    }
}

TEST_F(StageInputTest, FirstFingerIsTouchZeroAndOthersNeverCollide)
{
    const QPointF a(10, 30);
    const QPointF b(100, 20);
    const QPointF c(60, 50);
    touch(QEvent::TouchBegin, {point(40, Qt::TouchPointPressed, a)});
    touch(QEvent::TouchUpdate, {point(40, Qt::TouchPointMoved, a), point(41, Qt::TouchPointPressed, b)});
    touch(QEvent::TouchUpdate, {point(40, Qt::TouchPointStationary, a), point(41, Qt::TouchPointMoved, b),
                                point(42, Qt::TouchPointPressed, c)});
    touch(QEvent::TouchUpdate, {point(40, Qt::TouchPointStationary, a), point(41, Qt::TouchPointReleased, b),
                                point(42, Qt::TouchPointStationary, c)});
    // A new finger takes the identifier that became free.
    touch(QEvent::TouchUpdate, {point(40, Qt::TouchPointStationary, a), point(43, Qt::TouchPointPressed, b),
                                point(42, Qt::TouchPointStationary, c)});
    touch(QEvent::TouchUpdate, {point(40, Qt::TouchPointReleased, a), point(43, Qt::TouchPointReleased, b),
                                point(42, Qt::TouchPointStationary, c)});
    // The last finger lifting ends the sequence: a finger other than the
    // first gets no Released from the end.
    touch(QEvent::TouchEnd, {point(42, Qt::TouchPointReleased, c)});

    const std::vector<Touch> got = touches();
    const std::vector<std::pair<int, int>> expected = {
        {0, GlimUtils::sTouch::Pressed},  {0, GlimUtils::sTouch::Moved},    {1, GlimUtils::sTouch::Pressed},
        {1, GlimUtils::sTouch::Moved},    {2, GlimUtils::sTouch::Pressed},  {1, GlimUtils::sTouch::Released},
        {1, GlimUtils::sTouch::Pressed},  {0, GlimUtils::sTouch::Released}, {1, GlimUtils::sTouch::Released},
    };
    ASSERT_EQ(expected.size(), got.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i].first, got[i].id);
        EXPECT_EQ(expected[i].second, got[i].state);
    }
    float x = 0.0f;
    float y = 0.0f;
    stage->stagePointF(b, x, y);
    EXPECT_FLOAT_EQ(x, got[2].x);
    EXPECT_FLOAT_EQ(y, got[2].y);

    // The first finger of a sequence releases from the sequence's end.
    touch(QEvent::TouchBegin, {point(50, Qt::TouchPointPressed, a)});
    touch(QEvent::TouchEnd, {point(50, Qt::TouchPointReleased, a)});
    const std::vector<Touch> single = touches();
    ASSERT_EQ(2u, single.size());
    EXPECT_EQ(0, single[1].id);
    EXPECT_EQ(GlimUtils::sTouch::Released, single[1].state);

    // A double tap is two sequences: Pressed, Released, Pressed, Released,
    // all as touch 0 (the mouse events Qt makes from them send nothing).
    for (int tap = 0; tap < 2; ++tap) {
        touch(QEvent::TouchBegin, {point(60 + tap, Qt::TouchPointPressed, a)});
        touch(QEvent::TouchEnd, {point(60 + tap, Qt::TouchPointReleased, a)});
    }
    const std::vector<Touch> taps = touches();
    ASSERT_EQ(4u, taps.size());
    for (std::size_t i = 0; i < taps.size(); ++i) {
        EXPECT_EQ(0, taps[i].id) << i;
        EXPECT_EQ(i % 2 ? GlimUtils::sTouch::Released : GlimUtils::sTouch::Pressed, taps[i].state) << i;
    }
}

TEST_F(StageInputTest, DroppedEffectsRunAndClipsArmARecording)
{
    const std::uint32_t clipColour = engine->configuration()->timelineClipColor();

    // An effect is taken and, on the drop only, run unchanged.
    EXPECT_TRUE(dragEnter(CommandMessage::createSetEffectIndex(3)));
    EXPECT_TRUE(stage->commands.empty());
    CommandMessage* effect = CommandMessage::createSetEffectIndex(3);
    const std::vector<unsigned char> effectBytes(effect->data(), effect->data() + effect->size());
    EXPECT_TRUE(dragAndDrop(effect));
    ASSERT_EQ(1u, stage->commands.size());
    EXPECT_EQ(effectBytes, std::vector<unsigned char>(stage->commands[0]->data(),
                                                      stage->commands[0]->data() + stage->commands[0]->size()));
    stage->commands.clear();

    // Clips arm a recording of the last of the list, or of a new clip for
    // an empty list.
    const struct
    {
        std::vector<std::uint32_t> ids;
        std::int32_t armed;
    } clips[] = {{{4, 9}, 9}, {{}, -1}};
    for (const auto& c : clips) {
        EXPECT_TRUE(dragEnter(CommandMessage::createFromIds(CommandMessage::ClipSelection, c.ids)));
        EXPECT_TRUE(stage->commands.empty());
        EXPECT_TRUE(dragAndDrop(CommandMessage::createFromIds(CommandMessage::ClipSelection, c.ids)));
        ASSERT_EQ(1u, stage->commands.size());
        std::int32_t clip = 0;
        std::uint32_t colour = 0;
        ASSERT_TRUE(stage->commands[0]->readArmRecording(clip, colour));
        EXPECT_EQ(c.armed, clip);
        EXPECT_EQ(clipColour, colour);
        stage->commands.clear();
    }

    // While recording, clips are refused but effects still taken; other
    // commands are always refused.
    stage->setMode(1);
    EXPECT_FALSE(dragAndDrop(CommandMessage::createFromIds(CommandMessage::ClipSelection, {4})));
    EXPECT_TRUE(dragAndDrop(CommandMessage::createSetEffectIndex(1)));
    stage->setMode(0);
    EXPECT_FALSE(dragAndDrop(CommandMessage::createPlay()));
    EXPECT_FALSE(dragAndDrop(CommandMessage::createFromIds(CommandMessage::TrackSelection, {1})));
    ASSERT_EQ(1u, stage->commands.size());
    EXPECT_EQ(CommandMessage::SetEffect, stage->commands[0]->type());

    // Bytes that are no whole message under the program's format are refused.
    QMimeData junk;
    junk.setData(QStringLiteral("9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F"), QByteArray("\x09\0\0\0\x01\0", 6));
    QDragEnterEvent enter(QPoint(5, 20), Qt::CopyAction, &junk, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(true);
    QCoreApplication::sendEvent(stage, &enter);
    EXPECT_FALSE(enter.isAccepted());
}
