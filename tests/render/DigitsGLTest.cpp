// Quads for numbers from the proportional digit atlas.
#include <gtest/gtest.h>

#include "DigitsGL.h"

#include <vector>

namespace {

// Checks how a number becomes a row of textured quads, using only the arithmetic of the atlas, so
// the texture is described but never created or bound. The atlas aspect and each glyph's share of
// the width give the quad widths; the row is centred in its box and filled from the right, least
// significant digit first.
constexpr unsigned int kDigits = 3;

// The texture name 7 is arbitrary; only width and height enter the layout.
DigitsGL atlas(int width, int height)
{
    DigitsGL digits;
    GlimUtils::sTexture texture;
    texture.texture = 7;
    texture.width = width;
    texture.height = height;
    digits.setTexture(texture);
    return digits;
}

// Left and right edge of quad i.
float leftOf(const std::vector<float>& v, unsigned int i)
{
    // A quad is four x, y pairs, eight floats; the first x is its left edge and the second its
    // right.
    return v[i * 8];
}
float rightOf(const std::vector<float>& v, unsigned int i)
{
    return v[i * 8 + 2];
}
// Unused quads collapse to a point and draw nothing, so a caller can always draw the full count.
bool degenerate(const std::vector<float>& v, unsigned int i)
{
    for (int k = 0; k < 8; ++k) {
        if (v[i * 8 + k] != 0.0f)
            return false;
    }
    return true;
}

} // namespace

TEST(DigitsGL, NumbersAreCentredRightToLeftWithDegenerateRest)
{
    // An atlas of 256 x 32: aspect 8; in a box 30 high the 0 is
    // 30 x 8 x 0.109375 = 26.25 wide.
    const DigitsGL digits = atlas(256, 32);
    EXPECT_FLOAT_EQ(8.0f, digits.aspect());
    // Zero still shows one digit, inner zeros are kept, and 1234 loses its leading 1 because only
    // three quads exist.
    const struct
    {
        unsigned int value;
        std::vector<unsigned int> shown; // least significant first
    } cases[] = {{0, {0}}, {7, {7}}, {999, {9, 9, 9}}, {1234, {4, 3, 2}}, {105, {5, 0, 1}}};
    const float left = 10.0f;
    const float right = 200.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Prefilled with -1, so a quad that was never written cannot pass as degenerate.
        std::vector<float> vertices(kDigits * 8, -1.0f);
        std::vector<float> texCoords(kDigits * 8, -1.0f);
        EXPECT_EQ(kDigits, digits.buildQuads(c.value, left, 0.0f, right, 30.0f, vertices.data(), texCoords.data(),
                                             kDigits));
        float total = 0.0f;
        for (unsigned int i = 0; i < c.shown.size(); ++i) {
            const float width = 30.0f * 8.0f * digits.glyph(c.shown[i]).width;
            EXPECT_NEAR(width, rightOf(vertices, i) - leftOf(vertices, i), 1e-4f);
            EXPECT_FLOAT_EQ(digits.glyph(c.shown[i]).texCoords[0], texCoords[i * 8]);
            if (i > 0) {
                EXPECT_FLOAT_EQ(leftOf(vertices, i - 1), rightOf(vertices, i)) << "quads touch";
            }
            total += width;
        }
        const unsigned int last = unsigned(c.shown.size()) - 1;
        // For 0 the margin is (190 - 26.25) / 2 = 81.875, which puts the quad from 91.875 to
        // 118.125.
        const float margin = ((right - left) - total) / 2.0f;
        EXPECT_NEAR(right - margin, rightOf(vertices, 0), 1e-3f);
        EXPECT_NEAR(left + margin, leftOf(vertices, last), 1e-3f);
        for (unsigned int i = unsigned(c.shown.size()); i < kDigits; ++i)
            EXPECT_TRUE(degenerate(vertices, i)) << "quad " << i;
    }
    EXPECT_NEAR(26.25f, 30.0f * digits.aspect() * digits.glyph(0).width, 1e-4f);
}

TEST(DigitsGL, GlyphColumnsAndForgettingTheTexture)
{
    DigitsGL digits = atlas(256, 32);
    // Edges in pixels of a 256-wide atlas.
    const float edges[10][2] = {{0, 28},    {28, 41},   {41, 65},   {65, 90},   {91, 118},
                                {118, 143}, {143, 169}, {169, 192}, {193, 218}, {218, 244}};
    // Columns do not all touch: 4 and 8 start one pixel after their neighbour ends, so an edge
    // cannot be found by summing widths.
    for (unsigned int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        const DigitsGL::sGlyph& glyph = digits.glyph(d);
        EXPECT_FLOAT_EQ(edges[d][0] / 256.0f, glyph.texCoords[0]);
        EXPECT_FLOAT_EQ(edges[d][1] / 256.0f, glyph.texCoords[2]);
        EXPECT_FLOAT_EQ(1.0f, glyph.texCoords[5]);
    }
    EXPECT_EQ(7u, digits.texture());
    // An empty texture clears the name and brings the aspect back to 1 instead of keeping 8.
    digits.setTexture(GlimUtils::sTexture());
    EXPECT_EQ(0u, digits.texture());
    EXPECT_FLOAT_EQ(1.0f, digits.aspect());
}
