/*
 * Plays drags, wheel turns, auto-scroll and scroll bar use against a scroll panel and checks its
 * offset, velocity and state. Time comes from a stepped clock and ticks are called by hand, so the
 * motion can be checked number by number. Inside the range offsets are zero or negative: with the
 * default content of 1000 in a view of 100, y runs from 0 to -900, and a positive y means pulled
 * past the top. A typical test presses, steps the clock, moves and releases, after which ticks
 * apply friction inside the range and the spring outside it.
 */
#include "PointerEvents.h"
#include "ScrollBar.h"
#include "ScrollPanel.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using pointer::SteppedClock;

// A panel 200 x 100 whose clock the test steps.
struct PanelFixture : ::testing::Test
{
    // Declared before the panel so that it is destroyed after the panel that reads it.
    SteppedClock clock;
    std::unique_ptr<ScrollPanel> panel;

    void SetUp() override { make(QSize(200, 1000)); }

    void make(const QSize& content)
    {
        // A new panel starts without lock, speed or offset, so tests with several cases call this
        // for each one.
        panel = std::make_unique<ScrollPanel>(nullptr, 6);
        panel->setStopwatchClock(clock.clock());
        panel->resize(200, 100);
        panel->setContentSize(content);
    }
    void step(std::uint32_t ms)
    {
        // The clock moves first because the tick works with the time that has passed since the
        // last one.
        clock.step(ms);
        panel->onScrollUpdate();
    }
    // Ticks until the panel rests, at most `limit` ticks; returns the ticks taken.
    int runToRest(int limit)
    {
        int ticks = 0;
        while (panel->isScrolling() && ticks < limit) {
            step(ScrollPanel::TickMs);
            ++ticks;
        }
        return ticks;
    }
};

struct Move
{
    int dx, dy;
};
struct LockCase
{
    const char* name;
    std::vector<Move> moves;
    int lock;
    QVector2D offset;
};

TEST_F(PanelFixture, AxisLocksOnlyAfterTwentyPixelsAndOnlyTheLockedAxisMoves)
{
    // In the second case x adds up to 15, then 25: the second move passes 20, locks the axis and
    // scrolls by its own 10, while the first 15 px are dropped. In the fourth, y reaches 25
    // against 8 for x at the second move, which scrolls by -10, and the last move adds -4.
    const LockCase cases[] = {
        {"twenty px along both axes moves nothing", {{10, 10}, {10, 10}}, 0, {0, 0}},
        {"the move past 20 locks and moves by its own delta", {{15, 2}, {10, 3}}, 1, {10, 0}},
        {"equal sums lock horizontally", {{11, 11}, {10, 10}}, 1, {10, 0}},
        {"vertical wins when its sum is larger", {{5, -15}, {3, -10}, {0, -4}}, 2, {0, -14}},
        {"once locked the other axis is ignored", {{0, -25}, {30, -5}}, 2, {0, -30}},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        make(QSize(1000, 1000));
        QPoint at(100, 50);
        pointer::press(panel.get(), at);
        for (const Move& m : c.moves) {
            clock.step(5);
            at += QPoint(m.dx, m.dy);
            pointer::move(panel.get(), at);
        }
        EXPECT_EQ(panel->axisLock(), c.lock);
        EXPECT_EQ(panel->offset(), c.offset);
    }
}

TEST_F(PanelFixture, QuickReleaseFlingsAndFrictionDecaysTheSpeed)
{
    // Far enough from both ends, 0 and -900, that the spring plays no part.
    panel->setOffset(QVector2D(0, -400));
    pointer::press(panel.get(), {50, 50});
    clock.step(10);
    pointer::move(panel.get(), {50, 25}); // 25 px: locks vertically
    ASSERT_EQ(panel->axisLock(), ScrollPanel::AxisLockVertical);
    EXPECT_FLOAT_EQ(panel->velocity().y(), -2.5f);
    // This hold is still short enough to fling. The time held adds no motion: the first tick below
    // moves the panel by its own 10 ms only.
    clock.step(50);
    pointer::release(panel.get(), {50, 25});
    ASSERT_TRUE(panel->isScrolling());

    ASSERT_FLOAT_EQ(panel->offset().y(), -425.0f);

    // Friction 0.004 per ms takes 4 % of the speed each 10 ms tick, and the
    // offset then moves by the new speed over the tick.
    const struct
    {
        float velocity;
        float offset;
    } ticks[] = {
        {-2.4f, -449.0f}, {-2.304f, -472.04f}, {-2.21184f, -494.1584f}, {-2.1233664f, -515.39206f},
        {-2.0384317f, -535.77638f},
    };
    for (const auto& t : ticks) {
        // The first tick gives -2.5 * 0.96 = -2.4 px/ms, and -425 - 2.4 * 10 = -449.
        step(10);
        EXPECT_NEAR(panel->velocity().y(), t.velocity, 1e-4f);
        EXPECT_NEAR(panel->offset().y(), t.offset, 1e-2f);
    }
}

