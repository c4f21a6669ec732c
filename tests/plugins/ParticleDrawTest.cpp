// The emitter's two drawing paths, read back from an off-screen framebuffer
// on the private X server the test runner starts.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <memory>

#include "Emitter2D.h"
#include "PluginBaseData.h"

namespace {

using PluginMath::sColor;

// Framebuffer edge in pixels; at() relies on the viewport having the same size.
constexpr int Side = 64;

struct Rgba
{
    int r, g, b, a;
};

// Each test gets its own context and a cleared framebuffer, so GL state left by one test cannot
// reach the next. The order in SetUp() matters: the surface takes the format the context really
// got, and the framebuffer object can be created only once the context is current.
class ParticleDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        context.setFormat(QSurfaceFormat::defaultFormat());
        ASSERT_TRUE(context.create());
        surface.setFormat(context.format());
        surface.create();
        ASSERT_TRUE(context.makeCurrent(&surface));
        fbo = std::make_unique<QOpenGLFramebufferObject>(Side, Side);
        ASSERT_TRUE(fbo->bind());

        // World -100..100 in both directions over 64 x 64 pixels.
        view.setViewport(Side, Side, 1.0f, 1.0f);
        view.applyMainViewport();
        glMatrixMode(GL_MODELVIEW);
        // Resets only the modelview matrix; the matrix mode was switched first so that the
        // projection is left alone.
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // Without blending or depth testing a pixel reads back as the last colour written to it,
        // not as a mix.
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
    }

    void TearDown() override
    {
        // The framebuffer object has to go while its context is still current.
        fbo.reset();
        context.doneCurrent();
    }

    // The pixel under a world point.
    Rgba at(float worldX, float worldY)
    {
        glFinish();
        // Maps -100..100 to 0..64 and truncates: world 50 gives 150 / 200 x 64 = 48. Points must
        // stay below 100, which would give 64, one past the last pixel. glReadPixels counts rows
        // from the bottom, so y needs no flip.
        const int x = static_cast<int>((worldX + 100.0f) / 200.0f * Side);
        const int y = static_cast<int>((worldY + 100.0f) / 200.0f * Side);
        unsigned char p[4] = {0, 0, 0, 0};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return Rgba{p[0], p[1], p[2], p[3]};
    }

    // One particle at `where`, half-size 20, turned by `rotation` degrees,
    // coloured alpha 255, red 200, green 100, blue 50 (stored alpha first).
    void emitOne(Emitter2D& emitter, const QVector2D& where, float rotation = 45.0f)
    {
        const sColor color(255, 200, 100, 50);
        emitter.body().setPosition(where);
        // A zero direction gives no velocity, so the particle stays at the given point through the
        // update.
        emitter.setDirectionRange(sFloatRange(0, 0), sFloatRange(0, 0));
        emitter.setLifetimeRange(sFloatRange(10, 10));
        emitter.setSizeRange(sFloatRange(20, 20), sFloatRange(20, 20));
        emitter.setRotationRange(sFloatRange(rotation, rotation), sFloatRange(rotation, rotation));
        emitter.setColorRange(color, color, color, color);
        emitter.emit();
        // emit() sets only the start and end of the tweens; this update works out the current size
        // and colour that are drawn.
        emitter.update(1);
    }

    QOpenGLContext context;
    QOffscreenSurface surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    PluginBaseData view{100.0f};
};

// Two steps of 255 are allowed for rounding in the colour conversions. Alpha is not compared.
void expectColor(const Rgba& p, int r, int g, int b, const char* where)
{
    EXPECT_NEAR(p.r, r, 2) << where;
    EXPECT_NEAR(p.g, g, 2) << where;
    EXPECT_NEAR(p.b, b, 2) << where;
}

TEST_F(ParticleDrawTest, BatchDrawsAxisAlignedQuadsInParticleColour)
{
    Emitter2D emitter;
    emitter.init(4, Emitter2D::ClientArrays);
    emitOne(emitter, QVector2D(50, 50));
    emitOne(emitter, QVector2D(-50, -50));
    emitter.draw();

    expectColor(at(50, 50), 200, 100, 50, "first centre");
    expectColor(at(-50, -50), 200, 100, 50, "second centre");
    // Rotation is not applied in this path: the corner of the square is filled.
    expectColor(at(50 + 17, 50 + 17), 200, 100, 50, "corner");
    // 26 is outside the half-size of 20 but within the 28 that a square turned by 45 degrees would
    // reach, so this point too would show a rotation.
    expectColor(at(50 + 26, 50), 0, 0, 0, "outside");
    expectColor(at(0, 0), 0, 0, 0, "between");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleDrawTest, OneByOneDrawsRotatedSquares)
{
    Emitter2D emitter;
    // Without the ClientArrays flag there are no arrays, and draw() has to take the other path.
    emitter.init(2, 0);
    ASSERT_FALSE(emitter.hasArrays());
    emitOne(emitter, QVector2D(0, 0));
    emitter.draw();

    expectColor(at(0, 0), 200, 100, 50, "centre");
    // Turned by 45 degrees the square reaches 28 units along the axes and
    // leaves its former corners empty.
    expectColor(at(24, 0), 200, 100, 50, "tip on the axis");
    // A square turned by 45 degrees covers points with |x| + |y| up to 20 x 1.414 = 28.3; here the
    // sum is 34.
    expectColor(at(17, 17), 0, 0, 0, "former corner");
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleDrawTest, TextureModulatesTheParticleColourAndIsLeftOff)
{
    // Left half opaque white, right half transparent black.
    const unsigned char texels[] = {255, 255, 255, 255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 0};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter needs mipmaps, and with only level 0 present the texture would
    // be incomplete and not applied. Nearest filtering also keeps the two halves from mixing at
    // the seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    // Unbound again, so the texture can only show up if the emitter binds it itself.
    glBindTexture(GL_TEXTURE_2D, 0);

    for (unsigned int flags : {Emitter2D::ClientArrays, 0u}) {
        // Both passes draw in the same place, so the first one's pixels must not remain for the
        // second.
        glClear(GL_COLOR_BUFFER_BIT);
        Emitter2D emitter;
        emitter.init(1, flags);
        emitter.setTexture(texture);
        // Unturned, so both paths map the texture the same way.
        emitOne(emitter, QVector2D(0, 0), 0.0f);
        emitter.draw();
        const char* path = flags ? "batch" : "one by one";
        expectColor(at(-10, 0), 200, 100, 50, path);
        expectColor(at(10, 0), 0, 0, 0, path);
        // These switches belong to the context, not the emitter; left on, they would affect
        // whatever is drawn next.
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << path;
        EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY)) << path;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << path;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << path;
    }
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ParticleDrawTest, NothingIsDrawnWithoutActiveParticles)
{
    Emitter2D emitter;
    emitter.init(1, Emitter2D::ClientArrays);
    emitter.draw();
    expectColor(at(0, 0), 0, 0, 0, "centre");
}

} // namespace

// Contexts and off-screen surfaces need a living QGuiApplication, so this test has its own main()
// and keeps the application until every test has run.
int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
