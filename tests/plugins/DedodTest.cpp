// Dedod: balls thrown by the finger that bounce off the walls and the floor,
// settle, fade out and return to the pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "BallParticle.h"
#include "DedodPluginData.h"
#include "EffectTouch.h"

namespace {

using namespace effecttest;
using PluginMath::sColor;

class DedodTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(21);
        // Extents (1, 1): walls at -100 and 100, floor at -100. Rate 2/3 runs
        // the balls in real time, Size 0.5 makes them 22 units, Friction 0.5
        // gives a gravity of 520.
        setUpLikeTheHost(dedod, 1.0f, 1.0f, 1.0f, 2.0f / 3.0f, 0.5f, 0.5f);
    }
    const BallParticle* ball()
    {
        return static_cast<const BallParticle*>(dedod.emitter().activeParticles().front());
    }
    DedodPluginData dedod{100.0f};
};

TEST_F(DedodTest, AThrowWithoutMovementFallsStraightDownSettlesAndFades)
{
    press(dedod, 0.2f, 0.5f);
    release(dedod, 0.2f, 0.5f);
    EXPECT_TRUE(dedod.throwPending());
    dedod.update(16);
    ASSERT_EQ(dedod.emitter().activeCount(), 1u);
    const BallParticle* b = ball();
    EXPECT_FLOAT_EQ(b->body().velocity.x(), 0.0f);

    // Resting height: the floor plus 0.6 of the ball's half-size.
    const float rest = -100.0f + 0.6f * 22.0f;
    int frames = 0;
    while (b->state() != BallParticle::Fading && frames < 2000) {
        dedod.update(16);
        ++frames;
        ASSERT_FLOAT_EQ(b->body().position.x(), 20.0f) << "frame " << frames;
        ASSERT_GE(b->body().position.y(), rest - 1e-3f) << "frame " << frames;
    }
    ASSERT_EQ(b->state(), BallParticle::Fading) << "never settled";
    EXPECT_NEAR(b->body().position.y(), rest, 0.5f);
    EXPECT_TRUE(b->isGrounded());

    // Three seconds of fading, then back to the pool.
    const sColor start = b->colorTween().start;
    dedod.update(1500);
    EXPECT_EQ(dedod.emitter().activeCount(), 1u);
    EXPECT_NEAR(b->colorTween().current.alpha, start.alpha / 2, 2);
    EXPECT_FLOAT_EQ(b->sizeTween().current, 22.0f);
    for (int i = 0; i < 100 && dedod.emitter().activeCount(); ++i)
        dedod.update(16);
    EXPECT_EQ(dedod.emitter().activeCount(), 0u);
    EXPECT_EQ(dedod.emitter().freeCount(), DedodPluginData::BallCount);
}

TEST_F(DedodTest, ThrowSpeedRangeRunsFromTheHorizontalToTheVerticalSpeed)
{
    // Light gravity, so the first update hardly bends the throw.
    dedod.setSlider(3, 0.0f);
    press(dedod, 0.0f, 0.0f);
    move(dedod, 0.1f, 0.02f);
    // 10 and 2 world units in 10 ms; the estimate takes a quarter of it.
    dedod.update(10);
    EXPECT_NEAR(dedod.velocityEstimate().x(), 0.25f, 1e-6f);
    EXPECT_NEAR(dedod.velocityEstimate().y(), 0.05f, 1e-6f);
    move(dedod, 0.1f, 0.02f);
    dedod.update(10);
    EXPECT_NEAR(dedod.velocityEstimate().x(), 0.1875f, 1e-6f);
    release(dedod, 0.5f, 0.5f);

    EXPECT_NEAR(dedod.emitter().speedRange().min, 1300.0f * 0.1875f, 1e-3f);
    EXPECT_NEAR(dedod.emitter().speedRange().max, 1300.0f * 0.0375f, 1e-3f);
    sFloatRange x, y;
    dedod.emitter().directionRange(x, y);
    EXPECT_FLOAT_EQ(x.min, x.max);
    EXPECT_NEAR(x.min, 0.1875f, 1e-6f);
    EXPECT_NEAR(y.max, 0.0375f, 1e-6f);

    dedod.update(16);
    ASSERT_EQ(dedod.emitter().activeCount(), 1u);
    // From where the finger last was, in the direction of the estimate.
    const QVector2D v = ball()->body().velocity;
    EXPECT_NEAR(v.y() / v.x(), 0.2f, 0.05f);
}

TEST_F(DedodTest, APressDuringAPendingThrowAndASecondFingerAreIgnored)
{
    press(dedod, -0.5f, 0.5f);
    release(dedod, -0.5f, 0.5f);
    press(dedod, 0.5f, -0.5f);
    EXPECT_FALSE(dedod.isGrabbing());
    EXPECT_EQ(dedod.emitter().body().position, QVector2D(-50, 50));
    press(dedod, 0.5f, -0.5f, 1);
    move(dedod, 0.9f, -0.9f, 1);
    EXPECT_EQ(dedod.emitter().body().position, QVector2D(-50, 50));

    dedod.update(0);
    ASSERT_EQ(dedod.emitter().activeCount(), 1u);
    EXPECT_EQ(ball()->body().position, QVector2D(-50, 50));
    EXPECT_FALSE(dedod.throwPending());
}

