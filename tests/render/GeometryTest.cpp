// The capture grid and the scene fitting, in a GL context of their own.
#include <gtest/gtest.h>

#include "OffscreenTexture.h"
#include "Scene.h"

#include <QGLWidget>

#include <GL/gl.h>

#include <cmath>
#include <vector>

namespace {

// Checks the arithmetic of the capture tiles and of the scene fit against hand-worked numbers,
// with a live GL context because the tiles are real textures. The fixture makes its widget's
// context current before each test body. The tests then create an OffscreenTexture and either
// inspect its tiles directly or hand it to a Scene, whose fit is read after layout(). Textures are
// released at the end of a test or case, while that context still exists.
class GeometryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The widget is never shown: the tests read textures and computed values, not window
        // pixels.
        widget.resize(32, 32);
        widget.makeCurrent();
        ASSERT_TRUE(widget.isValid());
    }

    QGLWidget widget;
};

void expectRect(const float* corners, float left, float bottom, float right, float top)
{
    // Corners are x, y pairs running anticlockwise from the bottom left, the order both vertices
    // and texCoords must keep.
    const float want[8] = {left, bottom, right, bottom, right, top, left, top};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(want[i], corners[i], 1e-6f) << "corner value " << i;
}

} // namespace

TEST_F(GeometryTest, TilesCoverThePictureInPowerOfTwoTextures)
{
    OffscreenTexture texture;
    // 300 columns split into 256 + 44, and 200 rows fit in one tile, hence two tiles side by side.
    texture.create(300, 200, 256, 256, GL_LINEAR, GL_LINEAR);
    ASSERT_EQ(2, texture.tileCount());
    const OffscreenTexture::sTile& first = texture.tiles()[0];
    const OffscreenTexture::sTile& second = texture.tiles()[1];
    EXPECT_EQ(256, first.copyWidth);
    EXPECT_EQ(200, first.copyHeight);
    EXPECT_EQ(256, first.textureWidth);
    EXPECT_EQ(256, first.textureHeight);
    EXPECT_EQ(256, second.sourceX);
    EXPECT_EQ(44, second.copyWidth);
    EXPECT_EQ(64, second.textureWidth);
    EXPECT_EQ(256, second.textureHeight);
    // Column 256 of 300 mapped to -1..1, about 0.707; both tiles must share this edge or a gap
    // would show.
    const float seam = 256.0f / 300.0f * 2.0f - 1.0f;
    expectRect(first.vertices, -1.0f, -1.0f, seam, 1.0f);
    expectRect(second.vertices, seam, -1.0f, 1.0f, 1.0f);
    // Coordinates stop where the copied pixels end, at 0.6875 and 0.78125, so the padding up to 64
    // x 256 is not drawn.
    expectRect(second.texCoords, 0.0f, 0.0f, 44.0f / 64.0f, 200.0f / 256.0f);

    // A tile larger than the picture: one tile of the picture, rounded up.
    texture.create(100, 30, 256, 256, GL_LINEAR, GL_LINEAR);
    ASSERT_EQ(1, texture.tileCount());
    EXPECT_EQ(128, texture.tiles()[0].textureWidth);
    EXPECT_EQ(32, texture.tiles()[0].textureHeight);

    // Sizes below 1 leave it empty.
    texture.create(0, 30, 256, 256, GL_LINEAR, GL_LINEAR);
    EXPECT_EQ(0, texture.tileCount());
    texture.release();
}

TEST_F(GeometryTest, NewTilesAreBlack)
{
    OffscreenTexture texture;
    texture.create(40, 20, 32, 32, GL_NEAREST, GL_NEAREST);
    ASSERT_EQ(2, texture.tileCount());
    for (int i = 0; i < texture.tileCount(); ++i) {
        const OffscreenTexture::sTile& tile = texture.tiles()[i];
        // The non-zero fill makes the check fail if the read-back writes nothing.
        std::vector<unsigned char> pixels(std::size_t(tile.textureWidth * tile.textureHeight * 3), 0xAB);
        glBindTexture(GL_TEXTURE_2D, tile.texture);
        // Rows must be tightly packed, since the buffer has no room for padding.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        for (unsigned char byte : pixels)
            ASSERT_EQ(0, byte) << "tile " << i;
    }
    texture.release();
}

TEST_F(GeometryTest, SceneFitsThePictureKeepingItsAspect)
{
    const struct
    {
        // The scene's longer side gets extent 1 and the other its proportion; the quad is the
        // largest picture-shaped rectangle inside. For 200 x 50 the extents are 1 and 0.25, so a
        // square picture gets 0.25 both ways.
        int sceneWidth, sceneHeight, pictureWidth, pictureHeight;
        float extentX, extentY, quadX, quadY;
    } cases[] = {
        {100, 50, 256, 256, 1.0f, 0.5f, 0.5f, 0.5f},
        {50, 100, 256, 256, 0.5f, 1.0f, 0.5f, 0.5f},
        {100, 100, 256, 128, 1.0f, 1.0f, 1.0f, 0.5f},
        {200, 50, 100, 100, 1.0f, 0.25f, 0.25f, 0.25f},
        // An empty picture: nothing to fit, and no NaN for the touch mapping.
        {100, 50, 0, 0, 1.0f, 0.5f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sceneWidth << "x" << c.sceneHeight << " showing " << c.pictureWidth
                                        << "x" << c.pictureHeight);
        OffscreenTexture picture;
        picture.create(c.pictureWidth, c.pictureHeight, 256, 256, GL_LINEAR, GL_LINEAR);
        Scene scene;
        scene.copyTextureFrom(picture);
        scene.setWidth(c.sceneWidth);
        scene.setHeight(c.sceneHeight);
        // Runs after the picture and both scene sizes are set, as the fit depends on them all.
        scene.layout();
        EXPECT_FLOAT_EQ(c.extentX, scene.extentX());
        EXPECT_FLOAT_EQ(c.extentY, scene.extentY());
        EXPECT_FLOAT_EQ(c.quadX, scene.quadScaleX());
        EXPECT_FLOAT_EQ(c.quadY, scene.quadScaleY());
        float tx = 0.0f;
        float ty = 0.0f;
        scene.textureScale(tx, ty);
        EXPECT_TRUE(std::isfinite(tx) && std::isfinite(ty));
        picture.release();
    }
}
