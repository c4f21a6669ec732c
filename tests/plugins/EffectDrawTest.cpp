// Each effect drawn into a small framebuffer (with a depth buffer, as the
// stage's picture has) on the private X server the test runner starts, and
// read back: the picture is where and in the colours the effect promises.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "AquavatPluginData.h"
#include "AshliftPluginData.h"
#include "DazivaPluginData.h"
#include "DedodPluginData.h"
#include "EffectTouch.h"
#include "FaeglintPluginData.h"
#include "PulzoPluginData.h"

namespace {

using namespace effecttest;

// The 200 world units of the picture fall on 64 pixels, so a pixel is 3.125 units wide; keep
// sample points at least that far from an edge.
constexpr int Side = 64;

struct Rgb
{
    int r, g, b;
};

class EffectDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes whatever draws on std::rand repeat from run to run.
        std::srand(51);
        context.setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(context.create());
        // The surface takes the format the created context really got, which may differ from the
        // one requested; makeCurrent needs the two to be compatible.
        surface.setFormat(context.format());
        surface.create();
        ASSERT_TRUE(context.makeCurrent(&surface));
        fbo = std::make_unique<QOpenGLFramebufferObject>(Side, Side, QOpenGLFramebufferObject::Depth);
        ASSERT_TRUE(fbo->bind());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        clear();
    }

    void TearDown() override
    {
        // Must run while the context is still current, as the state queries below must.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // Every effect leaves blending and depth testing off.
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        // The framebuffer's GL objects belong to the context, so it is released before
        // doneCurrent.
        fbo.reset();
        context.doneCurrent();
    }

    // Clears depth as well as colour; otherwise a second picture in the same test could be hidden
    // by depth values left from the first.
    static void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // World units -100..100 across 64 pixels in both directions.
    static int pixel(float world) { return static_cast<int>((world + 100.0f) / 200.0f * Side); }

    // Takes a world position and reads the pixel it falls in: -95 gives pixel 1, 0 gives 32 and 95
    // gives 62. A coordinate of 100 would give 64, one past the last pixel, so callers stay below
    // it. glReadPixels counts rows from the bottom, which matches world y pointing up.
    static Rgb at(float worldX, float worldY)
    {
        glFinish();
        unsigned char p[4] = {0, 0, 0, 0};
        glReadPixels(pixel(worldX), pixel(worldY), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgb{p[0], p[1], p[2]};
    }

    // A tolerance of 0 demands the exact colour, as the checks for untouched black background do.
    static void expectColor(const Rgb& p, int r, int g, int b, int tolerance, const char* where)
    {
        EXPECT_NEAR(p.r, r, tolerance) << where;
        EXPECT_NEAR(p.g, g, tolerance) << where;
        EXPECT_NEAR(p.b, b, tolerance) << where;
    }

    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
};