TEST_F(PanelFixture, ReleaseAfterHoldingStillStopsDead)
{
    panel->setOffset(QVector2D(0, -400));
    pointer::press(panel.get(), {50, 50});
    clock.step(10);
    pointer::move(panel.get(), {50, 25});
    // Holding for exactly the limit already counts as held still.
    clock.step(ScrollPanel::FlingHoldLimitMs);
    pointer::release(panel.get(), {50, 25});
    EXPECT_EQ(panel->velocity(), QVector2D(0, 0));
    EXPECT_FALSE(panel->isScrolling());
    EXPECT_FLOAT_EQ(panel->offset().y(), -425.0f);
}

TEST_F(PanelFixture, LateTickCatchesUpInTenMillisecondSlices)
{
    // The same fling ticked once after 35 ms and in 10, 10, 10, 5 ms ends in the same place.
    auto fling = [this] {
        make(QSize(200, 1000));
        panel->setOffset(QVector2D(0, -400));
        pointer::press(panel.get(), {50, 50});
        clock.step(10);
        pointer::move(panel.get(), {50, 25});
        pointer::release(panel.get(), {50, 25});
    };
    fling();
    // One 35 ms step would take 14 % at once and leave 2.5 * 0.86 = 2.15 px/ms; the slices leave
    // 2.5 * 0.96 * 0.96 * 0.96 * 0.98, about 2.17.
    step(35);
    const QVector2D late = panel->offset();
    fling();
    for (std::uint32_t ms : {10u, 10u, 10u, 5u})
        step(ms);
    EXPECT_EQ(panel->offset(), late);
}

TEST_F(PanelFixture, PulledPastTheTopSpringsBackByEightPercentPerSlice)
{
    pointer::press(panel.get(), {50, 0});
    clock.step(10);
    pointer::move(panel.get(), {50, 100});
    clock.step(200); // held still: no fling
    pointer::release(panel.get(), {50, 100});
    ASSERT_FLOAT_EQ(panel->offset().y(), 100.0f);
    ASSERT_TRUE(panel->isScrolling());

    float o = 100.0f;
    for (int i = 0; i < 3; ++i) {
        step(10);
        // The pull shrinks by 8 % a slice: 100, 92, 84.64, 77.87. The slice length enters twice,
        // so the 8 % holds for 10 ms slices only.
        o -= o * ScrollPanel::Spring * 10 * 10;
        EXPECT_NEAR(panel->offset().y(), o, 1e-3f);
    }
    runToRest(2000);
    EXPECT_FALSE(panel->isScrolling());
    EXPECT_LT(std::fabs(panel->offset().y()), ScrollPanel::EdgeTolerance);
}

TEST_F(PanelFixture, ContentSmallerThanTheViewIsDraggedAndSpringsBackToOrigin)
{
    make(QSize(100, 50));
    pointer::press(panel.get(), {50, 50});
    clock.step(10);
    pointer::move(panel.get(), {80, 50});
    // A single 30 px move passes the 20 px threshold at once and scrolls by all of it, even though
    // the content fits in the view.
    EXPECT_FLOAT_EQ(panel->offset().x(), 30.0f);
    clock.step(200);
    pointer::release(panel.get(), {80, 50});
    runToRest(2000);
    EXPECT_FALSE(panel->isScrolling());
    EXPECT_LT(std::fabs(panel->offset().x()), ScrollPanel::EdgeTolerance);
    EXPECT_EQ(panel->offset().y(), 0.0f);
}

TEST_F(PanelFixture, PressStopsAFlingAndATapResumesIt)
{
    panel->setOffset(QVector2D(0, -400));
    pointer::press(panel.get(), {50, 50});
    clock.step(10);
    pointer::move(panel.get(), {50, 25});
    pointer::release(panel.get(), {50, 25});
    step(10);
    const QVector2D speed = panel->velocity();
    const QVector2D where = panel->offset();

    pointer::press(panel.get(), {50, 50});
    EXPECT_FALSE(panel->isScrolling());
    // Longer than the 200 ms hold that cancels a fling after a drag; a press without a move still
    // resumes the earlier speed.
    clock.step(300);
    EXPECT_EQ(panel->offset(), where);
    pointer::release(panel.get(), {50, 50});
    EXPECT_TRUE(panel->isScrolling());
    EXPECT_EQ(panel->velocity(), speed);
}

