// Daziva and Faeglint: the emitter on the end of a rope that follows the first
// finger, and what each makes of the sliders and colours.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "DazivaPluginData.h"
#include "EffectTouch.h"
#include "FaeglintPluginData.h"

namespace {

using namespace effecttest;
using PluginMath::sColor;

// Runs the same touch and slider tests on both rope effects through their common base, then checks
// separately where they differ. The finger holds point 0 of the rope, springs pull the free end
// after it, and the emitter rides on that end and sends out particles while the first finger is
// down. Motion and emission advance only in update, so a press or move shows its effect after the
// next one. Particle lifetimes matter to the counts: they must outlast the updates between
// emitting and checking.
struct Flavour
{
    const char* name;
    // Returns a new object that the caller owns; the fixture hands it to its unique_ptr.
    std::function<RopeTrailPluginData*()> make;
};

class RopeTrailTest : public ::testing::TestWithParam<Flavour>
{
protected:
    void SetUp() override
    {
        std::srand(7);
        data.reset(GetParam().make());
        // Extents (1, 1): world -100..100; Size 0.5 gives particles that live
        // at least half a second.
        setUpLikeTheHost(*data, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    }
    std::unique_ptr<RopeTrailPluginData> data;
};

TEST_P(RopeTrailTest, EmitsEveryEightMillisecondsWhileTheFirstFingerIsDown)
{
    press(*data, 0.2f, 0.3f);
    data->update(100);
    // 100 ms hold twelve whole intervals of 8 ms; 4 ms wait for the next.
    EXPECT_EQ(data->emitter().activeCount(), 12u);
    // The remainder is kept in seconds, so intervals stay exact across frames whose length is no
    // multiple of 8 ms.
    EXPECT_NEAR(data->emitter().emitAccumulator(), 0.004f, 1e-5f);

    release(*data, 0.2f, 0.3f);
    // The oldest particle is 0.2 s old by now and lives at least 0.5 s, so an unchanged count
    // means that nothing was emitted and nothing expired.
    data->update(100);
    EXPECT_EQ(data->emitter().activeCount(), 12u);
    EXPECT_FLOAT_EQ(data->emitter().emitInterval(), 0.0f);
}

TEST_P(RopeTrailTest, RateZeroFreezesRopeAndSparks)
{
    data->setSlider(1, 0.0f);
    press(*data, -0.5f, 0.0f);
    // The move shifts only the held end. The free end needs simulated time to follow, and a time
    // scale of 0 gives it none.
    move(*data, 0.5f, 0.0f);
    for (int i = 0; i < 10; ++i)
        data->update(10);
    EXPECT_EQ(data->emitter().activeCount(), 0u);
    // The free end stayed where the press put it.
    EXPECT_EQ(data->emitter().body().position, QVector2D(-50, 0));
}

TEST_P(RopeTrailTest, TheRopeEndFollowsTheFingerWithASpringyLag)
{
    press(*data, -0.5f, 0.0f);
    data->update(0);
    // A press puts the whole rope under the finger.
    EXPECT_EQ(data->emitter().body().position, QVector2D(-50, 0));

    move(*data, 0.5f, 0.5f);
    data->update(16);
    const QVector2D early = data->emitter().body().position;
    // The free end starts sqrt(100² + 50²) = 111.8 away from the finger, and one 16 ms step must
    // not close more than about half of that.
    EXPECT_GT((early - QVector2D(50, 50)).length(), 50.0f) << "the end lags behind";

    // 3.2 s are enough for the swing to die down; the spring then rests at its length of 1, not on
    // the finger itself.
    for (int i = 0; i < 200; ++i)
        data->update(16);
    // Settled one rest length from the pinned end.
    EXPECT_NEAR((data->emitter().body().position - QVector2D(50, 50)).length(), 1.0f, 0.5f);
    EXPECT_EQ(data->rope().point(0)->position, QVector2D(50, 50));
}

TEST_P(RopeTrailTest, OnlyTheFirstFingerCounts)
{
    press(*data, 0.5f, 0.5f, 1);
    data->update(100);
    EXPECT_EQ(data->emitter().activeCount(), 0u);
    EXPECT_EQ(data->touchPosition(), QVector2D(0, 0));

    press(*data, 0.5f, 0.5f);
    // Lifting another finger must not stop the emission, so the interval stays above 0.
    release(*data, 0.5f, 0.5f, 1);
    EXPECT_GT(data->emitter().emitInterval(), 0.0f);
}

TEST_P(RopeTrailTest, FrictionSetsTheSpringAndRateBothTimeScales)
{
    struct Case
    {
        float friction, damping, constant;
    };
    // Both values are linear in Friction: damping is 0.05 + 0.45 f and the constant 1 + 19 f, so
    // 0.5 gives 0.275 and 10.5.
    for (const Case c : {Case{0.0f, 0.05f, 1.0f}, Case{0.5f, 0.275f, 10.5f}, Case{1.0f, 0.5f, 20.0f}}) {
        data->setSlider(3, c.friction);
        EXPECT_NEAR(data->rope().springDamping(), c.damping, 1e-6f) << c.friction;
        EXPECT_NEAR(data->rope().springConstant(), c.constant, 1e-5f) << c.friction;
    }
    // Rope and emitter must share one time scale, or the sparks would run at a different pace from
    // the rope end that emits them.
    data->setSlider(1, 0.25f);
    EXPECT_FLOAT_EQ(data->rope().timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(data->emitter().timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(data->intensity(), 1.0f);
}

TEST_P(RopeTrailTest, ResetSilencesAndReturnsToTheCentre)
{
    press(*data, 0.5f, 0.5f);
    data->update(50);
    // The finger is still down here, so reset has to end the emission itself without waiting for a
    // release.
    data->reset();
    EXPECT_EQ(data->emitter().activeCount(), 0u);
    EXPECT_FLOAT_EQ(data->emitter().emitInterval(), 0.0f);
    EXPECT_EQ(data->touchPosition(), QVector2D(0, 0));
    EXPECT_EQ(data->rope().point(1)->position, QVector2D(0, 0));
}

// The third argument turns the flavour's name into the test's suffix, so names must be unique and
// made of characters valid in a test name.
INSTANTIATE_TEST_SUITE_P(
    Effects, RopeTrailTest,
    ::testing::Values(Flavour{"Daziva", [] { return new DazivaPluginData(100.0f); }},
                      Flavour{"Faeglint", [] { return new FaeglintPluginData(100.0f); }}),
    [](const ::testing::TestParamInfo<Flavour>& info) { return std::string(info.param.name); });

struct SizeRow
{
    float size;
    sFloatRange start, end, lifetime, speed;
};

void expectRange(const sFloatRange& r, const sFloatRange& want, const char* what, float size)
{
    EXPECT_NEAR(r.min, want.min, 1e-5f) << what << " at Size " << size;
    EXPECT_NEAR(r.max, want.max, 1e-5f) << what << " at Size " << size;
}

// Moves the Size slider row by row on one object, so each row also shows that nothing is left over
// from the Size before it.
void expectSizeTable(RopeTrailPluginData& data, std::initializer_list<SizeRow> rows)
{
    for (const SizeRow& row : rows) {
        data.setSlider(2, row.size);
        sFloatRange start, end;
        data.emitter().sizeRange(start, end);
        expectRange(start, row.start, "start size", row.size);
        expectRange(end, row.end, "end size", row.size);
        expectRange(data.emitter().lifetimeRange(), row.lifetime, "lifetime", row.size);
        expectRange(data.emitter().speedRange(), row.speed, "speed", row.size);
    }
}

// All four ranges grow by the factor 1 + 2 * Size. At Size 0.5 the factor is 2, so the start size
// 8 to 10 becomes 16 to 20 and the lifetime 0.25 to 0.5 becomes 0.5 to 1.
TEST(Daziva, SizeTable)
{
    DazivaPluginData data(100.0f);
    expectSizeTable(data, {
                              {0.0f, {8, 10}, {0, 0.5f}, {0.25f, 0.5f}, {5, 30}},
                              {0.5f, {16, 20}, {0, 1}, {0.5f, 1}, {10, 60}},
                              {1.0f, {24, 30}, {0, 1.5f}, {0.75f, 1.5f}, {15, 90}},
                          });
}

// The factor is the same as for Daziva and only the base lifetime differs: 0.5 to 0.75 s, three
// times that at Size 1.
TEST(Faeglint, SizeTable)
{
    FaeglintPluginData data(100.0f);
    expectSizeTable(data, {
                              {0.0f, {8, 10}, {0, 0.5f}, {0.5f, 0.75f}, {5, 30}},
                              {1.0f, {24, 30}, {0, 1.5f}, {1.5f, 2.25f}, {15, 90}},
                          });
}

// Intensity 0.5 on a start colour of alpha 200, red 100, green 50, blue 255 and
// an end colour of alpha 255, red 10, green 20, blue 30.
template <class Data>
void colourRange(sColor& startA, sColor& startB, sColor& endA, sColor& endB)
{
    Data data(100.0f);
    data.setStartColor(200, 100, 50, 255);
    data.setEndColor(255, 10, 20, 30);
    data.setSlider(0, 0.5f);
    data.emitter().colorRange(startA, startB, endA, endB);
}

// Additive blending adds colour to the picture, so the channels themselves are scaled. Halves are
// cut off, not rounded: 255 * 0.5 = 127.5 becomes 127.
TEST(Daziva, IntensityScalesEveryChannelSoAdditiveSparksDim)
{
    sColor sa, sb, ea, eb;
    colourRange<DazivaPluginData>(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(100, 50, 25, 127));
    EXPECT_EQ(sb, sa);
    EXPECT_EQ(ea, sColor(127, 5, 10, 15));
    EXPECT_EQ(eb, ea);
}

TEST(Faeglint, IntensityScalesOnlyTheAlpha)
{
    sColor sa, sb, ea, eb;
    colourRange<FaeglintPluginData>(sa, sb, ea, eb);
    EXPECT_EQ(sa, sColor(100, 100, 50, 255));
    EXPECT_EQ(sb, sa);
    EXPECT_EQ(ea, sColor(127, 10, 20, 30));
    EXPECT_EQ(eb, ea);
}

TEST(Faeglint, DustKeepsFallingAfterReleaseUntilItsLifeEnds)
{
    std::srand(3);
    FaeglintPluginData data(100.0f);
    setUpLikeTheHost(data, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    press(data, 0.0f, 0.0f);
    data.update(40);
    release(data, 0.0f, 0.0f);
    // 40 ms hold five intervals of 8 ms. The count is taken after the release, so from here on it
    // can only shrink.
    const std::size_t emitted = data.emitter().activeCount();
    ASSERT_GT(emitted, 0u);
    // Intensity 0: invisible, yet simulated.
    EXPECT_EQ(data.emitter().activeParticles().front()->colorTween().start.alpha, 0);

    // The pointer stays usable over the next update because the particle is at most 0.14 s old
    // then and lives at least 0.5 s.
    const Particle2D* p = data.emitter().activeParticles().front();
    const float vy = p->body().velocity.y();
    data.update(100);
    // The velocity changes by FallForce times the 0.1 s elapsed, so the constant acts directly as
    // an acceleration.
    EXPECT_NEAR(p->body().velocity.y() - vy, FaeglintPluginData::FallForce * 0.1f, 1e-3f);
    EXPECT_EQ(data.emitter().activeCount(), emitted);
    // Size 0: lifetimes up to 0.75 s.
    for (int i = 0; i < 8; ++i)
        data.update(100);
    // Together with the 100 ms above, 0.9 s have passed since the release, more than the longest
    // life of 0.75 s.
    EXPECT_EQ(data.emitter().activeCount(), 0u);
}

// Unlike Faeglint's dust, these particles get no pull, so they keep their launch velocity.
TEST(Daziva, SparksFlyWithoutForce)
{
    DazivaPluginData data(100.0f);
    EXPECT_EQ(data.emitter().force(), QVector2D(0, 0));
    EXPECT_FLOAT_EQ(data.rope().airDrag(), 0.0f);
}

} // namespace
