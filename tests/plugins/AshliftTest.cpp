// Ashlift: dust rising from below the picture, a wind equal to the touch, and
// the limits where dust is taken back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "AshliftPluginData.h"
#include "DustParticle.h"
#include "EffectTouch.h"

namespace {

using namespace effecttest;
using PluginMath::sColor;

// Drives an Ashlift effect through touches, sliders and fixed 16 ms updates, then reads the wind,
// the motes and the limits back from its emitter. Each test gets a freshly built effect, so wind
// or dust left by one cannot reach the next. The last two tests build their own effect and check
// slider and viewport results without the settings made here.
class AshliftTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mote sizes and speeds are random; seeding before each test makes its run repeatable
        // whatever ran before.
        std::srand(31);
        // Extents (1, 0.5): ex = 100, ey = 50; limits at 100 and -100.
        setUpLikeTheHost(ashlift, 1.0f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f);
    }
    AshliftPluginData ashlift{100.0f};
};

TEST_F(AshliftTest, TheWindIsTheTouchAndStaysAfterRelease)
{
    press(ashlift, 0.5f, -0.4f);
    // Touch coordinates are scaled by the extents: 0.5 * 100 = 50 and -0.4 * 50 = -20.
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(50, -20));
    EXPECT_FLOAT_EQ(ashlift.windLine()[2], 50.0f);
    EXPECT_FLOAT_EQ(ashlift.windLine()[3], -20.0f);
    EXPECT_EQ(ashlift.windLineColors()[3], 255);
    EXPECT_EQ(ashlift.windLineColors()[7], 255);

    move(ashlift, -1.0f, 1.0f);
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(-100, 50));
    release(ashlift, 0.0f, 0.0f);
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(-100, 50));
    EXPECT_EQ(ashlift.windLineColors()[3], 64);
    EXPECT_EQ(ashlift.windLineColors()[7], 64);
    // Red at the centre, yellow at the finger.
    EXPECT_EQ(ashlift.windLineColors()[0], 255);
    EXPECT_EQ(ashlift.windLineColors()[1], 0);
    EXPECT_EQ(ashlift.windLineColors()[5], 255);

    // Only the first finger steers; one with index 1 leaves the wind as it was.
    press(ashlift, 0.3f, 0.3f, 1);
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(-100, 50));
    // At the centre there is no wind.
    press(ashlift, 0.0f, 0.0f);
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(0, 0));

    // Unlike a release, a reset also clears the wind.
    ashlift.reset();
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(0, 0));
    EXPECT_EQ(ashlift.windLineColors()[3], 64);
}

TEST_F(AshliftTest, DustRisesFromBelowLargerMotesFasterWithOnlyTheSway)
{
    // Friction 1: a mote every 0.03 s.
    for (int i = 0; i < 63; ++i)
        ashlift.update(16);
    // 63 updates of 16 ms make 1.008 s, and 1.008 / 0.03 = 33.6, so 33 motes are out and none has
    // been taken back yet.
    ASSERT_EQ(ashlift.emitter().activeCount(), 33u);
    sFloatRange start, end;
    ashlift.emitter().sizeRange(start, end);
    for (const Particle2D* p : ashlift.emitter().activeParticles()) {
        const float size = p->sizeTween().start;
        EXPECT_FLOAT_EQ(p->sizeTween().end, size);
        EXPECT_GE(size, start.min);
        EXPECT_LE(size, start.max);
        // Recovers from the size where the mote lies in its range: u = 0 is the smallest and rises
        // at 80, u = 1 the largest at 160.
        const float u = (size - start.min) / (start.max - start.min);
        // Straight up at 80 (1 + u); the sway pushes only sideways, at most
        // 60 sin(3t), which cannot build more than 40 units per second.
        EXPECT_NEAR(p->body().velocity.y(), 80.0f * (1.0f + u), 0.05f);
        EXPECT_LE(std::abs(p->body().velocity.x()), 41.0f);
        // Half the spawn width of 300, plus the most a mote about one second old can drift at 40
        // units per second.
        EXPECT_LE(std::abs(p->body().position.x()), 150.0f + 40.0f);
        EXPECT_EQ(p->colorTween().start, p->colorTween().end);
        EXPECT_FALSE(p->isDead());
    }
}

