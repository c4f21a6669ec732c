/*
 * Pins the exact results of the colour, slider-name and number helpers, including which way each
 * one rounds. Outputs are mostly preset to values that no case expects, so a helper that fails to
 * write is noticed. The hue table is shared state that has to be built before lookups give
 * colours, and its entries carry the rounding of hueToRgb(), not that of hsvToRgb(). The remaining
 * helpers are checked by plain calls with edge values.
 */
#include "GlimUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using GlimUtils::sARGB;
using GlimUtils::sRGB;

namespace {

// The expected brightness value is not listed, since it is simply the largest component.
struct HueCase
{
    sRGB colour;
    int hue;
    std::uint8_t saturation;
};

TEST(GlimUtilsColour, RgbToHueSaturationValueEdgeValues)
{
    const HueCase cases[] = {
        {sRGB(255, 0, 0), 0, 255},
        {sRGB(0, 255, 0), 120, 255},
        {sRGB(0, 0, 255), 240, 255},
        // -0.24 + 0.5 truncates to 0
        {sRGB(255, 0, 1), 0, 255},
        // -30.12 + 0.5 truncates toward zero to -29, wrapping to 331 (not 330)
        {sRGB(255, 0, 128), 331, 255},
        // ties: red wins over green, green over blue
        {sRGB(255, 255, 0), 60, 255},
        {sRGB(0, 255, 255), 180, 255},
        // magenta is on red's negative side: -60 + 0.5 truncates to -59, so 301
        {sRGB(255, 0, 255), 301, 255},
        // greys and black have neither hue nor saturation
        {sRGB(77, 77, 77), 0, 0},
        {sRGB(0, 0, 0), 0, 0},
        // 100 / 200 * 255 = 127.5 rounds up
        {sRGB(200, 100, 100), 0, 128},
    };
    for (const HueCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.colour.red) << "," << int(c.colour.green) << ","
                                        << int(c.colour.blue));
        const std::uint8_t max = std::max({c.colour.red, c.colour.green, c.colour.blue});
        // None of these starting values occurs among the expected ones, so a function that leaves
        // its output unwritten fails.
        int hue = -1;
        std::uint8_t saturation = 1, value = 1;
        GlimUtils::rgbToHue(c.colour, hue);
        GlimUtils::rgbToSaturation(c.colour, saturation);
        GlimUtils::rgbToValue(c.colour, value);
        EXPECT_EQ(c.hue, hue);
        EXPECT_EQ(c.saturation, saturation);
        EXPECT_EQ(max, value);

        // The paired forms give the same numbers; value is set even when the other is 0.
        int hue2 = -1;
        std::uint8_t saturation2 = 1, value2 = 1;
        GlimUtils::rgbToHueValue(c.colour, hue2, value2);
        EXPECT_EQ(c.hue, hue2);
        EXPECT_EQ(max, value2);
        // Reset between calls, or a result left from the previous call would pass for a new one.
        value2 = 1;
        GlimUtils::rgbToSaturationValue(c.colour, saturation2, value2);
        EXPECT_EQ(c.saturation, saturation2);
        EXPECT_EQ(max, value2);
        hue2 = -1;
        saturation2 = 1;
        GlimUtils::rgbToHueSaturation(c.colour, hue2, saturation2);
        EXPECT_EQ(c.hue, hue2);
        EXPECT_EQ(c.saturation, saturation2);
    }
}

struct HsvCase
{
    int hue;
    std::uint8_t saturation;
    std::uint8_t value;
    sRGB expected;
};

TEST(GlimUtilsColour, HsvToRgbSectorsAndRounding)
{
    // With saturation 0 the hue has no influence and all three components equal the value, as in
    // the second case.
    const HsvCase cases[] = {
        {0, 255, 255, sRGB(255, 0, 0)},
        {120, 0, 77, sRGB(77, 77, 77)},
        {360, 255, 255, sRGB(255, 0, 0)}, // sector 6 is sector 0
        {30, 255, 255, sRGB(255, 128, 0)}, // t = 127.5 rounds up
        {60, 255, 255, sRGB(255, 255, 0)},
        {180, 255, 255, sRGB(0, 255, 255)},
        {240, 255, 255, sRGB(0, 0, 255)},
        {300, 255, 255, sRGB(255, 0, 255)},
        {330, 255, 255, sRGB(255, 0, 128)}, // sector 5: q = 127.5 rounds up
        {0, 0, 0, sRGB(0, 0, 0)},
    };
    for (const HsvCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "hsv " << c.hue << "," << int(c.saturation) << ","
                                        << int(c.value));
        // An arbitrary colour that no case expects, so stale output shows up.
        sRGB out(1, 2, 3);
        GlimUtils::hsvToRgb(c.hue, c.saturation, c.value, out);
        EXPECT_EQ(c.expected, out);
    }

    sRGB white;
    // This form has no value parameter and works at full brightness: saturation 0 gives white for
    // any hue.
    GlimUtils::hueSaturationToRgb(200, 0, white);
    EXPECT_EQ(sRGB(255, 255, 255), white);
    sRGB full;
    GlimUtils::hueSaturationToRgb(120, 255, full);
    EXPECT_EQ(sRGB(0, 255, 0), full);
}

