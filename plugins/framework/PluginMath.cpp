#include "PluginMath.h"

#include <cmath>
#include <cstdlib>

namespace PluginMath {

namespace {
// RandomMax + 1 is a power of two, so the low bits of rand() are a uniform pick.
constexpr int RandomMask = RandomMax;
} // namespace

int round(float x)
{
    return x >= 0.0f ? static_cast<int>(x + 0.5f) : static_cast<int>(x - 0.5f);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

unsigned int lerpUInt(unsigned int a, unsigned int b, float t)
{
    const float value = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t;
    return static_cast<unsigned int>(round(value));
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
