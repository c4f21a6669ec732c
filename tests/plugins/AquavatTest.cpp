// Aquavat: the splash kernel, the ripple simulation on 16-bit cells, pouring
// and the rising level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "AquavatPluginData.h"
#include "EffectTouch.h"

namespace {

using namespace effecttest;
using PluginMath::sColor;

class AquavatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::srand(41);
        // Extents (1, 1): ex = ey = 100. Rate 1: ripples every 20 ms; Size 1:
        // a drop every 10 ms; Friction 1: a quarter unit per sunk drop.
        setUpLikeTheHost(aquavat, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    float level() { return aquavat.emitter().level(); }
    AquavatPluginData aquavat{100.0f};
};

TEST(AquavatKernel, RowsOfTheSplash)
{
    const AquavatPluginData aquavat(100.0f);
    const auto& k = aquavat.kernel();
    // The peak is two cells wide and two high: columns and rows 6..9 repeat 5..2.
    const std::int16_t rows[10][10] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 26, 44, 50, 50, 44, 26, 0},
        {0, 0, 38, 70, 92, 100, 100, 92, 70, 38},
        {0, 26, 70, 109, 138, 150, 150, 138, 109, 70},
        {0, 44, 92, 138, 179, 200, 200, 179, 138, 92},
        {0, 50, 100, 150, 200, 250, 250, 200, 150, 100},
        {0, 50, 100, 150, 200, 250, 250, 200, 150, 100},
        {0, 44, 92, 138, 179, 200, 200, 179, 138, 92},
        {0, 26, 70, 109, 138, 150, 150, 138, 109, 70},
        {0, 0, 38, 70, 92, 100, 100, 92, 70, 38},
    };
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(k[r][c], rows[r][c]) << "row " << r << " column " << c;
}

TEST_F(AquavatTest, OneRippleStepOnAHandMadeBuffer)
{
    ASSERT_EQ(aquavat.currentBuffer(), 0);
    auto& older = aquavat.rippleBuffer(0);
    auto& newer = aquavat.rippleBuffer(1);
    newer[10][10] = 1000;
    older[10][11] = 100;
    older[20][20] = 77;
    newer[30][30] = 3;
    newer[40][30] = -3;
    older[0][5] = 9;

    aquavat.rippleStep();
    EXPECT_EQ(aquavat.currentBuffer(), 1);
    struct Cell
    {
        int r, c, value;
        const char* why;
    };
    const Cell cells[] = {
        {9, 10, 490, "half the neighbours' sum, less 2 %"},
        {10, 9, 490, "the same on the other side"},
        {10, 11, 392, "minus its own old value: (500 - 100) less 2 %"},
        {10, 10, 0, "no neighbours"},
        {20, 20, -75, "a lone old value turns over and is truncated towards zero"},
        {29, 30, 0, "3 >> 1 is 1, and 0.98 truncates to 0"},
        {39, 30, -1, "-3 >> 1 is -2, and -1.96 truncates to -1"},
        {0, 5, 9, "the border rows are never stepped"},
    };
    for (const Cell& cell : cells)
        EXPECT_EQ(older[cell.r][cell.c], cell.value) << cell.why;
    // The newer buffer is only read.
    EXPECT_EQ(newer[10][10], 1000);
}

TEST_F(AquavatTest, CellsSaturateInsteadOfWrapping)
{
    // Two hundred splashes on one spot add up to 50000 at the peak.
    for (int i = 0; i < 200; ++i)
        aquavat.splash(0.5f);
    const auto& current = aquavat.rippleBuffer(aquavat.currentBuffer());
    // t = 0.5 puts the kernel at row 55; its peak lands on rows 60 and 61.
    EXPECT_EQ(current[60][25], 32767);
    EXPECT_EQ(current[61][26], 32767);
    EXPECT_EQ(current[56][23], 200 * 26);

    // A step whose sum overflows the cell's range keeps the largest value.
    auto& older = aquavat.rippleBuffer(aquavat.currentBuffer());
    auto& newer = aquavat.rippleBuffer(aquavat.currentBuffer() + 1);
    for (int r = 0; r < AquavatPluginData::RippleRows; ++r)
        for (int c = 0; c < AquavatPluginData::RippleColumns; ++c) {
            newer[r][c] = 32767;
            older[r][c] = -32768;
        }
    aquavat.rippleStep();
    EXPECT_EQ(older[50][20], 32767);
    EXPECT_EQ(older[1][1], 32767);
}