TEST(BallEmitter, BouncesOffWallsAndFloorWithEightTenthsOfTheSpeed)
{
    struct Case
    {
        const char* what;
        QVector2D from, direction;
        QVector2D position, velocity;
    };
    // Half-size 10 (radius 6), speed 100, no gravity, one update of 250 ms
    // (the ball has just grown to full size).
    const Case cases[] = {
        {"right wall", {95, 0}, {1, 0}, {94, 0}, {-80, 0}},
        {"left wall", {-95, 0}, {-1, 0}, {-94, 0}, {80, 0}},
        {"floor", {0, -90}, {0, -1}, {0, -94}, {0, 80}},
        {"free flight", {0, 0}, {1, 0}, {25, 0}, {100, 0}},
    };
    for (const Case& c : cases) {
        BallEmitter emitter;
        emitter.init(1, 0);
        emitter.setBounds(-100, 100, -100);
        emitter.setLifetimeRange(sFloatRange(1, 1));
        emitter.setSizeRange(sFloatRange(10, 10), sFloatRange(10, 10));
        emitter.setSpeedRange(sFloatRange(100, 100));
        emitter.setDirectionRange(sFloatRange(c.direction.x(), c.direction.x()),
                                  sFloatRange(c.direction.y(), c.direction.y()));
        emitter.body().position = c.from;
        emitter.emit();
        emitter.update(250);
        const Particle2D* p = emitter.activeParticles().front();
        EXPECT_NEAR(p->body().position.x(), c.position.x(), 1e-3f) << c.what;
        EXPECT_NEAR(p->body().position.y(), c.position.y(), 1e-3f) << c.what;
        EXPECT_NEAR(p->body().velocity.x(), c.velocity.x(), 1e-3f) << c.what;
        EXPECT_NEAR(p->body().velocity.y(), c.velocity.y(), 1e-3f) << c.what;
    }
}

TEST(BallParticle, GrowsInAQuarterSecondAndFadesInThree)
{
    BallParticle ball;
    ball.setSizeTween(sTween(20, 20));
    ball.setColorTween(sColor(200, 1, 2, 3), sColor(9, 9, 9, 9), sColor());
    ball.setLife(sLife(0, 1));
    struct Step
    {
        float dt;
        int state;
        float size;
        int alpha;
    };
    // Clamped to 0..1: 0.3 s of growing ends at full size, not 1.2 times it.
    const Step steps[] = {
        {0.1f, BallParticle::Growing, 8.0f, 80},
        {0.2f, BallParticle::Alive, 20.0f, 200},
        {1.0f, BallParticle::Alive, 20.0f, 200},
    };
    for (const Step& s : steps) {
        ball.update(s.dt, QVector2D(), 0.0f);
        EXPECT_EQ(ball.state(), s.state) << s.dt;
        EXPECT_NEAR(ball.sizeTween().current, s.size, 1e-4f) << s.dt;
        EXPECT_NEAR(ball.colorTween().current.alpha, s.alpha, 1) << s.dt;
    }
    // The colour is the start colour; the ball never ages.
    EXPECT_EQ(ball.colorTween().current.red, 1);
    EXPECT_FLOAT_EQ(ball.life().elapsed, 0.0f);

    ball.startFading();
    ball.update(1.5f, QVector2D(), 0.0f);
    EXPECT_EQ(ball.state(), BallParticle::Fading);
    EXPECT_NEAR(ball.colorTween().current.alpha, 100, 1);
    ball.update(2.0f, QVector2D(), 0.0f);
    EXPECT_TRUE(ball.isFinished());
    EXPECT_EQ(ball.colorTween().current.alpha, 0);

    // Only an alive ball starts fading, and a new life starts it growing.
    ball.setLife(sLife(0, 1));
    EXPECT_EQ(ball.state(), BallParticle::Growing);
    ball.startFading();
    EXPECT_EQ(ball.state(), BallParticle::Growing);
}

TEST(Dedod, SliderAndColourTable)
{
    DedodPluginData dedod(100.0f);
    struct Case
    {
        float x, timeScale, size, gravity;
    };
    for (const Case c : {Case{0.0f, 0.0f, 4.0f, -40.0f}, Case{1.0f, 1.5f, 40.0f, -1000.0f}}) {
        dedod.setSlider(1, c.x);
        dedod.setSlider(2, c.x);
        dedod.setSlider(3, c.x);
        EXPECT_FLOAT_EQ(dedod.emitter().timeScale(), c.timeScale);
        sFloatRange start, end;
        dedod.emitter().sizeRange(start, end);
        EXPECT_FLOAT_EQ(start.min, c.size);
        EXPECT_FLOAT_EQ(start.max, c.size);
        EXPECT_FLOAT_EQ(end.min, c.size);
        EXPECT_EQ(dedod.emitter().force(), QVector2D(0, c.gravity));
    }
    dedod.setStartColor(200, 10, 20, 30);
    dedod.setEndColor(255, 40, 50, 60);
    dedod.setSlider(0, 0.5f);
    sColor sa, sb, ea, eb;
    dedod.emitter().colorRange(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(100, 10, 20, 30));
    EXPECT_EQ(sb, sColor(127, 40, 50, 60));
    EXPECT_EQ(ea, sa);
    EXPECT_EQ(eb, sb);
}

} // namespace
