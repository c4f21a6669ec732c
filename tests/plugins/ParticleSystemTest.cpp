/*
 * Tests the particle simulation on its own: no GL context is created and draw() is not called. A
 * body holds mass, velocity and force, a particle adds a life and tweens, and an emitter moves
 * particles between a free and an active list. Its update() takes milliseconds, adds the scaled
 * time in seconds to an accumulator and spends that one interval at a time on emissions; dead
 * particles go back to the free list. init() has to come first, since it creates the pool. Where
 * random picks are compared with exact numbers, the C generator is seeded first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <vector>

#include "Emitter2D.h"

namespace {

using PluginMath::sColor;

// Remembers the order particles leave the pool in.
class CountingEmitter : public Emitter2D
{
public:
    // Pointers into the emitter's pool, not owned here. A recycled particle appears again with the
    // same address.
    std::vector<Particle2D*> emitted;
    void initParticle(Particle2D* p) override
    {
        emitted.push_back(p);
        // The base version still has to run, as it gives the particle its position, life and
        // tweens.
        Emitter2D::initParticle(p);
    }
};

TEST(Body2D, MassAndPositionSetters)
{
    sBody2D body;
    EXPECT_FLOAT_EQ(body.mass, 0.01f);
    EXPECT_FLOAT_EQ(body.inverseMass, 100.0f);
    // A mass of zero leaves 0.01 in place, so the inverse stays finite.
    body.setMass(0.0f);
    EXPECT_FLOAT_EQ(body.mass, 0.01f);
    EXPECT_FLOAT_EQ(body.inverseMass, 100.0f);
    body.setMass(4.0f);
    EXPECT_FLOAT_EQ(body.inverseMass, 0.25f);

    body.velocity = QVector2D(1, 2);
    body.force = QVector2D(3, 4);
    // Placing a body also stops it. Code that must keep the motion assigns the position field
    // directly.
    body.setPosition(QVector2D(5, 6));
    EXPECT_EQ(body.position, QVector2D(5, 6));
    EXPECT_EQ(body.velocity, QVector2D(0, 0));
    EXPECT_EQ(body.force, QVector2D(0, 0));
}

TEST(Particle2D, IntegratesSemiImplicitlyWithForceAndDrag)
{
    Particle2D p;
    p.body().velocity = QVector2D(10, 0);
    p.setSizeTween(sTween(2, 6));
    p.setRotationTween(sTween(0, 90));
    // The third colour is the current one; it stays at its default until update() blends the first
    // two.
    p.setColorTween(sColor(255, 0, 0, 0), sColor(255, 200, 100, 50), sColor());
    p.setLife(sLife(0, 2));

    // Acceleration (0, -100) plus drag 0.5 on the velocity; mass 0.01.
    p.update(0.5f, QVector2D(0, -100), 0.5f);
    // force = (0, -100) * 0.01 - (10, 0) * 0.5 = (-5, -1); a = force * 100.
    EXPECT_FLOAT_EQ(p.body().force.x(), -5.0f);
    EXPECT_FLOAT_EQ(p.body().force.y(), -1.0f);
    // v = (10, 0) + (-500, -100) * 0.5; the position moves with the new velocity.
    EXPECT_FLOAT_EQ(p.body().velocity.x(), -240.0f);
    EXPECT_FLOAT_EQ(p.body().velocity.y(), -50.0f);
    // Moving with the old velocity would give 10 x 0.5 = 5 instead.
    EXPECT_FLOAT_EQ(p.body().position.x(), -120.0f);
    EXPECT_FLOAT_EQ(p.body().position.y(), -25.0f);

    // A quarter of the life: every tween a quarter of the way.
    EXPECT_FLOAT_EQ(p.life().elapsed, 0.5f);
    EXPECT_FLOAT_EQ(p.sizeTween().current, 3.0f);
    EXPECT_FLOAT_EQ(p.rotationTween().current, 22.5f);
    // Blue is 50 x 0.25 = 12.5, which rounds up to 13.
    EXPECT_EQ(p.colorTween().current, sColor(255, 50, 25, 13));
    EXPECT_FALSE(p.isDead());

    // Past the end of its life a particle shows the end values.
    p.update(3.0f, QVector2D(), 0.0f);
    // 3.5 s of a 2 s life would put the tweens at 1.75 and the size at 2 + 4 x 1.75 = 9, so the
    // fraction must stop at 1.
    EXPECT_TRUE(p.isDead());
    EXPECT_FLOAT_EQ(p.sizeTween().current, 6.0f);
    EXPECT_FLOAT_EQ(p.rotationTween().current, 90.0f);
    EXPECT_EQ(p.colorTween().current, sColor(255, 200, 100, 50));
}

TEST(Particle2D, ZeroLifetimeIsIgnored)
{
    Particle2D p;
    p.setLife(sLife(0.25f, 3.0f));
    // The whole value is dropped, not just the lifetime: elapsed keeps its 0.25 as well.
    p.setLife(sLife(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(p.life().elapsed, 0.25f);
    EXPECT_FLOAT_EQ(p.life().lifetime, 3.0f);
}

TEST(Particle2D, WritesAnAxisAlignedQuadWithRgbaBytes)
{
    Particle2D p;
    p.body().setPosition(QVector2D(10, 20));
    // writeQuad() reads the current values, given here as the third argument, so no update is
    // needed first.
    p.setSizeTween(sTween(4, 4, 4));
    p.setRotationTween(sTween(45, 45, 45));
    p.setColorTween(sColor(), sColor(), sColor(40, 10, 20, 30));
    float v[Particle2D::QuadFloats];
    std::uint8_t c[Particle2D::QuadColorBytes];
    p.writeQuad(v, c);
    // The size is a half-extent: 10 - 4 = 6 to 14 across and 16 to 24 up, as x, y pairs running
    // round the square from its lowest corner. The 45 degrees set above do not show.
    const float expected[] = {6, 16, 14, 16, 14, 24, 6, 24};
    for (int i = 0; i < Particle2D::QuadFloats; ++i)
        EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
    // The colour is stored alpha first as (40, 10, 20, 30) but written as red, green, blue, alpha,
    // the same for every corner.
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(c[corner * 4 + 0], 10);
        EXPECT_EQ(c[corner * 4 + 1], 20);
        EXPECT_EQ(c[corner * 4 + 2], 30);
        EXPECT_EQ(c[corner * 4 + 3], 40);
    }
}

class EmitterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the random picks the same on each run.
        std::srand(99);
        emitter.init(4, 0);
        // Long-lived particles so only emission is measured.
        emitter.setLifetimeRange(sFloatRange(100, 100));
    }
    CountingEmitter emitter;
};

TEST_F(EmitterTest, EmitsOnePerWholeIntervalAndKeepsTheRest)
{
    emitter.setEmitInterval(0.01f);
    // 35 ms holds three intervals of 10 ms; the other 5 ms wait for the next update.
    emitter.update(35);
    EXPECT_EQ(emitter.activeCount(), 3u);
    EXPECT_EQ(emitter.freeCount(), 1u);
    EXPECT_NEAR(emitter.emitAccumulator(), 0.005f, 1e-6f);
}

// The comparison is strict: 10 ms against a 10 ms interval emits nothing, and one more millisecond
// releases the particle. So what is left after an update can be a full interval, but not more.
TEST_F(EmitterTest, AnAccumulatorEqualToTheIntervalDoesNotEmit)
{
    emitter.setEmitInterval(0.01f);
    emitter.update(10);
    EXPECT_EQ(emitter.activeCount(), 0u);
    EXPECT_FLOAT_EQ(emitter.emitAccumulator(), 0.01f);
    emitter.update(1);
    EXPECT_EQ(emitter.activeCount(), 1u);
}

TEST_F(EmitterTest, TimeScaleAndStoppedIntervalGateEmission)
{
    emitter.setEmitInterval(0.01f);
    emitter.setTimeScale(0.5f);
    emitter.update(35); // 17.5 ms of emitter time
    EXPECT_EQ(emitter.activeCount(), 1u);
    // One interval of 10 ms is spent out of 17.5, leaving 7.5.
    EXPECT_NEAR(emitter.emitAccumulator(), 0.0075f, 1e-6f);

    // An interval of zero switches emission off rather than emitting without limit.
    emitter.setEmitInterval(0.0f);
    emitter.update(1000);
    EXPECT_EQ(emitter.activeCount(), 1u);
}

TEST_F(EmitterTest, AnExhaustedPoolStillDrainsTheAccumulator)
{
    emitter.setEmitInterval(0.01f);
    // Ten intervals are due but only four particles are free. The others are spent all the same;
    // otherwise the backlog would burst out as soon as particles died.
    emitter.update(100);
    EXPECT_EQ(emitter.activeCount(), 4u);
    EXPECT_EQ(emitter.freeCount(), 0u);
    EXPECT_LE(emitter.emitAccumulator(), 0.01f + 1e-6f);
    emitter.update(95);
    EXPECT_EQ(emitter.activeCount(), 4u);
    EXPECT_LE(emitter.emitAccumulator(), 0.01f + 1e-6f);
}

// Intervals far below what the accumulator can resolve used to spin forever:
// subtracting them left the accumulator unchanged. Every update must finish,
// emit at most the pool, and leave less than one interval behind.
TEST_F(EmitterTest, AnyPositiveIntervalFinishesWithABoundedEmission)
{
    struct Case
    {
        float interval;
        int ms;
        const char* what;
    };
    // The second case is the awkward one: floats just below 1 are about 6e-8 apart, so taking 1e-9
    // from an accumulator of 1 s changes nothing. No case may depend on repeated subtraction
    // reaching the end.
    const Case cases[] = {
        {1e-6f, 1000, "resolvable, far more intervals than particles"},
        {1e-9f, 1000, "below the accumulator's precision"},
        {1e-30f, 16, "tiny"},
        {std::numeric_limits<float>::denorm_min(), 16, "smallest positive"},
    };
    for (const Case& c : cases) {
        // Returns the particles and zeroes the accumulator, so that each case starts alike.
        emitter.clear();
        emitter.setEmitInterval(c.interval);
        emitter.update(c.ms);
        EXPECT_EQ(emitter.activeCount(), 4u) << c.what;
        // The remainder lies above zero and at most at the interval. For the smallest positive
        // float that leaves a single possible value, the interval itself.
        EXPECT_GT(emitter.emitAccumulator(), 0.0f) << c.what;
        EXPECT_LE(emitter.emitAccumulator(), c.interval) << c.what;
        // A full pool keeps draining.
        emitter.update(c.ms);
        EXPECT_EQ(emitter.activeCount(), 4u) << c.what;
        EXPECT_LE(emitter.emitAccumulator(), c.interval) << c.what;
    }
}

TEST_F(EmitterTest, DeadParticlesReturnInTheSameUpdateAndAreReusedInOrderOfDeath)
{
    emitter.setLifetimeRange(sFloatRange(0.05f, 0.05f));
    emitter.emit();
    // Ages the first particle by 25 ms before the second exists, so the two die in different
    // updates.
    emitter.update(25);
    emitter.emit();
    ASSERT_EQ(emitter.emitted.size(), 2u);
    Particle2D* first = emitter.emitted[0];
    Particle2D* second = emitter.emitted[1];

    // The first reaches exactly its lifetime (0.05 s) and is dead in this update.
    emitter.update(25);
    EXPECT_EQ(emitter.activeCount(), 1u);
    // The second particle is only 25 ms old here and remains as the sole active one.
    EXPECT_EQ(emitter.activeParticles().front(), second);
    emitter.update(25);
    EXPECT_EQ(emitter.activeCount(), 0u);
    EXPECT_EQ(emitter.freeCount(), 4u);

    // Two never-used particles come first, then the dead in the order they died.
    for (int i = 0; i < 4; ++i)
        emitter.emit();
    ASSERT_EQ(emitter.emitted.size(), 6u);
    EXPECT_EQ(emitter.emitted[4], first);
    EXPECT_EQ(emitter.emitted[5], second);
}

TEST_F(EmitterTest, ARecycledParticleWithAZeroLifetimePickKeepsItsOldLife)
{
    emitter.setLifetimeRange(sFloatRange(0.02f, 0.02f));
    for (int i = 0; i < 4; ++i)
        emitter.emit();
    emitter.update(20);
    ASSERT_EQ(emitter.freeCount(), 4u);

    emitter.setLifetimeRange(sFloatRange(0, 0));
    emitter.emit();
    const Particle2D* p = emitter.activeParticles().front();
    // The zero pick is ignored by setLife(), so the particle still has its old 0.02 s, elapsed
    // time included. It is therefore dead as soon as it is emitted, and the next update takes it
    // back.
    EXPECT_FLOAT_EQ(p->life().lifetime, 0.02f);
    EXPECT_TRUE(p->isDead());
    emitter.update(1);
    EXPECT_EQ(emitter.activeCount(), 0u);
}

TEST_F(EmitterTest, ClearReturnsEveryParticleAndTheAccumulator)
{
    emitter.setEmitInterval(0.01f);
    emitter.update(35);
    emitter.clear();
    EXPECT_EQ(emitter.activeCount(), 0u);
    EXPECT_EQ(emitter.freeCount(), 4u);
    // The 5 ms left over from the update are dropped too, so emission starts from nothing.
    EXPECT_FLOAT_EQ(emitter.emitAccumulator(), 0.0f);
}

TEST(Emitter2D, InitialValuesFollowTheDrawOrder)
{
    Emitter2D emitter;
    emitter.init(1, 0);
    emitter.body().setPosition(QVector2D(10, -20));
    emitter.setSpawnWidth(8);
    emitter.setSpawnHeight(2);
    emitter.setDirectionRange(sFloatRange(-1, 1), sFloatRange(0.5f, 1));
    emitter.setSpeedRange(sFloatRange(10, 60));
    emitter.setLifetimeRange(sFloatRange(0.5f, 1.5f));
    emitter.setSizeRange(sFloatRange(16, 20), sFloatRange(0, 1));
    emitter.setRotationRange(sFloatRange(-90, 90), sFloatRange(0, 45));
    const sColor a(255, 255, 0, 0), b(255, 0, 0, 255), c(0, 10, 20, 30), d(100, 110, 120, 130);
    emitter.setColorRange(a, b, c, d);

    // Seeded with 2024 the C library's generator (glibc) draws, in its low
    // 15 bits: 3891 26235 9896 29148 9009 11228 2742 15018 29819 12097 25714
    // 21452. The emitter takes them in this order, each u = r / 32767 giving
    // lerp(min, max, u):
    //   position  10 + lerp(-4, 4, u0), -20 + lerp(-1, 1, u1)
    //   velocity  (lerp(-1, 1, u2), lerp(0.5, 1, u3)) normalised x lerp(10, 60, u4)
    //   lifetime  lerp(0.5, 1.5, u5); sizes lerp(16, 20, u6), lerp(0, 1, u7)
    //   rotations lerp(-90, 90, u8), lerp(0, 45, u9)
    //   colours   blend(a, b, u10), blend(c, d, u11), each byte truncate(.. + 0.5)
    std::srand(2024);
    ASSERT_EQ(std::rand() & 0x7FFF, 3891);
    // The check above used up the first number, so seed again to let the emitter start with 3891.
    std::srand(2024);
    emitter.emit();
    const Particle2D* p = emitter.activeParticles().front();
    // u0 = 3891 / 32767 = 0.118747, so x = 10 - 4 + 8 x 0.118747 = 6.94998.
    EXPECT_NEAR(p->body().position.x(), 6.949980f, 1e-4f);
    EXPECT_NEAR(p->body().position.y(), -19.398694f, 1e-4f);
    // The direction (-0.395978, 0.944777) has length 1.024404 and the speed is 10 + 50 x 0.274941
    // = 23.74706, so x is -0.395978 / 1.024404 x 23.74706.
    EXPECT_NEAR(p->body().velocity.x(), -9.179304f, 1e-4f);
    EXPECT_NEAR(p->body().velocity.y(), 21.901218f, 1e-4f);
    EXPECT_FLOAT_EQ(p->life().elapsed, 0.0f);
    EXPECT_NEAR(p->life().lifetime, 0.842662f, 1e-5f);
    EXPECT_NEAR(p->sizeTween().start, 16.334727f, 1e-4f);
    EXPECT_NEAR(p->sizeTween().end, 0.458327f, 1e-5f);
    EXPECT_NEAR(p->rotationTween().start, 73.805658f, 1e-4f);
    EXPECT_NEAR(p->rotationTween().end, 16.613208f, 1e-4f);
    // t 0.784753 and 0.654683.
    EXPECT_EQ(p->colorTween().start, sColor(255, 55, 0, 200));
    // Alpha is 100 x 0.654683 = 65.47, cut to 65 after adding 0.5; the other bytes add the same
    // 65.47 to 10, 20 and 30.
    EXPECT_EQ(p->colorTween().end, sColor(65, 75, 85, 95));
    // emit() does not evaluate the tween, so the current colour is still the default one.
    EXPECT_EQ(p->colorTween().current, sColor());
}

TEST(Emitter2D, WithoutSpawnAreaOrDirectionParticlesStartStillAtTheEmitter)
{
    Emitter2D emitter;
    emitter.init(1, 0);
    emitter.body().position = QVector2D(3, 4);
    emitter.setDirectionRange(sFloatRange(0, 0), sFloatRange(0, 0));
    emitter.setSpeedRange(sFloatRange(50, 50));
    emitter.emit();
    const Particle2D* p = emitter.activeParticles().front();
    EXPECT_EQ(p->body().position, QVector2D(3, 4));
    // A zero direction stays zero when normalised, so the speed of 50 has nothing to scale.
    EXPECT_EQ(p->body().velocity, QVector2D(0, 0));
}

// Reads the arrays back, as an effect subclass would.
class ArrayEmitter : public Emitter2D
{
public:
    const float* vertices() const { return m_vertices; }
    const float* texCoords() const { return m_texCoords; }
    const std::uint8_t* colors() const { return m_colors; }
};

TEST(Emitter2D, ClientArraysHoldTheActiveParticlesInOrder)
{
    ArrayEmitter emitter;
    emitter.init(3, Emitter2D::ClientArrays);
    ASSERT_TRUE(emitter.hasArrays());
    emitter.setDirectionRange(sFloatRange(0, 0), sFloatRange(0, 0));
    emitter.setLifetimeRange(sFloatRange(10, 10));
    emitter.setSizeRange(sFloatRange(2, 2), sFloatRange(2, 2));
    emitter.setColorRange(sColor(200, 1, 2, 3), sColor(200, 1, 2, 3), sColor(200, 1, 2, 3), sColor(200, 1, 2, 3));
    const ArrayEmitter& probe = emitter;

    emitter.body().position = QVector2D(0, 0);
    emitter.emit();
    emitter.body().position = QVector2D(50, 0);
    emitter.emit();
    // A step of zero milliseconds brings the arrays up to date without ageing or moving the
    // particles.
    emitter.update(0);

    const float expected[] = {-2, -2, 2, -2, 2, 2, -2, 2, 48, -2, 52, -2, 52, 2, 48, 2};
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(probe.vertices()[i], expected[i]) << i;
    const float uv[] = {0, 0, 1, 0, 1, 1, 0, 1};
    // Texture coordinates are the same for every quad and are present for all three pool slots,
    // though only two particles are active.
    for (int q = 0; q < 3; ++q)
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(probe.texCoords()[q * 8 + i], uv[i]);
    const std::uint8_t rgba[] = {1, 2, 3, 200};
    // Two active quads of four corners with four bytes each.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(probe.colors()[i], rgba[i % 4]) << i;
}

TEST(Emitter2D, ArraysCoverAPoolGrownByASecondInit)
{
    Emitter2D emitter;
    emitter.init(2, Emitter2D::ClientArrays);
    // A second init() adds to the pool, 2 + 3 = 5, so the arrays have to grow to five quads, not
    // be sized for the three new ones.
    emitter.init(3, Emitter2D::ClientArrays);
    emitter.setLifetimeRange(sFloatRange(10, 10));
    for (int i = 0; i < 6; ++i)
        emitter.emit();
    // The sixth emit() finds no free particle and does nothing.
    EXPECT_EQ(emitter.activeCount(), 5u);
    // Writing all five quads stays inside the arrays (ASan would stop here).
    emitter.update(1);
}

} // namespace