TEST(GlimUtilsColour, HueToRgbFallingRampRoundsLow)
{
    // The falling component comes out lower than in hsvToRgb(). At hue 60 red is 254 where
    // hsvToRgb() gives 255, and at 359 the exact blue of 4.25 becomes 3. Rising components do not
    // show this: green at 30 is 128 in both. Swapping one function for the other would therefore
    // shift colours slightly.
    const struct
    {
        int hue;
        sRGB expected;
    } cases[] = {
        {0, sRGB(255, 0, 0)},
        {30, sRGB(255, 128, 0)},
        {60, sRGB(254, 255, 0)},
        {120, sRGB(0, 255, 0)},
        {180, sRGB(0, 254, 255)},
        {240, sRGB(0, 0, 255)},
        {300, sRGB(255, 0, 254)},
        {359, sRGB(255, 0, 3)},
        {360, sRGB(255, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hue);
        sRGB out(1, 2, 3);
        GlimUtils::hueToRgb(c.hue, out);
        EXPECT_EQ(c.expected, out);
    }
}

TEST(GlimUtilsColour, ScaleToValueMakesBrightestComponentTheValue)
{
    sRGB orange(255, 128, 0);
    GlimUtils::scaleToValue(128, orange);
    EXPECT_EQ(sRGB(128, 64, 0), orange); // 64.25 truncates

    // The largest component, 40, has to become 200, so everything is multiplied by 5.
    sRGB blue(10, 20, 40);
    GlimUtils::scaleToValue(200, blue);
    EXPECT_EQ(sRGB(50, 100, 200), blue);

    // Black has no brightest component to scale from; it has to stay black and not divide by zero.
    sRGB black;
    GlimUtils::scaleToValue(200, black);
    EXPECT_EQ(sRGB(0, 0, 0), black);
}

TEST(GlimUtilsColour, PackingIsAlphaRedGreenBlue)
{
    sARGB c;
    // The bytes from high to low are alpha 80, red FF, green 40 and blue 20. Packing them again
    // has to restore the same number.
    GlimUtils::uintToARGB(0x80FF4020u, c);
    EXPECT_EQ(sARGB(0x80, 0xFF, 0x40, 0x20), c);
    std::uint32_t packed = 0;
    GlimUtils::argbToUInt(c, packed);
    EXPECT_EQ(0x80FF4020u, packed);

    // Colours without an alpha channel are packed as opaque, with FF in the top byte.
    GlimUtils::rgbToUInt(sRGB(1, 2, 3), packed);
    EXPECT_EQ(0xFF010203u, packed);
    GlimUtils::componentsToUInt(0xAB, 0xCD, 0xEF, packed);
    EXPECT_EQ(0xFFABCDEFu, packed);

    // != sees every field.
    EXPECT_FALSE(sARGB(1, 2, 3, 4) != sARGB(1, 2, 3, 4));
    EXPECT_TRUE(sARGB(0, 2, 3, 4) != sARGB(1, 2, 3, 4));
    EXPECT_TRUE(sARGB(1, 2, 3, 0) != sARGB(1, 2, 3, 4));
    EXPECT_TRUE(sRGB(1, 2, 0) != sRGB(1, 2, 3));
    // A default colour has alpha 0 too, so it is fully transparent and not opaque black.
    EXPECT_EQ(sARGB(0, 0, 0, 0), sARGB());
}

TEST(GlimUtilsHueTable, AbsentUntilBuiltAndAfterDestroyed)
{
    // The table is shared by the whole process, so one left by an earlier test is removed first.
    GlimUtils::destroyHueTable();
    sRGB out(1, 2, 3);
    GlimUtils::hueTableColor(0.5f, out);
    // Without a table the lookup writes black; it does not leave the preset 1, 2, 3 in place.
    EXPECT_EQ(sRGB(0, 0, 0), out);

    GlimUtils::initialize();
    GlimUtils::hueTableColor(0.0f, out);
    EXPECT_EQ(sRGB(255, 0, 0), out);
    GlimUtils::hueTableColor(1.0f, out); // entry 359
    EXPECT_EQ(sRGB(255, 0, 3), out);
    // Positions from 0 to 1 cover entries 0 to 359. The small addition is worth about 0.04 of an
    // entry and keeps float rounding from landing just below 60 and picking entry 59.
    GlimUtils::hueTableColor(60.0f / 359.0f + 1e-4f, out); // entry 60
    EXPECT_EQ(sRGB(254, 255, 0), out);

    // Building again keeps the table; out-of-range positions stay inside it.
    GlimUtils::createHueTable();
    // Positions past either end use the nearest entry: 2 gives entry 359 and -1 gives entry 0.
    GlimUtils::hueTableColor(2.0f, out);
    EXPECT_EQ(sRGB(255, 0, 3), out);
    GlimUtils::hueTableColor(-1.0f, out);
    EXPECT_EQ(sRGB(255, 0, 0), out);

    GlimUtils::destroyHueTable();
    GlimUtils::hueTableColor(0.0f, out);
    EXPECT_EQ(sRGB(0, 0, 0), out);
}

TEST(GlimUtilsSliders, NamesAndCaseInsensitiveLookup)
{
    EXPECT_STREQ("Intensity", GlimUtils::sliderName(SliderIntensity));
    EXPECT_STREQ("Rate", GlimUtils::sliderName(SliderRate));
    EXPECT_STREQ("Size", GlimUtils::sliderName(SliderSize));
    EXPECT_STREQ("Friction", GlimUtils::sliderName(SliderFriction));
    // 4 is the first number past the four sliders. It, SliderNone and a negative number have no
    // name and give null, so callers have to check before using the text.
    EXPECT_EQ(nullptr, GlimUtils::sliderName(static_cast<EnumSliders>(4)));
    EXPECT_EQ(nullptr, GlimUtils::sliderName(SliderNone));
    EXPECT_EQ(nullptr, GlimUtils::sliderName(static_cast<EnumSliders>(-1)));

    // Case is ignored but the whole name has to match: "Siz" and "Sizes" both find nothing. The
    // last text holds a non-ASCII letter encoded as UTF-8.
    const struct
    {
        const char* text;
        EnumSliders slider;
    } cases[] = {
        {"size", SliderSize},       {"SIZE", SliderSize},       {"intensity", SliderIntensity},
        {"rAtE", SliderRate},       {"Friction", SliderFriction}, {"Speed", SliderNone},
        {"", SliderNone},           {"Siz", SliderNone},        {"Sizes", SliderNone},
        {"S\xc3\xa9ze", SliderNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.slider, GlimUtils::sliderFromName(QString::fromUtf8(c.text)));
    }
}

TEST(GlimUtilsNumbers, ClampLerpAnglesAndPowersOfTwo)
{
    // The argument order is minimum, maximum, value.
    EXPECT_EQ(0, GlimUtils::clamp(0, 10, -5));
    EXPECT_EQ(10, GlimUtils::clamp(0, 10, 11));
    EXPECT_EQ(7, GlimUtils::clamp(0, 10, 7));
    EXPECT_FLOAT_EQ(0.0f, GlimUtils::clamp(0.0f, 1.0f, -0.5f));
    EXPECT_FLOAT_EQ(1.0f, GlimUtils::clamp(0.0f, 1.0f, 1.5f));
    EXPECT_FLOAT_EQ(0.25f, GlimUtils::clamp(0.0f, 1.0f, 0.25f));
    // NaN is neither below the minimum nor above the maximum, so it passes through. Clamping does
    // not make a value finite.
    EXPECT_TRUE(std::isnan(GlimUtils::clamp(0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN())));

    EXPECT_FLOAT_EQ(0.01f, GlimUtils::lerp(0.01f, 0.3f, 0.0f));
    EXPECT_FLOAT_EQ(0.3f, GlimUtils::lerp(0.01f, 0.3f, 1.0f));
    EXPECT_FLOAT_EQ(5.0f, GlimUtils::lerp(0.0f, 10.0f, 0.5f));

    EXPECT_NEAR(180.0f, GlimUtils::toDegrees(3.14159265f), 1e-4f);
    EXPECT_NEAR(3.14159265f, GlimUtils::toRadians(180.0f), 1e-6f);

    // Pairs of input and expected result. An exact power stays as it is, 257 goes up to 512, and 0
    // stays 0 although it is no power of two.
    const int powers[][2] = {{1, 1}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {257, 512}, {0, 0}};
    for (const auto& p : powers)
        EXPECT_EQ(p[1], GlimUtils::nextPowerOfTwo(p[0])) << "n = " << p[0];
}

} // namespace
