#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RopeSystem.h"

namespace {

TEST(RopeSystem, ConnectsNeighboursAsFarAsThereAreSprings)
{
    RopeSystem rope(4, 2);
    rope.connect();
    ASSERT_NE(rope.spring(1), nullptr);
    EXPECT_EQ(rope.spring(0)->a, rope.point(0));
    EXPECT_EQ(rope.spring(0)->b, rope.point(1));
    EXPECT_EQ(rope.spring(1)->a, rope.point(1));
    EXPECT_EQ(rope.spring(1)->b, rope.point(2));
    EXPECT_FLOAT_EQ(rope.spring(0)->restLength, 1.0f);
    EXPECT_EQ(rope.point(4), nullptr);
    EXPECT_EQ(rope.spring(2), nullptr);

    // More springs than neighbours: the extra ones join nothing.
    RopeSystem loose(2, 3);
    loose.connect();
    EXPECT_EQ(loose.spring(0)->b, loose.point(1));
    EXPECT_EQ(loose.spring(1)->a, nullptr);
    RopeSystem empty(0, 0);
    EXPECT_EQ(empty.point(0), nullptr);
}

TEST(RopeSystem, SpringForceAlongTheRopeAndDamping)
{
    RopeSystem rope(2, 1);
    rope.connect();
    rope.setAirDrag(0.0f);
    // Stretched to 3 with rest length 1 and k = 10: a pull of 20 each way.
    rope.point(1)->setPosition(QVector2D(3, 0));
    rope.step(10);
    EXPECT_NEAR(rope.point(0)->force.x(), 20.0f, 1e-4f);
    EXPECT_NEAR(rope.point(1)->force.x(), -20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rope.point(0)->force.y(), 0.0f);

    // Two points in one place: no direction, so only the damping of their
    // relative velocity (0.2) and each point's air drag act, and nothing turns NaN.
    RopeSystem still(2, 1);
    still.connect();
    still.point(0)->velocity = QVector2D(1, 0);
    still.step(1);
    const QVector2D fa = still.point(0)->force;
    const QVector2D fb = still.point(1)->force;
    EXPECT_NEAR(fa.x(), -0.2f - 0.02f, 1e-6f);
    EXPECT_NEAR(fb.x(), 0.2f, 1e-6f);
    EXPECT_FALSE(std::isnan(still.point(0)->position.x()));
    EXPECT_FALSE(std::isnan(still.point(1)->position.y()));
}

TEST(RopeSystem, StepsInSubStepsOfAtMostTenMilliseconds)
{
    // One falling point shows the sub-steps: 25 ms are 10 + 10 + 5, and
    // semi-implicit Euler lands at -0.00425, where one 25 ms step would give
    // -0.00625.
    RopeSystem rope(1, 0);
    rope.setAirDrag(0.0f);
    rope.setGravity(QVector2D(0, -10));
    rope.step(25);
    EXPECT_NEAR(rope.point(0)->velocity.y(), -0.25f, 1e-6f);
    EXPECT_NEAR(rope.point(0)->position.y(), -0.00425f, 1e-7f);

    // Time scale stretches every sub-step.
    RopeSystem doubled(1, 0);
    doubled.setAirDrag(0.0f);
    doubled.setGravity(QVector2D(0, -10));
    doubled.setTimeScale(2.0f);
    doubled.step(10);
    EXPECT_NEAR(doubled.point(0)->velocity.y(), -0.2f, 1e-6f);
}

TEST(RopeSystem, NoTimeOrNoTimeScaleMovesNothing)
{
    struct Case
    {
        int ms;
        float timeScale;
    };
    for (const Case c : {Case{0, 1.0f}, Case{-30, 1.0f}, Case{1000, 0.0f}}) {
        RopeSystem rope(2, 1);
        rope.connect();
        rope.setGravity(QVector2D(0, -100));
        rope.setTimeScale(c.timeScale);
        rope.point(1)->setPosition(QVector2D(5, 0));
        rope.point(1)->velocity = QVector2D(1, 1);
        rope.step(c.ms);
        EXPECT_EQ(rope.point(0)->position, QVector2D(0, 0)) << c.ms << " ms at " << c.timeScale;
        EXPECT_EQ(rope.point(1)->position, QVector2D(5, 0)) << c.ms << " ms at " << c.timeScale;
    }
}

TEST(RopeSystem, AStepOfDaysCountsWholeMillisecondsUpToTheSubStepBound)
{
    // The host hands an effect the whole time it skips (entering a long
    // timeline segment far past its start), so a step may be days long. Past
    // 2^28 ms a sub-step is below the spacing of floats, so a float count of
    // what is left would never shrink; counted in whole milliseconds the step
    // ends, after at most 2000 sub-steps of 10 ms.
    //
    // One falling point counts the sub-steps: with gravity -100 each 10 ms
    // sub-step adds exactly -1 to its velocity (force -1 at mass 0.01,
    // inverse mass 100, dt 0.01 s) and a 5 ms one adds -0.5.
    struct Case
    {
        int ms;
        float velocity;
    };
    const Case cases[] = {
        {1005, -100.5f},        // 100 whole sub-steps and the 5 ms left
        {19995, -1999.5f},      // just below the bound: the 5 ms left still run
        {20000, -2000.0f},      // exactly the bound
        {20007, -2000.0f},      // the bound drops what is left
        {(1 << 24) + 1, -2000.0f}, // not a float: 2^24 + 1 ms
        {(1 << 28) + 32, -2000.0f},
        {std::numeric_limits<int>::max(), -2000.0f},
    };
    for (const Case& c : cases) {
        RopeSystem rope(1, 0);
        rope.setAirDrag(0.0f);
        rope.setGravity(QVector2D(0, -100));
        rope.step(c.ms);
        EXPECT_NEAR(rope.point(0)->velocity.y(), c.velocity, 1e-3f) << c.ms << " ms";
        EXPECT_FLOAT_EQ(rope.point(0)->velocity.x(), 0.0f) << c.ms << " ms";
    }
}

TEST(RopeSystem, AStepOfYearsRunsABoundedNumberOfSubStepsAndComesToRest)
{
    // Hundreds of millions of sub-steps would hold the frame for seconds;
    // the bound keeps the step short, and the rope still ends at rest.
    RopeSystem rope(2, 1);
    rope.connect();
    rope.point(1)->setPosition(QVector2D(3, 0));
    rope.step(std::numeric_limits<int>::max());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(std::isfinite(rope.point(i)->position.x())) << i;
        EXPECT_TRUE(std::isfinite(rope.point(i)->velocity.y())) << i;
    }
    EXPECT_LT(std::fabs(rope.point(0)->velocity.x() - rope.point(1)->velocity.x()), 1e-3f);
}

} // namespace
