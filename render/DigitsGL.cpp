/*
 * Lays out an unsigned number as a centred row of textured quads. setTexture() derives the atlas
 * aspect and the glyph table; buildQuads() then walks the digits twice from the lowest, first to
 * sum the widths and then to place quads from right to left. The quads therefore come out lowest
 * digit first, and both output arrays need room for digits * FloatsPerQuad floats.
 */
#include "DigitsGL.h"

#include <algorithm>

namespace {

// Left and right edge of each glyph in atlas units; every glyph spans the
// atlas's full height.
const float kGlyphColumns[DigitsGL::DigitCount][2] = {
    {0.0f, 0.109375f},        {0.109375f, 0.16015625f},  {0.16015625f, 0.25390625f}, {0.25390625f, 0.3515625f},
    {0.35546875f, 0.4609375f}, {0.4609375f, 0.55859375f}, {0.55859375f, 0.66015625f}, {0.66015625f, 0.75f},
    {0.75390625f, 0.8515625f}, {0.8515625f, 0.953125f},
};
constexpr float kGlyphBottom = 0.0f;
constexpr float kGlyphTop = 1.0f;
constexpr unsigned int kRadix = 10;

} // namespace

DigitsGL::DigitsGL()
{
    setTexture(GlimUtils::sTexture());
}

DigitsGL::~DigitsGL() = default;

void DigitsGL::setTexture(const GlimUtils::sTexture& texture)
{
    m_texture = texture.texture;
    m_aspect = texture.height != 0 ? float(texture.width) / float(texture.height) : 1.0f;
    for (unsigned int d = 0; d < DigitCount; ++d) {
        const float x0 = kGlyphColumns[d][0];
        const float x1 = kGlyphColumns[d][1];
        const float glyphHeight = kGlyphTop - kGlyphBottom;
        sGlyph& glyph = m_glyphs[d];
        glyph.width = glyphHeight != 0.0f ? (x1 - x0) / glyphHeight : 0.0f;
        // Same corner order as the vertices in buildQuads(); the two must match or the glyphs
        // appear twisted.
        const float coords[FloatsPerQuad] = {x0, kGlyphBottom, x1, kGlyphBottom, x1, kGlyphTop, x0, kGlyphTop};
        std::copy(coords, coords + FloatsPerQuad, glyph.texCoords);
    }
}

unsigned int DigitsGL::buildQuads(unsigned int value, float left, float bottom, float right, float top,
                                  float* vertices, float* texCoords, unsigned int digits) const
{
    // Turns atlas widths into box units: a box 10 high and an aspect of 8 make the digit 0
    // 0.109375 * 80 = 8.75 wide.
    const float scale = (top - bottom) * m_aspect;

    float total = 0.0f;
    unsigned int rest = value;
    // The test for zero comes after the digit is counted, so the value 0 still gets one glyph.
    // With digits = 3, 1234 shows as 234.
    for (unsigned int i = 0; i < digits; ++i) {
        total += m_glyphs[rest % kRadix].width;
        rest /= kRadix;
        if (rest == 0)
            break;
    }

    // In a box from 0 to 100, a row 40 wide starts at 100 - 60 / 2 = 70 and runs left to 30.
    float r = right - ((right - left) - total * scale) / 2.0f;
    unsigned int filled = 0;
    rest = value;
    while (filled < digits) {
        const sGlyph& glyph = m_glyphs[rest % kRadix];
        const float l = r - scale * glyph.width;
        float* v = vertices + filled * FloatsPerQuad;
        const float corners[FloatsPerQuad] = {l, bottom, r, bottom, r, top, l, top};
        std::copy(corners, corners + FloatsPerQuad, v);
        std::copy(glyph.texCoords, glyph.texCoords + FloatsPerQuad, texCoords + filled * FloatsPerQuad);
        ++filled;
        rest /= kRadix;
        if (rest == 0)
            break;
        r = l;
    }
    // Only the vertices are zeroed; the texture coordinates of unused quads keep their old
    // contents.
    for (unsigned int i = filled; i < digits; ++i)
        std::fill(vertices + i * FloatsPerQuad, vertices + (i + 1) * FloatsPerQuad, 0.0f);
    return digits;
}