TEST_F(PanelFixture, WheelAddsInOneDirectionAndReplacesOnReversal)
{
    panel->setOffset(QVector2D(0, -400));
    pointer::wheel(panel.get(), {50, 50}, 120);
    pointer::wheel(panel.get(), {50, 50}, 120);
    EXPECT_FLOAT_EQ(panel->velocity().y(), 0.5f);
    EXPECT_TRUE(panel->isWheelScrolling());
    // A notch of 120 is worth 0.25 px/ms. The reversed notch replaces the running 0.5 and gives
    // -0.25, where adding would leave 0.25.
    pointer::wheel(panel.get(), {50, 50}, -120);
    EXPECT_FLOAT_EQ(panel->velocity().y(), -0.25f);
    EXPECT_EQ(panel->velocity().x(), 0.0f);
    step(10);
    EXPECT_LT(panel->offset().y(), -400.0f);
}

TEST_F(PanelFixture, WheelPastTheTopBrakesThenSpringsBackAndRests)
{
    panel->setOffset(QVector2D(0, -10));
    pointer::wheel(panel.get(), {50, 50}, 240); // 0.5 px/ms towards the top edge
    int ticks = 0;
    // Tracked tick by tick, because the resting position no longer shows the overshoot.
    float highest = panel->offset().y();
    while (panel->isScrolling() && ticks < 3000) {
        step(10);
        highest = std::max(highest, panel->offset().y());
        ++ticks;
    }
    EXPECT_GT(highest, 0.5f);                 // it did overshoot
    EXPECT_FALSE(panel->isWheelScrolling()); // cleared once it moved away from the range
    EXPECT_FALSE(panel->isScrolling());
    EXPECT_LT(std::fabs(panel->offset().y()), ScrollPanel::EdgeTolerance);
}

TEST_F(PanelFixture, HidingStopsTheMotionAndShowingSettlesIt)
{
    panel->setOffset(QVector2D(0, 60)); // pulled past the top
    panel->show();
    ASSERT_TRUE(panel->isScrolling());
    pointer::wheel(panel.get(), {50, 50}, -120);
    const QVector2D speed = panel->velocity();
    panel->hide();
    EXPECT_FALSE(panel->isScrolling());
    EXPECT_EQ(panel->velocity(), speed); // kept while hidden
    panel->show();
    // The speed from before hiding is dropped at show(), so only the spring acts on what is left
    // of the pull.
    EXPECT_EQ(panel->velocity(), QVector2D(0, 0));
    EXPECT_TRUE(panel->isScrolling()); // the spring brings it back
    runToRest(2000);
    EXPECT_LT(std::fabs(panel->offset().y()), ScrollPanel::EdgeTolerance);
}

struct AutoCase
{
    const char* name;
    QPoint at;
    // Edges where auto-scroll refuses to go past the content's end. With 0 it goes on beyond it,
    // as the left case does at offset 0.
    int bounded;
    QVector2D velocity;
    bool scrolling;
};

TEST_F(PanelFixture, AutoScrollPicksTheFirstMatchingEdge)
{
    // Content 1000 x 1000 at offset (0, 0): it ends far beyond the right and bottom edges.
    const AutoCase cases[] = {
        {"right and bottom: right is tested first", {190, 90}, 0, {-0.25f, 0}, true},
        {"left", {10, 50}, 0, {0.25f, 0}, true},
        {"left bounded while at the start", {10, 50}, ScrollPanel::EdgeLeft, {0, 0}, false},
        {"bottom", {100, 70}, 0, {0, -0.25f}, true},
        {"top bounded while at the start", {100, 20}, ScrollPanel::EdgeTop, {0, 0}, false},
        {"top unbounded", {100, 20}, 0, {0, 0.25f}, true},
        {"middle", {100, 50}, 0, {0, 0}, false},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        make(QSize(1000, 1000));
        // The content moves away from the edge pointed at: near the right edge the speed is -0.25
        // on x, near the left one 0.25.
        panel->autoScrollAt(c.at, c.bounded);
        EXPECT_EQ(panel->isAutoScrolling(), c.scrolling);
        EXPECT_EQ(panel->isScrolling(), c.scrolling);
        if (c.scrolling) {
            EXPECT_EQ(panel->velocity(), c.velocity);
        }
    }
}

