// Pulzo: a floor that rises while touched and falls back after release,
// carrying and kicking its particles, with a burst on release.
#include <gtest/gtest.h>

#include <cstdlib>

#include "EffectTouch.h"
#include "PulzoPluginData.h"

namespace {

using namespace effecttest;
using PluginMath::sColor;

// Drives the effect with simulated touches and fixed time steps, then checks the floor, its
// particles and the buffers built for drawing. A press makes the floor climb at the Rate speed; a
// release lets it fall under a force set by Friction and, with a Size above 0, launches a burst
// from it. The fixture starts with Size and Friction at 0, so a test that needs particles sets
// slider 2 before the release. Raising particles is also checked on a bare emitter, with no floor
// or touch involved.
class PulzoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed gives the std::rand draws the same sequence in every run.
        std::srand(11);
        // Extents (1, 1): ex = ey = 100, the floor rests at -120.
        setUpLikeTheHost(pulzo, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    }
    float floorY() const { return pulzo.floor().position.y(); }
    PulzoPluginData pulzo{100.0f};
};

TEST_F(PulzoTest, RisesAtTheRateSpeedAndStopsAtTheTop)
{
    EXPECT_FLOAT_EQ(floorY(), -120.0f);
    press(pulzo, 0.0f, 0.0f);
    // Rate 1: 1600 units per second.
    pulzo.update(100);
    EXPECT_NEAR(floorY(), 40.0f, 1e-3f);
    // Another 160 units would take the floor from 40 to 200, so this step shows the clamp at the
    // top.
    pulzo.update(100);
    EXPECT_FLOAT_EQ(floorY(), 100.0f);
    // Moving the finger changes nothing.
    move(pulzo, 0.9f, -0.9f);
    pulzo.update(100);
    EXPECT_FLOAT_EQ(floorY(), 100.0f);
    EXPECT_TRUE(pulzo.isTouching());
}

TEST_F(PulzoTest, FallsFromRestAfterReleaseAndStopsBelowTheBottom)
{
    struct Case
    {
        float friction;
        float force;
        float after100, after200;
    };
    // The fall follows (1 - Friction) * 199 - 200: Friction 0 barely falls,
    // Friction 1 drops at once. The acceleration is 100 times the force
    // (mass 0.01), integrated velocity first.
    const Case cases[] = {
        {0.0f, -1.0f, 99.0f, 97.0f},
        {0.5f, -100.5f, -0.5f, -120.0f},
        {1.0f, -200.0f, -100.0f, -120.0f},
    };
    for (const Case& c : cases) {
        pulzo.reset();
        pulzo.setViewport(64, 64, 1.0f, 1.0f);
        pulzo.setSlider(3, c.friction);
        EXPECT_FLOAT_EQ(pulzo.fallForce(), c.force) << c.friction;
        press(pulzo, 0.0f, 0.0f);
        // At Rate 1, 200 ms are worth 320 units, more than the 220 between rest and top, so every
        // case is released from exactly 100.
        pulzo.update(200);
        ASSERT_FLOAT_EQ(floorY(), 100.0f);
        release(pulzo, 0.0f, 0.0f);
        // The climb must leave no velocity behind, or the first fall step would start with it and
        // miss after100.
        EXPECT_EQ(pulzo.floor().velocity, QVector2D(0, 0));
        // Friction 0.5 traced: force -100.5 gives an acceleration of -10050, so 100 ms bring the
        // velocity to -1005 and the floor to 100 - 100.5 = -0.5. The next step would end at -201.5
        // and is held at -120.
        pulzo.update(100);
        EXPECT_NEAR(floorY(), c.after100, 1e-2f) << c.friction;
        pulzo.update(100);
        EXPECT_NEAR(floorY(), c.after200, 1e-2f) << c.friction;
        // Friction 0 needs the long loop: its n-th step falls n units, so the 220 units down take
        // 21 steps. The lower bound is checked after each one, so an overshoot that is corrected
        // later still fails.
        for (int i = 0; i < 50; ++i) {
            pulzo.update(100);
            ASSERT_GE(floorY(), -120.0f) << c.friction;
        }
        EXPECT_FLOAT_EQ(floorY(), -120.0f) << c.friction;
    }
}

