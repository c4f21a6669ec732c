#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "PluginMath.h"

namespace {

using PluginMath::sColor;

TEST(PluginMath, RoundsHalvesAwayFromZero)
{
    constexpr int intMax = std::numeric_limits<int>::max();
    constexpr int intMin = std::numeric_limits<int>::min();
    const struct {
        float in;
        int out;
    } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {1.5f, 2}, {2.5f, 3}, {-0.5f, -1}, {-1.5f, -2}, {-0.49f, 0},
                 // Adding 0.5 in float rounds these up: the largest float below one half, and odd
                 // values above 2^23 where halves are no longer representable.
                 {0.49999997f, 0}, {-0.49999997f, 0}, {8388609.0f, 8388609}, {-8388609.0f, -8388609},
                 // The ends of the int range, and beyond it.
                 {2147483520.0f, 2147483520}, {-2147483648.0f, intMin}, {2147483648.0f, intMax},
                 {3.0e9f, intMax}, {-3.0e9f, intMin},
                 {std::numeric_limits<float>::infinity(), intMax},
                 {-std::numeric_limits<float>::infinity(), intMin},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PluginMath::round(c.in), c.out) << c.in;
}

TEST(PluginMath, InterpolationAndClamp)
{
    EXPECT_FLOAT_EQ(PluginMath::lerp(0.01f, 0.1f, 0.0f), 0.01f);
    EXPECT_FLOAT_EQ(PluginMath::lerp(-2.0f, 2.0f, 0.75f), 1.0f);
    // The integer form rounds: the ripple interval of a rate of 0.5 is 60.
    EXPECT_EQ(PluginMath::lerpUInt(20u, 100u, 0.5f), 60u);
    EXPECT_EQ(PluginMath::lerpUInt(20u, 100u, 0.99f), 99u);
    EXPECT_EQ(PluginMath::lerpUInt(20u, 100u, 0.0f), 20u);
    // The whole unsigned range, past what an int or a float holds exactly.
    constexpr unsigned int uintMax = std::numeric_limits<unsigned int>::max();
    EXPECT_EQ(PluginMath::lerpUInt(0u, 4000000000u, 1.0f), 4000000000u);
    EXPECT_EQ(PluginMath::lerpUInt(0u, uintMax, 1.0f), uintMax);
    EXPECT_EQ(PluginMath::lerpUInt(4000000001u, 4000000003u, 0.5f), 4000000002u);
    EXPECT_EQ(PluginMath::lerpUInt(0u, uintMax, 2.0f), uintMax);
    EXPECT_EQ(PluginMath::lerpUInt(10u, 20u, -2.0f), 0u);
    EXPECT_EQ(PluginMath::lerpUInt(10u, 20u, std::numeric_limits<float>::quiet_NaN()), 10u);
    EXPECT_FLOAT_EQ(PluginMath::inverseLerp(-50.0f, 50.0f, 25.0f), 0.75f);
    EXPECT_FLOAT_EQ(PluginMath::inverseLerp(3.0f, 3.0f, 7.0f), 0.0f);
    EXPECT_FLOAT_EQ(PluginMath::clamp(0.0f, 1.0f, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(PluginMath::clamp(0.0f, 1.0f, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(PluginMath::clamp(0.0f, 1.0f, 0.25f), 0.25f);
}

TEST(PluginMath, BlendRoundsEveryByteAndKeepsTheChannelOrder)
{
    const sColor black(0, 0, 0, 0);
    const sColor white(255, 255, 255, 255);
    EXPECT_EQ(PluginMath::blend(black, white, 0.5f), sColor(128, 128, 128, 128));
    EXPECT_EQ(PluginMath::blend(black, white, 0.0f), black);
    EXPECT_EQ(PluginMath::blend(black, white, 1.0f), white);
    const sColor a(10, 20, 30, 40);
    const sColor b(110, 220, 130, 40);
    EXPECT_EQ(PluginMath::blend(a, b, 0.25f), sColor(35, 70, 55, 40));
}

TEST(PluginMath, RandomStaysInTheDesignRangeWhateverRandMaxIs)
{
    std::srand(7);
    int highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const int r = PluginMath::randomInt();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, PluginMath::RandomMax);
        highest = std::max(highest, r);
    }
    // The whole 15-bit range is reached, not just a corner of it.
    EXPECT_GT(highest, PluginMath::RandomMax - 100);

    for (int i = 0; i < 2000; ++i) {
        const float v = PluginMath::random(-3.0f, 5.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
    }
}

TEST(PluginMath, RandomIsOneDrawOfTheSharedGenerator)
{
    // Seeded with 1234, the C library's generator (glibc) draws 8718 and then
    // 31363 in its low 15 bits.
    std::srand(1234);
    ASSERT_EQ(std::rand() & 0x7FFF, 8718);
    ASSERT_EQ(std::rand() & 0x7FFF, 31363);
    std::srand(1234);
    // 10 + 10 x 8718 / 32767
    EXPECT_NEAR(PluginMath::random(10.0f, 20.0f), 12.660604f, 1e-5f);
    // t = 31363 / 32767 = 0.957152: each byte truncate(t x c + 0.5).
    EXPECT_EQ(PluginMath::randomColor(sColor(0, 0, 0, 0), sColor(200, 100, 50, 0)), sColor(191, 96, 48, 0));
}

TEST(PluginMath, NormalizedKeepsZeroAndTinyDirections)
{
    EXPECT_EQ(PluginMath::normalized(QVector2D(0, 0)), QVector2D(0, 0));
    const QVector2D n = PluginMath::normalized(QVector2D(3, -4));
    EXPECT_FLOAT_EQ(n.x(), 0.6f);
    EXPECT_FLOAT_EQ(n.y(), -0.8f);
    // A throw measured in units per millisecond can be this small.
    const QVector2D tiny = PluginMath::normalized(QVector2D(1e-7f, 0.0f));
    EXPECT_FLOAT_EQ(tiny.x(), 1.0f);
}

} // namespace