TEST_F(PanelFixture, AutoScrollMovesAtConstantSpeedAndStopsAtABoundedEnd)
{
    // Content of 400 in a view of 200 reaches its right end at offset -200. The tick of 100 ms at
    // -0.25 px/ms covers 25 px of that.
    make(QSize(400, 100));
    panel->autoScrollAt({195, 50}, ScrollPanel::EdgeRight);
    step(100);
    EXPECT_FLOAT_EQ(panel->offset().x(), -25.0f);
    EXPECT_FLOAT_EQ(panel->velocity().x(), -0.25f); // no friction while auto-scrolling
    panel->setOffset(QVector2D(-199.5f, 0));        // right end within 1 px of the view's
    panel->autoScrollAt({195, 50}, ScrollPanel::EdgeRight);
    EXPECT_FALSE(panel->isAutoScrolling());
}

struct HandleCase
{
    const char* name;
    bool horizontal;
    QSize bar;
    // The offset has the panel's sign: 0 at the start and view - content at the end, as in 100 -
    // 10000 = -9900.
    int content, view, offset;
    QRect handle;
};

TEST(ScrollBarTest, HandleGeometry)
{
    const HandleCase cases[] = {
        {"content fits: nothing to show", true, {100, 6}, 100, 100, 0, QRect()},
        {"no content", false, {6, 100}, 0, 100, 0, QRect()},
        {"a tenth at the start", true, {200, 6}, 1000, 100, 0, QRect(2, 0, 17, 3)},
        {"half way", true, {200, 6}, 400, 200, -100, QRect(52, 0, 96, 3)},
        {"short handle grows to 20 before its inset", false, {6, 100}, 10000, 100, 0, QRect(0, 2, 3, 17)},
        {"short handle at the end stays inside", false, {6, 100}, 10000, 100, -9900, QRect(0, 81, 3, 17)},
    };
    for (const HandleCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollBar bar(c.horizontal);
        bar.resize(c.bar);
        bar.setRange(c.content, c.view, c.offset);
        // In the half way case the handle starts at 100 / 400 of the 200 px bar, which is 50, plus
        // 2 px of inset. The last handle covers 81 to 97 of 100 px and so leaves 2 px free at the
        // end too.
        EXPECT_EQ(bar.handleRect(), c.handle);
    }
}

TEST_F(PanelFixture, DraggingTheScrollBarHandleScrollsThePanel)
{
    make(QSize(200, 1000));
    panel->show(); // a hidden widget gets its resize event only when shown
    ScrollBar* bar = panel->verticalScrollBar();
    // The bar is 6 px wide at the right edge, 200 - 6 = 194, and 6 px shorter than the view.
    ASSERT_EQ(bar->geometry(), QRect(194, 0, 6, 94));
    QSignalSpy offsets(bar, &ScrollBar::scrollBarOffsetChanged);

    pointer::press(bar, {3, 50}); // below the handle
    pointer::move(bar, {3, 60});
    EXPECT_FALSE(bar->isDraggingHandle());
    EXPECT_EQ(offsets.count(), 0);
    pointer::release(bar, {3, 60});

    pointer::press(bar, {3, 5});
    ASSERT_TRUE(panel->isDragging());
    clock.step(10);
    pointer::move(bar, {3, 15});
    ASSERT_EQ(offsets.count(), 1);
    // 10 px of the bar's 94 - 9 px of travel stand for 10 / 85 of the 900 px range.
    EXPECT_EQ(offsets.at(0).at(0).toInt(), qRound(-900.0 * 10 / 85));
    // -900 * 10 / 85 is about -105.88, rounded to -106; the panel has to take the rounded value
    // that the signal carries.
    EXPECT_EQ(panel->offset().y(), float(offsets.at(0).at(0).toInt()));
    // The lock is set although the pointer moved just 10 px, less than the 20 px that a drag on
    // the panel itself needs.
    EXPECT_EQ(panel->axisLock(), ScrollPanel::AxisLockVertical);
    clock.step(10);
    pointer::release(bar, {3, 15});
    EXPECT_FALSE(panel->isDragging());
    EXPECT_TRUE(panel->isScrolling()); // flings with the handle's speed
}

} // namespace