TEST_F(PulzoTest, ReleaseBurstsAcrossTheWidthOnlyWithASize)
{
    press(pulzo, 0.0f, 0.0f);
    pulzo.update(100);
    release(pulzo, 0.0f, 0.0f);
    // Size 0: no burst, and the size ranges stay as they were.
    EXPECT_FALSE(pulzo.burst());
    EXPECT_EQ(pulzo.emitter().activeCount(), 0u);
    sFloatRange start, end;
    pulzo.emitter().sizeRange(start, end);
    EXPECT_FLOAT_EQ(start.max, 0.0f);

    // Size 0 only suppresses the burst. Going to 0.5 and back must leave the end range at 2 to 4,
    // so live particles are not shrunk by closing the slider.
    pulzo.setSlider(2, 0.5f);
    pulzo.emitter().sizeRange(start, end);
    EXPECT_FLOAT_EQ(start.min, 0.5f);
    EXPECT_FLOAT_EQ(start.max, 1.0f);
    EXPECT_FLOAT_EQ(end.min, 2.0f);
    EXPECT_FLOAT_EQ(end.max, 4.0f);
    pulzo.setSlider(2, 0.0f);
    pulzo.emitter().sizeRange(start, end);
    EXPECT_FLOAT_EQ(end.max, 4.0f);
    pulzo.setSlider(2, 0.5f);

    press(pulzo, 0.0f, 0.0f);
    pulzo.update(100);
    release(pulzo, 0.0f, 0.0f);
    // The first press left the floor at 40 and this one takes it to 100. No update runs between
    // the release and the checks, so the particles must still sit exactly at this height.
    const float floor = floorY();
    ASSERT_EQ(pulzo.emitter().activeCount(), PulzoPluginData::ParticleCount);
    // The spawn line is 200 wide and centred, hence 100 to either side. A launch of 80 tilted by
    // the full 0.1 keeps 80 / sqrt(1.01) = 79.6 upwards, which is why the bound is 79.
    for (const Particle2D* p : pulzo.emitter().activeParticles()) {
        EXPECT_LE(std::abs(p->body().position.x()), 100.0f);
        EXPECT_FLOAT_EQ(p->body().position.y(), floor);
        // Upwards, spread at most 0.1 to the side.
        EXPECT_GT(p->body().velocity.y(), 79.0f);
        EXPECT_LE(std::abs(p->body().velocity.x()), 0.1f * p->body().velocity.y() + 1e-3f);
    }
}

TEST(PulzoEmitter, RaiseToLiftsParticlesBelowAndKicksThemOnlyWhenAsked)
{
    std::srand(5);
    PulzoEmitter emitter;
    emitter.init(2, 0);
    emitter.setLifetimeRange(sFloatRange(10, 10));
    emitter.body().position = QVector2D(30, -50);
    emitter.emitAll();
    ASSERT_EQ(emitter.activeCount(), 2u);
    Particle2D* low = emitter.activeParticles().front();
    Particle2D* high = emitter.activeParticles().back();
    low->body().velocity = QVector2D(5, -3);
    high->body().position = QVector2D(-10, 20);
    high->body().velocity = QVector2D(1, 1);

    // Without the kick only the height changes: x and velocity stay, and a particle already above
    // the floor is left alone.
    emitter.raiseTo(0.0f, false);
    EXPECT_EQ(low->body().position, QVector2D(30, 0));
    EXPECT_EQ(low->body().velocity, QVector2D(5, -3));
    EXPECT_EQ(high->body().position, QVector2D(-10, 20));

    // The floor has to pass the low particle again, from 0 to 10, for the kick to apply. The kick
    // replaces the old velocity instead of adding to it, so the sideways 5 is gone.
    emitter.raiseTo(10.0f, true);
    EXPECT_EQ(low->body().position, QVector2D(30, 10));
    EXPECT_FLOAT_EQ(low->body().velocity.x(), 0.0f);
    EXPECT_GE(low->body().velocity.y(), 80.0f);
    EXPECT_LE(low->body().velocity.y(), 100.0f);
    EXPECT_EQ(high->body().velocity, QVector2D(1, 1));
}

