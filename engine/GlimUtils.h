#pragma once

#include <QMetaType>
#include <QString>

#include <cstdint>

class QDomDocument;
class QDomElement;
class QDomNode;

// The stage sliders. Slider values are floats 0..1 indexed by these numbers; the
// gap at 4 is deliberate: 5 is what a name that matches no slider maps to, and
// clip files store it.
enum EnumSliders : int
{
    SliderIntensity = 0,
    SliderRate = 1,
    SliderSize = 2,
    SliderFriction = 3,
    SliderNone = 5
};

namespace GlimUtils {

// Number of real sliders (Intensity .. Friction).
constexpr int SliderCount = 4;

// Entries in the hue table: one per whole degree.
constexpr int HueTableSize = 360;

// A colour, alpha first. Stored as 0xAARRGGBB wherever it becomes a number.
struct sARGB
{
    std::uint8_t alpha;
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    sARGB() : alpha(0), red(0), green(0), blue(0) {}
    sARGB(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
        : alpha(a), red(r), green(g), blue(b) {}

    bool operator==(const sARGB& o) const
    {
        return alpha == o.alpha && red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const sARGB& o) const { return !(*this == o); }
};

// An opaque colour: the unit of the hue conversions, the hue table and the colour wheel.
struct sRGB
{
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;

    sRGB() : red(0), green(0), blue(0) {}
    sRGB(std::uint8_t r, std::uint8_t g, std::uint8_t b) : red(r), green(g), blue(b) {}

    bool operator==(const sRGB& o) const
    {
        return red == o.red && green == o.green && blue == o.blue;
    }
    bool operator!=(const sRGB& o) const { return !(*this == o); }
};

// One touch point in stage coordinates (-1..1 across the off-screen picture, y up).
struct sTouch
{
    enum EnumState : std::uint8_t
    {
        Pressed = 0,
        Moved = 1,
        Released = 2
    };

    std::uint8_t id;
    std::uint8_t state;
    float x;
    float y;

    sTouch() : id(0), state(0), x(0.0f), y(0.0f) {}
    sTouch(std::uint8_t touchId, std::uint8_t touchState, float px, float py)
        : id(touchId), state(touchState), x(px), y(py) {}
};

// A 2-D point or scale pair.
struct sPoint
{
    float x;
    float y;

    sPoint() : x(0.0f), y(0.0f) {}
    sPoint(float px, float py) : x(px), y(py) {}

    bool operator==(const sPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const sPoint& o) const { return !(*this == o); }
};

// A bound GL texture. The name is a GLuint; unsigned int keeps GL headers out of here.
struct sTexture
{
    unsigned int texture;
    int width;
    int height;

    sTexture() : texture(0), width(0), height(0) {}
};

// Colour packing.
void uintToARGB(std::uint32_t v, sARGB& out);
void argbToUInt(const sARGB& in, std::uint32_t& out);
void rgbToUInt(const sRGB& in, std::uint32_t& out);
void componentsToUInt(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint32_t& out);

// RGB -> hue (0..359 degrees), saturation and value (0..255).
void rgbToValue(const sRGB& in, std::uint8_t& value);
void rgbToSaturation(const sRGB& in, std::uint8_t& saturation);
void rgbToHue(const sRGB& in, int& hue);
void rgbToHueValue(const sRGB& in, int& hue, std::uint8_t& value);
void rgbToSaturationValue(const sRGB& in, std::uint8_t& saturation, std::uint8_t& value);
void rgbToHueSaturation(const sRGB& in, int& hue, std::uint8_t& saturation);

// Hue, saturation, value -> RGB.
void hsvToRgb(int hue, std::uint8_t saturation, std::uint8_t value, sRGB& out);
void hueSaturationToRgb(int hue, std::uint8_t saturation, sRGB& out);
void scaleToValue(std::uint8_t value, sRGB& inout);
void hueToRgb(int hue, sRGB& out);

// Seeds the shared random generator and builds the hue table.
void initialize();
void createHueTable();
void destroyHueTable();
// x in 0..1; black while no table exists.
void hueTableColor(float x, sRGB& out);

// Null for anything but the four sliders.
const char* sliderName(EnumSliders slider);
// Case-insensitive; SliderNone when no slider has that name.
EnumSliders sliderFromName(const QString& name);

int clamp(int min, int max, int value);
float clamp(float min, float max, float value);
float lerp(float a, float b, float t);
float toDegrees(float x);
float toRadians(float x);
int nextPowerOfTwo(int n);

// Show-file attribute readers. An absent or empty attribute leaves `out` alone
// and gives false; any other text is converted, and `out` takes the result even
// when the conversion fails (then 0), so a caller that must keep its value on a
// bad read reads into a local first.
bool readFloatAttribute(const QDomElement& element, const QString& name, float& out);
bool readUShortAttribute(const QDomElement& element, const QString& name, std::uint16_t& out, int base);
bool readULongAttribute(const QDomElement& element, const QString& name, std::uint32_t& out);
bool readUIntAttribute(const QDomElement& element, const QString& name, std::uint32_t& out, int base);
bool readIntAttribute(const QDomElement& element, const QString& name, std::int32_t& out, int base);
// Out-of-range numbers saturate at 255 rather than wrap.
bool readByteAttribute(const QDomElement& element, const QString& name, std::uint8_t& out, int base);
bool readBoolAttribute(const QDomElement& element, const QString& name, bool& out);

// False for a null parent.
bool appendChildElement(QDomDocument& document, QDomNode& parent, const QString& tag, QDomElement& out);

} // namespace GlimUtils

Q_DECLARE_METATYPE(GlimUtils::sARGB)
Q_DECLARE_METATYPE(GlimUtils::sRGB)
Q_DECLARE_METATYPE(GlimUtils::sTouch)
Q_DECLARE_METATYPE(EnumSliders)