TEST_F(EffectDrawTest, PulzoFloorRunsFromTheEndColourAtTheBottomToTheStartColourAtTheTop)
{
    PulzoPluginData pulzo(100.0f);
    setUpLikeTheHost(pulzo, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    pulzo.setStartColor(255, 255, 0, 0);
    pulzo.setEndColor(255, 0, 0, 255);
    pulzo.update(16);
    pulzo.draw();
    // At rest the floor lies below the picture.
    expectColor(at(0, -95), 0, 0, 0, 0, "resting floor");

    press(pulzo, 0.0f, 0.0f);
    pulzo.update(100);
    pulzo.update(100);
    // With the floor at 100 the colour run covers the full height. An even run puts about 2
    // percent of red at the bottom sample, half at the middle and about 98 percent at the top,
    // which the limits 20, 128 ± 6 and 235 allow for. The differing x values show that the colour
    // depends on height alone.
    ASSERT_FLOAT_EQ(pulzo.floor().position.y(), 100.0f);
    clear();
    pulzo.draw();
    const Rgb bottom = at(0, -95);
    const Rgb middle = at(-50, 0);
    const Rgb top = at(50, 95);
    EXPECT_GT(bottom.b, 235);
    EXPECT_LT(bottom.r, 20);
    EXPECT_NEAR(middle.r, 128, 6);
    EXPECT_NEAR(middle.b, 128, 6);
    EXPECT_GT(top.r, 235);
    EXPECT_LT(top.b, 20);
}

TEST_F(EffectDrawTest, RopeLineIsOnTheStageOnlyWhilePressed)
{
    std::unique_ptr<RopeTrailPluginData> effects[] = {std::make_unique<DazivaPluginData>(100.0f),
                                                      std::make_unique<FaeglintPluginData>(100.0f)};
    for (auto& effect : effects) {
        setUpLikeTheHost(*effect, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
        // Touch positions are fractions of the world scale: the finger goes from (-50, 10) to (50,
        // 10), so the rope lies along y = 10 and passes the sample at (20, 10).
        press(*effect, -0.5f, 0.1f);
        move(*effect, 0.5f, 0.1f);
        // A single short step, so that the rope has hardly begun to follow the finger.
        effect->update(16);
        clear();
        effect->drawOverlay();
        // The free end is still far behind the pinned one at (50, 10).
        expectColor(at(20, 10), 147, 142, 192, 0, "rope while pressed");
        expectColor(at(20, 40), 0, 0, 0, 0, "beside the rope");

        // No update follows the release, so the rope has to vanish at once and not after a further
        // step.
        release(*effect, 0.5f, 0.1f);
        clear();
        effect->drawOverlay();
        expectColor(at(20, 10), 0, 0, 0, 0, "after release");
    }
}

TEST_F(EffectDrawTest, FaeglintBlendsPlainColoursAndDazivaAddsPremultipliedOnes)
{
    // One particle at half intensity over black: both show half the colour.
    // Faeglint with premultiplied colours would show a quarter.
    std::unique_ptr<RopeTrailPluginData> effects[] = {std::make_unique<DazivaPluginData>(100.0f),
                                                      std::make_unique<FaeglintPluginData>(100.0f)};
    for (auto& effect : effects) {
        setUpLikeTheHost(*effect, 1.0f, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f);
        // Equal start and end colours make the result independent of the particle's age.
        effect->setStartColor(255, 200, 100, 50);
        effect->setEndColor(255, 200, 100, 50);
        press(*effect, 0.0f, 0.0f);
        // Long enough for one particle to appear; a second on top of it would change the measured
        // colour.
        effect->update(9);
        ASSERT_EQ(effect->emitter().activeCount(), 1u);
        clear();
        effect->draw();
        // Half of 200, 100, 50 is 100, 50, 25. A colour multiplied by the intensity twice would
        // come out near 50, 25, 13, far outside the tolerance of 3.
        expectColor(at(0, 0), 100, 50, 25, 3, "one particle at half intensity");
        expectColor(at(60, 60), 0, 0, 0, 0, "away from it");
    }
}

TEST_F(EffectDrawTest, AshliftWindLineRedAtTheCentreYellowAtTheFinger)
{
    AshliftPluginData ashlift(100.0f);
    setUpLikeTheHost(ashlift, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f);
    press(ashlift, 0.5f, 0.5f);
    ashlift.drawOverlay();
    // The line runs from (0, 0) to (50, 50), so the samples lie 12 and 88 percent along it. From
    // red to yellow green rises from 0 to 255, giving roughly 31 and 224, hence the limits 60 and
    // 190.
    const Rgb centre = at(6, 6);
    const Rgb finger = at(44, 44);
    EXPECT_GT(centre.r, 245);
    EXPECT_LT(centre.g, 60);
    EXPECT_GT(finger.r, 245);
    EXPECT_GT(finger.g, 190);
    EXPECT_LT(finger.b + centre.b, 5);
    expectColor(at(-50, -50), 0, 0, 0, 0, "the line runs from the centre only");

    // Faint after release: a quarter of the colour over black.
    release(ashlift, 0.5f, 0.5f);
    clear();
    ashlift.drawOverlay();
    // A quarter of 255 is about 64. Green at the finger fades by the same factor, so it is
    // compared with the value read before the release: 224 would become 56.
    EXPECT_NEAR(at(6, 6).r, 64, 4);
    EXPECT_NEAR(at(44, 44).r, 64, 4);
    EXPECT_NEAR(at(44, 44).g, 64 * finger.g / 255, 6);
}

TEST_F(EffectDrawTest, AshliftDustAndDedodBallsAreDrawnWhereTheyAreInTheirColours)
{
    AshliftPluginData ashlift(100.0f);
    setUpLikeTheHost(ashlift, 1.0f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f);
    ashlift.setStartColor(255, 0, 200, 255);
    ashlift.setEndColor(255, 0, 200, 255);
    // 40 steps of 16 ms give the motes 640 ms to rise into the picture.
    for (int i = 0; i < 40; ++i)
        ashlift.update(16);
    ASSERT_GT(ashlift.emitter().activeCount(), 0u);
    ashlift.draw();
    // Motes start below the picture and spread wider than it: take one inside.
    int inside = 0;
    // There is no update between draw and this loop, so the positions are still those that were
    // drawn.
    for (const Particle2D* p : ashlift.emitter().activeParticles()) {
        const QVector2D mote = p->body().position;
        if (std::abs(mote.x()) > 90.0f || std::abs(mote.y()) > 90.0f)
            continue;
        expectColor(at(mote.x(), mote.y()), 0, 200, 255, 2, "a mote");
        ++inside;
    }
    // Without this the test would pass when the loop skipped every mote.
    EXPECT_GT(inside, 0);

    clear();
    DedodPluginData dedod(100.0f);
    setUpLikeTheHost(dedod, 1.0f, 1.0f, 1.0f, 2.0f / 3.0f, 0.5f, 0.5f);
    dedod.setStartColor(255, 255, 128, 0);
    dedod.setEndColor(255, 255, 128, 0);
    press(dedod, 0.0f, 0.5f);
    release(dedod, 0.0f, 0.5f);
    for (int i = 0; i < 20; ++i)
        dedod.update(16);
    dedod.draw();
    const QVector2D ball = dedod.emitter().activeParticles().front()->body().position;
    // The ball was released at y = 50 and must have fallen in the 320 ms since.
    EXPECT_LT(ball.y(), 50.0f);
    expectColor(at(ball.x(), ball.y()), 255, 128, 0, 2, "the ball");
    // 40 units are about 13 pixels, enough to be clear of the ball.
    expectColor(at(ball.x() + 40, ball.y()), 0, 0, 0, 0, "beside the ball");
}

TEST_F(EffectDrawTest, AquavatWaterRisesAndHidesTheDropsInIt)
{
    AquavatPluginData aquavat(100.0f);
    setUpLikeTheHost(aquavat, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    aquavat.setStartColor(255, 0, 255, 0);
    aquavat.setEndColor(255, 0, 0, 255);
    // Red drops, so that any drop seen inside the water gives itself away.
    const PluginMath::sColor red(255, 255, 0, 0);
    aquavat.emitter().setColorRange(red, red, red, red);
    aquavat.update(16);
    aquavat.draw();
    expectColor(at(-85, -95), 0, 0, 0, 0, "empty tank");

    press(aquavat, 0.0f, 0.0f);
    // Steps the effect until the water reaches the level. The cap of 3000 steps, 48 seconds of
    // effect time, ends the loop if it never does, and the assertion then reports it. That
    // assertion returns from the lambda only, not from the test.
    auto fillTo = [&](float level) {
        for (int i = 0; i < 3000 && aquavat.emitter().level() < level; ++i)
            aquavat.update(16);
        ASSERT_GE(aquavat.emitter().level(), level);
    };
    fillTo(-60.0f);
    clear();
    aquavat.draw();
    const Rgb low = at(-85, -95);
    EXPECT_GT(low.b, 150) << "the bottom is in the end colour";
    EXPECT_LT(low.r, 5);
    // Dry at level -60; the same point is under water once the level reaches -10, which shows the
    // rise.
    expectColor(at(-85, -20), 0, 0, 0, 0, "above the water");

    fillTo(-10.0f);
    clear();
    aquavat.draw();
    const Rgb risen = at(-85, -20);
    EXPECT_GT(risen.g, 150) << "near the surface: the start colour";
    EXPECT_LT(risen.r, 5);
    // Drops sink 40 units into the water before they leave; none shows there.
    const float level = aquavat.emitter().level();
    // The scan steps 3 units, slightly less than a pixel, so it skips no pixel in its range. It
    // stops 8 units short of the surface, over two pixels, to keep drops at the edge out of the
    // count.
    int redInWater = 0;
    for (float y = -95.0f; y < level - 8.0f; y += 3.0f)
        for (float x = -30.0f; x <= 30.0f; x += 3.0f)
            redInWater += at(x, y).r > 5 ? 1 : 0;
    EXPECT_EQ(redInWater, 0);
    // Above the water they fall in plain sight.
    int redAbove = 0;
    // Shows that drops are drawn at all, without which the zero below the surface would prove
    // nothing. Here a pixel must be clearly red, above 100, while in the water a trace above 5
    // already counts.
    for (float y = level + 8.0f; y < 100.0f; y += 3.0f)
        for (float x = -30.0f; x <= 30.0f; x += 3.0f)
            redAbove += at(x, y).r > 100 ? 1 : 0;
    EXPECT_GT(redAbove, 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to exist before a test creates a surface or context. It also takes Qt's own options out
    // of the arguments before GoogleTest reads the rest.
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
