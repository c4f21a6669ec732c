/*
 * Converts colours between packed numbers, RGB and hue, saturation and value, and holds the small
 * numeric, slider-name and XML attribute helpers that go with them. The functions keep no state
 * except for one hue table: initialize seeds the random generator and builds it, hueTableColor
 * reads it, and destroyHueTable frees it. Results come back through reference parameters in the
 * colour code and the attribute readers, the latter also returning whether the text was usable.
 * The integer and float readers share one frame and differ only in the conversion they pass to it.
 */
#include "GlimUtils.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace GlimUtils {

namespace {

constexpr float DegreesPerSector = 60.0f;
constexpr float ByteMax = 255.0f;
// A float, so that a position of 0..1 scales straight to the indices 0..359.
constexpr float LastHueIndex = HueTableSize - 1;
constexpr float RadiansToDegrees = 57.295776f;
constexpr float DegreesToRadians = 0.017453292f;
constexpr int DecimalBase = 10;
// Unsigned to match what toUInt returns, since std::min needs both arguments of one type.
constexpr std::uint32_t ByteLimit = 255;

// The colour wheel, the palette and the OSC colour parameters produce these
// exact bytes, so the "+ 0.5 then truncate" rounding below is deliberate and
// must not become std::lround.
int roundHalfUp(float x)
{
    return static_cast<int>(x + 0.5f);
}

// Null means that no table exists. Creation, lookup and destruction take no lock.
std::unique_ptr<sRGB[]> hueTable;

// Shared frame of the attribute readers: `convert` turns non-empty text into
// a value and reports whether it succeeded.
template <typename T, typename Convert>
bool readAttribute(const QDomElement& element, const QString& name, T& out, Convert convert)
{
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return false;
    bool ok = false;
    out = convert(text, ok);
    return ok;
}

// Indexed by EnumSliders, so the order must follow the values 0 to 3.
const char* const SliderNames[SliderCount] = {"Intensity", "Rate", "Size", "Friction"};

// Independent of the locale, and bytes of multi-byte UTF-8 characters pass through unchanged.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(const QByteArray& text, const char* name)
{
    const char* p = text.constData();
    const char* end = p + text.size();
    for (; p != end && *name; ++p, ++name) {
        if (asciiLower(*p) != asciiLower(*name))
            return false;
    }
    // Both must end together: "rate" matches "Rate", while "Rat" and "Rates" do not.
    return p == end && *name == '\0';
}

// The bounds come first, unlike std::clamp; a NaN value passes through.
template <typename T>
T clampTo(T min, T max, T value)
{
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

struct sExtremes
{
    int max;
    int min;
};

sExtremes extremes(const sRGB& c)
{
    return {std::max({int(c.red), int(c.green), int(c.blue)}),
            std::min({int(c.red), int(c.green), int(c.blue)})};
}

} // namespace

void uintToARGB(std::uint32_t v, sARGB& out)
{
    // Each cast keeps the low eight bits after the shift: 0x80FF4000 gives alpha 128, red 255,
    // green 64, blue 0.
    out.alpha = static_cast<std::uint8_t>(v >> 24);
    out.red = static_cast<std::uint8_t>(v >> 16);
    out.green = static_cast<std::uint8_t>(v >> 8);
    out.blue = static_cast<std::uint8_t>(v);
}

void argbToUInt(const sARGB& in, std::uint32_t& out)
{
    // Widened to unsigned before shifting; a byte would promote to signed int, where 255 << 24
    // does not fit.
    out = (std::uint32_t(in.alpha) << 24) | (std::uint32_t(in.red) << 16)
        | (std::uint32_t(in.green) << 8) | std::uint32_t(in.blue);
}

void rgbToUInt(const sRGB& in, std::uint32_t& out)
{
    componentsToUInt(in.red, in.green, in.blue, out);
}

void componentsToUInt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t& out)
{
    // Alpha is fixed at full, so 1, 2, 3 packs to 0xFF010203.
    out = 0xFF000000u | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

void rgbToValue(const sRGB& in, std::uint8_t& value)
{
    value = static_cast<std::uint8_t>(extremes(in).max);
}

void rgbToSaturation(const sRGB& in, std::uint8_t& saturation)
{
    const sExtremes e = extremes(in);
    const int diff = e.max - e.min;
    // Black and greys have no saturation, and the test keeps a zero maximum out of the division.
    // Otherwise 200, 100, 50 gives 150 / 200 * 255 = 191.25, stored as 191.
    if (e.max == 0 || diff == 0) {
        saturation = 0;
        return;
    }
    saturation = static_cast<std::uint8_t>(roundHalfUp(float(diff) / float(e.max) * ByteMax));
}

void rgbToHue(const sRGB& in, int& hue)
{
    const sExtremes e = extremes(in);
    const int diff = e.max - e.min;
    // Greys have no hue; 0 stands in for it and the division by a zero spread is avoided.
    if (e.max == 0 || diff == 0) {
        hue = 0;
        return;
    }
    float h;
    // The largest component picks the 120-degree span, and the difference of the other two gives
    // the offset in it. On a tie red wins over green and green over blue, so magenta (255, 0, 255)
    // is measured from red and gives 301, not 300.
    if (in.red == e.max)
        h = float(int(in.green) - int(in.blue)) / float(diff);
    else if (in.green == e.max)
        h = float(int(in.blue) - int(in.red)) / float(diff) + 2.0f;
    else
        h = float(int(in.red) - int(in.green)) / float(diff) + 4.0f;
    // Truncation toward zero: the red sector's negative side lands on 301..359.
    hue = roundHalfUp(h * DegreesPerSector);
    // For 255, 0, 128 the quotient is about -0.502, or -30.1 degrees; rounding gives -29, and the
    // wrap makes it 331.
    if (hue < 0)
        hue += 360;
}

void rgbToHueValue(const sRGB& in, int& hue, std::uint8_t& value)
{
    rgbToHue(in, hue);
    rgbToValue(in, value);
}

void rgbToSaturationValue(const sRGB& in, std::uint8_t& saturation, std::uint8_t& value)
{
    rgbToSaturation(in, saturation);
    rgbToValue(in, value);
}

void rgbToHueSaturation(const sRGB& in, int& hue, std::uint8_t& saturation)
{
    rgbToHue(in, hue);
    rgbToSaturation(in, saturation);
}

void hsvToRgb(int hue, std::uint8_t saturation, std::uint8_t value, sRGB& out)
{
    if (saturation == 0) {
        out = sRGB(value, value, value);
        return;
    }
    // The whole part of h is the 60-degree sector, the fraction f the position inside it. p is the
    // lowest component, q the falling one and t the rising one. Hue 30 at saturation 255 and value
    // 200 gives sector 0 and f 0.5, so p is 0, t is 100 and the result 200, 100, 0.
    const float h = float(hue) / DegreesPerSector;
    const int sector = static_cast<int>(h);
    const float f = h - float(sector);
    const float s = float(saturation) / ByteMax;
    const float v = float(value);
    const auto p = static_cast<std::uint8_t>(roundHalfUp(v * (1.0f - s)));
    const auto q = static_cast<std::uint8_t>(roundHalfUp(v * (1.0f - s * f)));
    const auto t = static_cast<std::uint8_t>(roundHalfUp(v * (1.0f - s * (1.0f - f))));
    switch (sector) {
    // Hue 360 lands in sector 6 with f 0 and so equals hue 0.
    case 0:
    case 6: out = sRGB(value, t, p); break;
    case 1: out = sRGB(q, value, p); break;
    case 2: out = sRGB(p, value, t); break;
    case 3: out = sRGB(p, q, value); break;
    case 4: out = sRGB(t, p, value); break;
    default: out = sRGB(value, p, q); break;
    }
}

void hueSaturationToRgb(int hue, std::uint8_t saturation, sRGB& out)
{
    hsvToRgb(hue, saturation, 255, out);
}

void scaleToValue(std::uint8_t value, sRGB& inout)
{
    const int max = extremes(inout).max;
    // Black has no proportions to scale and would divide by zero; it stays black.
    if (max == 0)
        return;
    const float scale = float(value) / ByteMax;
    auto scaled = [&](std::uint8_t c) {
        // The largest component becomes value and the others keep their ratio to it: 100, 50, 0
        // scaled to 128 gives 128, 64, 0.
        return static_cast<std::uint8_t>(roundHalfUp(scale * ByteMax * float(c) / float(max)));
    };
    inout = sRGB(scaled(inout.red), scaled(inout.green), scaled(inout.blue));
}

// The full-saturation, full-value case with its own rounding, so it is not interchangeable with
// hsvToRgb: at hue 60 that one gives red 255. Hue 90 has f 0.5 and gives 127, 255, 0.
void hueToRgb(int hue, sRGB& out)
{
    const float h = float(hue) / DegreesPerSector;
    const int sector = static_cast<int>(h);
    const float f = h - float(sector);
    const auto up = static_cast<std::uint8_t>(roundHalfUp(f * ByteMax));
    // Rounds the falling ramp one step low (hue 60 gives red 254): the palette relies on it.
    const auto down = static_cast<std::uint8_t>(static_cast<int>(ByteMax - f * ByteMax - 0.5f));
    switch (sector) {
    case 0:
    case 6: out = sRGB(255, up, 0); break;
    case 1: out = sRGB(down, 255, 0); break;
    case 2: out = sRGB(0, 255, up); break;
    case 3: out = sRGB(0, down, 255); break;
    case 4: out = sRGB(up, 0, 255); break;
    default: out = sRGB(255, 0, down); break;
    }
}

void initialize()
{
    // The plug-ins draw from the same process-wide generator.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    createHueTable();
}

void createHueTable()
{
    // A repeated call keeps the existing table.
    if (hueTable)
        return;
    hueTable.reset(new sRGB[HueTableSize]);
    for (int i = 0; i < HueTableSize; ++i)
        hueToRgb(i, hueTable[i]);
}

void destroyHueTable()
{
    hueTable.reset();
}

void hueTableColor(float x, sRGB& out)
{
    if (!hueTable) {
        out = sRGB();
        return;
    }
    // Keep the index inside the table even for an x outside 0..1.
    const float position = x * LastHueIndex;
    // Index 0 also catches a NaN, which fails both comparisons. In range the position is
    // truncated: x = 0.5 gives 179.5 and entry 179.
    int index = 0;
    if (position >= LastHueIndex)
        index = HueTableSize - 1;
    else if (position > 0.0f)
        index = static_cast<int>(position);
    out = hueTable[index];
}

const char* sliderName(EnumSliders slider)
{
    const int index = static_cast<int>(slider);
    // SliderNone and the unused number 4 end here too, before the array is indexed.
    if (index < 0 || index >= SliderCount)
        return nullptr;
    return SliderNames[index];
}

EnumSliders sliderFromName(const QString& name)
{
    const QByteArray bytes = name.toUtf8();
    for (int i = 0; i < SliderCount; ++i) {
        if (equalsIgnoringAsciiCase(bytes, SliderNames[i]))
            return static_cast<EnumSliders>(i);
    }
    return SliderNone;
}

int clamp(int min, int max, int value)
{
    return clampTo(min, max, value);
}

float clamp(float min, float max, float value)
{
    return clampTo(min, max, value);
}

float lerp(float a, float b, float t)
{
    // t is not limited: 10 to 20 at 0.25 gives 12.5, and a t above 1 runs past b.
    return a + (b - a) * t;
}

float toDegrees(float x)
{
    return x * RadiansToDegrees;
}

float toRadians(float x)
{
    return x * DegreesToRadians;
}

int nextPowerOfTwo(int n)
{
    // Smear the highest set bit of n - 1 into every lower bit; 0 wraps to all ones and back to 0.
    std::uint32_t v = static_cast<std::uint32_t>(n) - 1u;
    // Subtracting one first keeps exact powers: 8 becomes 7 and returns to 8, while 5 becomes 4,
    // smears to 7 and gives 8.
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

bool readFloatAttribute(const QDomElement& element, const QString& name, float& out)
{
    return readAttribute(element, name, out, [](const QString& text, bool& ok) {
        // toFloat reads the C locale, so a decimal point works whatever the system's language.
        const float value = text.toFloat(&ok);
        // Qt accepts "nan" and "inf"; a show value must be a finite number.
        if (!ok || !std::isfinite(value)) {
            ok = false;
            return 0.0f;
        }
        return value;
    });
}

bool readUShortAttribute(const QDomElement& element, const QString& name, std::uint16_t& out, int base)
{
    return readAttribute(element, name, out,
                         [base](const QString& text, bool& ok) { return text.toUShort(&ok, base); });
}

bool readULongAttribute(const QDomElement& element, const QString& name, std::uint32_t& out)
{
    // Always decimal, so text such as "0x10" fails.
    return readUIntAttribute(element, name, out, DecimalBase);
}

bool readUIntAttribute(const QDomElement& element, const QString& name, std::uint32_t& out, int base)
{
    return readAttribute(element, name, out,
                         [base](const QString& text, bool& ok) { return text.toUInt(&ok, base); });
}

bool readIntAttribute(const QDomElement& element, const QString& name, std::int32_t& out, int base)
{
    return readAttribute(element, name, out,
                         [base](const QString& text, bool& ok) { return text.toInt(&ok, base); });
}

bool readByteAttribute(const QDomElement& element, const QString& name, std::uint8_t& out, int base)
{
    return readAttribute(element, name, out, [base](const QString& text, bool& ok) {
        // "300" is stored as 255 and succeeds; "-1" fails in toUInt and stores 0.
        return static_cast<std::uint8_t>(std::min(text.toUInt(&ok, base), ByteLimit));
    });
}

bool readBoolAttribute(const QDomElement& element, const QString& name, bool& out)
{
    // Starts from the current value so that an absent attribute leaves out as it was. Any non-zero
    // number counts as true; text that is no number, such as "true", sets false and returns false.
    std::uint32_t value = out ? 1u : 0u;
    const bool ok = readUIntAttribute(element, name, value, DecimalBase);
    out = value != 0;
    return ok;
}

bool appendChildElement(QDomDocument& document, QDomNode& parent, const QString& tag, QDomElement& out)
{
    // Assigned even when the append fails. QDomElement is a handle to a shared node, so what the
    // caller later sets on out appears in the document tree.
    out = document.createElement(tag);
    return !parent.appendChild(out).isNull();
}

} // namespace GlimUtils