TEST_F(PulzoTest, HoldingTheFingerCarriesParticlesOnTheFloor)
{
    pulzo.setSlider(2, 0.5f);
    press(pulzo, 0.0f, 0.0f);
    pulzo.update(50);
    release(pulzo, 0.0f, 0.0f);
    pulzo.update(16);
    press(pulzo, 0.0f, 0.0f);
    // The floor climbs 25.6 units per 16 ms, while a launch at 100 units per second covers only
    // 1.6, so a particle that is not carried drops out of the tolerance of 2 at once. Five steps
    // from about -40 end near 88, so the floor is still rising throughout.
    for (int i = 0; i < 5; ++i) {
        pulzo.update(16);
        for (const Particle2D* p : pulzo.emitter().activeParticles())
            // Lifted to the floor before this update, then launched upwards.
            EXPECT_GT(p->body().position.y(), floorY() - 2.0f);
    }
}

TEST_F(PulzoTest, ColoursAndIntensityAreRebuiltAtTheNextUpdate)
{
    pulzo.setStartColor(200, 10, 20, 30);
    pulzo.setEndColor(100, 40, 50, 60);
    pulzo.setSlider(0, 0.5f);
    // The pointer is kept across the updates, so the colours must be rebuilt in the same buffer.
    // Setters take alpha first, while the buffer holds red, green, blue, alpha.
    const std::uint8_t* c = pulzo.floorColors();
    const std::uint8_t before = c[3];

    pulzo.update(0);
    // Bottom: the end colour; floor and band: the start colour; top of the band clear.
    const std::uint8_t expected[8][4] = {
        {40, 50, 60, 50}, {40, 50, 60, 50}, {10, 20, 30, 100}, {10, 20, 30, 100},
        {10, 20, 30, 100}, {10, 20, 30, 100}, {10, 20, 30, 0}, {10, 20, 30, 0},
    };
    EXPECT_EQ(before, 0) << "built before the update";
    for (int v = 0; v < 8; ++v)
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(c[v * 4 + b], expected[v][b]) << "vertex " << v << " byte " << b;
    sColor sa, sb, ea, eb;
    // Particles fade from the start colour to the same colour at alpha 0; the end colour set above
    // colours only the floor's bottom.
    pulzo.emitter().colorRange(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(100, 10, 20, 30));
    EXPECT_EQ(sb, sa);
    EXPECT_EQ(ea, sColor(0, 10, 20, 30));
    EXPECT_EQ(eb, ea);

    // Intensity alone rebuilds too.
    pulzo.setSlider(0, 1.0f);
    pulzo.update(0);
    EXPECT_EQ(c[3], 100);
    EXPECT_EQ(c[2 * 4 + 3], 200);
}

TEST_F(PulzoTest, FloorGeometryFollowsTheViewportAndOnlyTheFirstFingerCounts)
{
    pulzo.setViewport(64, 32, 1.0f, 0.5f);
    const float expected[16] = {-100, -100, 100, -100, 100, 0, -100, 0, -100, 0, 100, 0, 100, 20, -100, 20};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(pulzo.floorVertices()[i], expected[i]) << i;
    // The rest height is the half height plus the 20 of the band: -(50 + 20) = -70 here, and -(100
    // + 20) = -120 in the fixture.
    EXPECT_FLOAT_EQ(pulzo.bottomLimit(), -70.0f);
    // Placed once: a new viewport leaves the floor where it is.
    EXPECT_FLOAT_EQ(floorY(), -120.0f);
    EXPECT_FLOAT_EQ(pulzo.emitter().spawnWidth(), 200.0f);

    // The last argument is the finger; a press by finger 1 must not start the rise.
    press(pulzo, 0.0f, 0.0f, 1);
    EXPECT_FALSE(pulzo.isTouching());
    pulzo.setSlider(1, 0.5f);
    EXPECT_FLOAT_EQ(pulzo.riseSpeed(), 850.0f);
}

} // namespace
