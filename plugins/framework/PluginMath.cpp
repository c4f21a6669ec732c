/*
 * Converts, interpolates and randomises the numbers and colour bytes that particles are made of.
 * round(), lerpUInt() and the two byte scalers test the range before they cast, because C++ leaves
 * an out-of-range cast undefined. random() and randomColor() both draw through randomInt(), so
 * each moves the shared generator on by exactly one step.
 */
#include "PluginMath.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace PluginMath {

namespace {
// RandomMax + 1 is a power of two, so the low bits of rand() are a uniform pick.
constexpr int RandomMask = RandomMax;
constexpr float IntRangeEnd = 2147483648.0f;
} // namespace

int round(float x)
{
    if (std::isnan(x))
        return 0;
    // 2^31 is exact as a float; every float below it in magnitude rounds to a value an int holds.
    if (x >= IntRangeEnd)
        return std::numeric_limits<int>::max();
    // Exactly -2^31 passes this test, since an int can hold it.
    if (x < -IntRangeEnd)
        return std::numeric_limits<int>::min();
    return static_cast<int>(std::lround(x));
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

unsigned int lerpUInt(unsigned int a, unsigned int b, float t)
{
    // NaN fails both range tests below and would reach llround().
    if (std::isnan(t))
        return a;
    // A double holds every unsigned value exactly, which a float (24 bits) does not.
    const double value = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    const double highest = static_cast<double>(std::numeric_limits<unsigned int>::max());
    if (value <= 0.0)
        return 0u;
    if (value >= highest)
        return std::numeric_limits<unsigned int>::max();
    // For example a = 10, b = 20, t = 0.25 gives 12.5, which rounds to 13.
    return static_cast<unsigned int>(std::llround(value));
}

float inverseLerp(float a, float b, float v)
{
    if (b == a)
        return 0.0f;
    return (v - a) / (b - a);
}

float clamp(float lo, float hi, float v)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

int randomInt()
{
    return std::rand() & RandomMask;
}

float random(float a, float b)
{
    const int r = randomInt();
    return lerp(a, b, static_cast<float>(r) / static_cast<float>(RandomMax));
}

namespace {
// t has to lie in 0..1 for the result to fit a byte. Blending 0 to 255 at 0.5 gives 127.5 + 0.5 =
// 128.
std::uint8_t blendByte(std::uint8_t c0, std::uint8_t c1, float t)
{
    return static_cast<std::uint8_t>(t * c1 + (1.0f - t) * c0 + 0.5f);
}
} // namespace

sColor blend(const sColor& c0, const sColor& c1, float t)
{
    return sColor(blendByte(c0.alpha, c1.alpha, t), blendByte(c0.red, c1.red, t),
                  blendByte(c0.green, c1.green, t), blendByte(c0.blue, c1.blue, t));
}

std::uint8_t scaleByte(std::uint8_t c, float s)
{
    const float v = c * s;
    // Written as a negated test so that NaN ends here as well.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(v);
}

// 5 scaled by 0.5 is 2.5 and gives 3, where scaleByte() gives 2.
std::uint8_t roundScaleByte(std::uint8_t c, float s)
{
    const int v = round(c * s);
    if (v <= 0)
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<std::uint8_t>(v);
}

sColor randomColor(const sColor& c0, const sColor& c1)
{
    const float t = random(0.0f, 1.0f);
    return blend(c0, c1, t);
}

QVector2D normalized(const QVector2D& v)
{
    const float length = std::sqrt(v.x() * v.x() + v.y() * v.y());
    if (length == 0.0f)
        return v;
    return QVector2D(v.x() / length, v.y() / length);
}

} // namespace PluginMath