TEST_F(AquavatTest, SplashRowsStopAtTheEndOfTheGrid)
{
    aquavat.splash(1.0f);
    const auto& grid = aquavat.rippleBuffer(0);
    // t = 1: base row 105, the kernel's peak rows on 110 and 111.
    EXPECT_EQ(grid[110][25], 250);
    EXPECT_EQ(grid[114][27], 92);
    EXPECT_EQ(grid[104][25], 0);
    aquavat.splash(0.0f);
    EXPECT_EQ(grid[10][25], 250);
    EXPECT_EQ(grid[5][25], 0);
}

TEST_F(AquavatTest, WithoutARippleIntervalNoTimeIsKept)
{
    AquavatPluginData fresh(100.0f);
    fresh.setViewport(64, 64, 1.0f, 1.0f);
    // Rate was never set: interval 0, one step per update.
    ASSERT_EQ(fresh.rippleInterval(), 0u);
    for (int i = 0; i < 5; ++i) {
        const int before = fresh.currentBuffer();
        fresh.update(1000);
        EXPECT_NE(fresh.currentBuffer(), before) << "one step per update";
        EXPECT_EQ(fresh.rippleAccumulator(), 0u);
    }
    // Once Rate sets an interval, the first 10 ms run no step at all: no
    // backlog of the five seconds above.
    fresh.rippleBuffer(0)[50][20] = 1000;
    fresh.rippleBuffer(1)[50][20] = 1000;
    fresh.setSlider(1, 1.0f);
    ASSERT_EQ(fresh.rippleInterval(), 20u);
    const int current = fresh.currentBuffer();
    fresh.update(10);
    EXPECT_EQ(fresh.currentBuffer(), current);
    EXPECT_EQ(fresh.rippleAccumulator(), 10u);
    EXPECT_EQ(fresh.rippleBuffer(0)[50][20], 1000);
    EXPECT_EQ(fresh.rippleBuffer(1)[50][20], 1000);
    fresh.update(10);
    EXPECT_NE(fresh.currentBuffer(), current);
    EXPECT_EQ(fresh.rippleAccumulator(), 0u);
}

TEST_F(AquavatTest, AStepOfDaysRunsABoundedNumberOfRippleSteps)
{
    // The host hands an effect the whole time it skips (entering a long
    // timeline segment far past its start): at one ripple step per 20 ms that
    // would be a hundred million steps, minutes of a frozen stage. The ripples
    // die away long before, so the rest of the whole intervals is dropped.
    aquavat.update(16);
    ASSERT_EQ(aquavat.rippleInterval(), 20u);
    const unsigned int left = aquavat.rippleAccumulator();
    aquavat.rippleBuffer(0)[50][20] = 30000;
    aquavat.rippleBuffer(1)[51][20] = -30000;
    const int days = std::numeric_limits<int>::max();
    aquavat.update(days);
    // What stepping every interval would have left over.
    EXPECT_EQ(aquavat.rippleAccumulator(), (left + static_cast<unsigned int>(days)) % 20u);
    for (int b = 0; b < 2; ++b)
        for (int r = 0; r < AquavatPluginData::RippleRows; ++r)
            for (int c = 0; c < AquavatPluginData::RippleColumns; ++c)
                ASSERT_EQ(aquavat.rippleBuffer(b)[r][c], 0) << "buffer " << b << " row " << r << " column " << c;
    EXPECT_FLOAT_EQ(aquavat.surfaceVertices()[5], level());
}

TEST_F(AquavatTest, PouredDropsRaiseTheLevelUntilFortyAboveTheTop)
{
    aquavat.update(16);
    EXPECT_FLOAT_EQ(level(), -100.0f);
    press(aquavat, 0.1f, 0.5f);
    EXPECT_EQ(aquavat.emitter().body().position, QVector2D(10, 130));
    EXPECT_FLOAT_EQ(aquavat.emitter().emitInterval(), 0.01f);

    float previous = level();
    int frames = 0;
    while (aquavat.emitter().emitInterval() > 0.0f && frames < 3000) {
        aquavat.update(16);
        ASSERT_GE(level(), previous) << "frame " << frames;
        previous = level();
        ++frames;
    }
    ASSERT_LT(frames, 3000) << "never full";
    // Full: pouring stopped with the finger still down, within the last
    // batch of sunk drops (a quarter unit each, a few per frame) of the mark.
    EXPECT_TRUE(aquavat.isPouring());
    const float full = level();
    EXPECT_GE(full, 140.0f);
    EXPECT_LT(full, 142.0f);
    // The drops still falling sink and add their share; no new ones come.
    const std::size_t falling = aquavat.emitter().activeCount();
    for (int i = 0; i < 200; ++i)
        aquavat.update(16);
    EXPECT_LE(level(), full + 0.25f * falling + 1e-3f);
    EXPECT_EQ(aquavat.emitter().activeCount(), 0u);
    EXPECT_FLOAT_EQ(aquavat.emitter().emitInterval(), 0.0f);
    // The surface follows the level.
    EXPECT_NEAR(aquavat.surfaceVertices()[5], level(), 10.0f);

    // A new viewport lays the tank out empty again.
    aquavat.setViewport(64, 64, 1.0f, 1.0f);
    aquavat.update(16);
    EXPECT_FLOAT_EQ(level(), -100.0f);
}

