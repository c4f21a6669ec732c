#pragma once

class ImageGenerator;

// The kinds of picture the widget kit and the panels load: digit strips,
// the colour wheel, slider frames, bars, key plates and the icon glyphs.
class WidgetImagePainters
{
public:
    static void install(ImageGenerator& generator);

    // Cells of the small digit strip: left edge and width of digits 0..9,
    // all GlyphHeight rows high at the top of the strip.
    static constexpr int DigitCount = 10;
    static constexpr int SmallGlyphHeight = 24;
    static const int SmallGlyphX[DigitCount];
    static const int SmallGlyphWidth[DigitCount];
    // Column edges of the large digit atlas in units of its width: digit d
    // spans [LargeGlyphX0[d], LargeGlyphX1[d]) over the full height.
    static const double LargeGlyphX0[DigitCount];
    static const double LargeGlyphX1[DigitCount];

    // Slider frames: side columns, top cap and bottom cap, in pixels.
    static constexpr int SliderSide = 19;
    static constexpr int SliderTopCap = 21;
    static constexpr int SliderBottomCap = 19;
};