TEST_F(AshliftTest, DustLeavesBeyondTwiceTheHalfHeight)
{
    struct Case
    {
        float y;
        bool kept;
    };
    // Size 10: a mote is taken back once all of it is beyond 100 or -100.
    const Case cases[] = {{109.9f, true}, {110.1f, false}, {-109.9f, true}, {-110.1f, false}};
    ashlift.setSlider(3, 0.0f);
    for (const Case& c : cases) {
        DustEmitter& emitter = ashlift.emitter();
        emitter.clear();
        emitter.setSizeRange(sFloatRange(10, 10), sFloatRange(10, 10));
        // With interval 0 the emitter adds nothing by itself, so the count below depends on this
        // one mote. The size range has to be set before emit().
        emitter.setEmitInterval(0.0f);
        emitter.emit();
        Particle2D* p = emitter.activeParticles().front();
        p->body().setPosition(QVector2D(0, c.y));
        // A step of no time still applies the limits: at 109.9 the lower edge is at 99.9 and the
        // mote stays, at 110.1 it is at 100.1 and the mote goes.
        emitter.update(0);
        EXPECT_EQ(emitter.activeCount(), c.kept ? 1u : 0u) << c.y;
    }
    EXPECT_FLOAT_EQ(ashlift.emitter().topLimit(), 100.0f);
    EXPECT_FLOAT_EQ(ashlift.emitter().bottomLimit(), -100.0f);
}

TEST_F(AshliftTest, AWindNearTheBottomBringsDustBackDownWhereItLeaves)
{
    press(ashlift, 0.0f, -1.0f);
    EXPECT_EQ(ashlift.emitter().force(), QVector2D(0, -50));
    DustEmitter& emitter = ashlift.emitter();
    emitter.setEmitInterval(0.0f);
    emitter.emit();
    Particle2D* p = emitter.activeParticles().front();
    // The slowest mote (80 upwards) turns 64 units above where it started.
    p->body().velocity = QVector2D(0, DustEmitter::BaseSpeed);
    const float size = p->sizeTween().start;
    float lastY = p->body().position.y();
    float lastVy = p->body().velocity.y();
    float highest = lastY;
    for (int i = 0; i < 1000 && emitter.activeCount(); ++i) {
        // Sampled before the update, because the update may take the mote back; the values kept
        // are those of its last frame in flight.
        lastY = p->body().position.y();
        lastVy = p->body().velocity.y();
        highest = std::max(highest, lastY);
        ashlift.update(16);
    }
    ASSERT_EQ(emitter.activeCount(), 0u);
    // It rose, turned and left through the bottom limit, not the top.
    EXPECT_GT(highest, -50.0f);
    EXPECT_LT(highest - size, 100.0f);
    EXPECT_LT(lastVy, 0.0f);
    // The last sample is one frame short of the limit, hence -95 and not -100. A mote of size 10
    // falls at about 110 units per second by then, under 2 units a frame.
    EXPECT_LT(lastY + size, -95.0f);
}

TEST(Ashlift, SliderAndColourTable)
{
    AshliftPluginData ashlift(100.0f);
    struct Case
    {
        float x, timeScale, sizeMin, interval;
    };
    for (const Case c : {Case{0.0f, 0.0f, 1.5f, 1.5f}, Case{1.0f, 1.0f, 12.0f, 0.03f}}) {
        ashlift.setSlider(1, c.x);
        ashlift.setSlider(2, c.x);
        ashlift.setSlider(3, c.x);
        EXPECT_FLOAT_EQ(ashlift.emitter().timeScale(), c.timeScale);
        sFloatRange start, end;
        ashlift.emitter().sizeRange(start, end);
        EXPECT_FLOAT_EQ(start.min, c.sizeMin);
        EXPECT_FLOAT_EQ(start.max, 4.0f * c.sizeMin);
        EXPECT_FLOAT_EQ(end.max, 4.0f * c.sizeMin);
        EXPECT_NEAR(ashlift.emitter().emitInterval(), c.interval, 1e-6f);
    }
    ashlift.setStartColor(200, 10, 20, 30);
    ashlift.setEndColor(255, 40, 50, 60);
    // Set after the colours, so the stored alphas must be scaled again: 200 becomes 100, and 127.5
    // is cut to 127, where Aquavat would round up.
    ashlift.setSlider(0, 0.5f);
    sColor sa, sb, ea, eb;
    ashlift.emitter().colorRange(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(100, 10, 20, 30));
    EXPECT_EQ(sb, sColor(127, 40, 50, 60));
}

TEST(Ashlift, TheViewportPlacesTheSpawnLine)
{
    AshliftPluginData ashlift(100.0f);
    ashlift.setViewport(64, 32, 1.0f, 0.5f);
    EXPECT_EQ(ashlift.emitter().body().position, QVector2D(0, -50));
    // Three times the horizontal extent of 100, so dust also starts up to 50 units beyond either
    // side.
    EXPECT_FLOAT_EQ(ashlift.emitter().spawnWidth(), 300.0f);
}

} // namespace