TEST_F(AquavatTest, DropsSinkingOutsideThePictureNeitherRaiseNorSplash)
{
    aquavat.update(16);
    press(aquavat, 1.6f, 0.0f);
    for (int i = 0; i < 150; ++i)
        aquavat.update(16);
    EXPECT_FLOAT_EQ(level(), -100.0f);
    for (int b = 0; b < 2; ++b)
        for (int r = 0; r < AquavatPluginData::RippleRows; ++r)
            for (int c = 0; c < AquavatPluginData::RippleColumns; ++c)
                ASSERT_EQ(aquavat.rippleBuffer(b)[r][c], 0);
}

TEST_F(AquavatTest, APressAndImmediateReleasePoursNothing)
{
    aquavat.update(16);
    press(aquavat, 0.0f, 0.0f);
    release(aquavat, 0.0f, 0.0f);
    aquavat.update(16);
    EXPECT_EQ(aquavat.emitter().activeCount(), 0u);
    EXPECT_FALSE(aquavat.isPouring());
}

TEST(Aquavat, SliderTable)
{
    AquavatPluginData aquavat(100.0f);
    struct Case
    {
        float x;
        unsigned int rippleInterval;
        float pourInterval, rise;
    };
    for (const Case c : {Case{0.0f, 100, 0.1f, 0.0f}, Case{0.5f, 60, 0.055f, 0.125f}, Case{1.0f, 20, 0.01f, 0.25f}}) {
        aquavat.setSlider(1, c.x);
        aquavat.setSlider(2, c.x);
        aquavat.setSlider(3, c.x);
        EXPECT_FLOAT_EQ(aquavat.emitter().timeScale(), c.x);
        EXPECT_EQ(aquavat.rippleInterval(), c.rippleInterval) << c.x;
        EXPECT_NEAR(aquavat.pourSpacing(), c.pourInterval, 1e-6f) << c.x;
        EXPECT_NEAR(aquavat.risePerDrop(), c.rise, 1e-6f) << c.x;
        // Not pouring: the emitter stays silent whatever Size says.
        EXPECT_FLOAT_EQ(aquavat.emitter().emitInterval(), 0.0f);
    }
}

TEST(Aquavat, ColoursRoundTheirAlphaAndIntensityRewritesOnlyAlphas)
{
    AquavatPluginData aquavat(100.0f);
    aquavat.setSlider(0, 0.5f);
    aquavat.setStartColor(201, 10, 20, 30);
    aquavat.setEndColor(99, 40, 50, 60);
    const std::uint8_t* c = aquavat.surfaceColors();
    // Every column: two bottom vertices in the end colour, two on the surface
    // in the start colour; 100.5 rounds up to 101, 49.5 to 50.
    const std::uint8_t column[16] = {40, 50, 60, 50, 40, 50, 60, 50, 10, 20, 30, 101, 10, 20, 30, 101};
    for (int k : {0, 50, 98})
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(c[k * 16 + i], column[i]) << "column " << k << " byte " << i;
    sColor sa, sb, ea, eb;
    aquavat.emitter().colorRange(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(101, 10, 20, 30));
    EXPECT_EQ(sb, sColor(50, 40, 50, 60));
    EXPECT_EQ(ea, sa);
    EXPECT_EQ(eb, sb);

    aquavat.setSlider(0, 1.0f);
    EXPECT_EQ(c[3], 99);
    EXPECT_EQ(c[11], 201);
    EXPECT_EQ(c[8], 10);
    aquavat.emitter().colorRange(sa, sb, ea, eb);
    EXPECT_EQ(sa.alpha, 201);
}

} // namespace
