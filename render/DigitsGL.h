#pragma once

#include "GlimUtils.h"

// Unsigned numbers drawn from a texture atlas of the ten digits as textured
// quads filled into arrays the caller owns. The glyphs are proportional: the
// columns below are those the image generator paints "Digits.png" with.
class DigitsGL
{
public:
    static constexpr unsigned int DigitCount = 10;
    // Per quad: 4 corners of 2 floats each, in both arrays.
    static constexpr unsigned int FloatsPerQuad = 8;

    struct sGlyph
    {
        float width = 0.0f; // glyph width / glyph height
        float texCoords[8] = {};
    };

    DigitsGL();
    virtual ~DigitsGL();

    // A zeroed record forgets the texture.
    void setTexture(const GlimUtils::sTexture& texture);
    unsigned int texture() const { return m_texture; }
    float aspect() const { return m_aspect; }
    const sGlyph& glyph(unsigned int digit) const { return m_glyphs[digit % DigitCount]; }

    // Fills `digits` quads, centred in the box; quads beyond the number's
    // own digits are degenerate (zero vertices). Returns `digits`.
    unsigned int buildQuads(unsigned int value, float left, float bottom, float right, float top, float* vertices,
                            float* texCoords, unsigned int digits) const;

private:
    unsigned int m_texture = 0;
    float m_aspect = 1.0f;
    sGlyph m_glyphs[DigitCount];
};
