#pragma once

#include <QVector2D>

#include "GlimUtils.h"

// Value helpers shared by the particle framework and every effect.
//
// Random numbers come from the C library's process-wide generator, which the
// host seeds once; the effects were tuned against a generator that returns
// 0..32767, so every draw goes through randomInt(), which keeps that range
// whatever the platform's RAND_MAX is. C++ leaves the evaluation order of
// function arguments open: callers take each draw into a local of its own so
// that a seeded run repeats exactly.
namespace PluginMath {

// The largest value randomInt() returns.
constexpr int RandomMax = 32767;

// A particle colour: alpha, red, green, blue, like the host's colour record.
using sColor = GlimUtils::sARGB;

// Halves away from zero. Beyond the int range the result saturates; NaN gives 0.
int round(float x);

float lerp(float a, float b, float t);
// Rounded; meant for a <= b. Results outside the unsigned range saturate; a NaN t gives a.
unsigned int lerpUInt(unsigned int a, unsigned int b, float t);
// 0 when a == b.
float inverseLerp(float a, float b, float v);
float clamp(float lo, float hi, float v);

// 0..RandomMax from the shared generator.
int randomInt();
// a..b (either order) from one draw.
float random(float a, float b);

// Each byte: truncate(t * c1 + (1 - t) * c0 + 0.5).
sColor blend(const sColor& c0, const sColor& c1, float t);
// truncate(c * s), kept within a byte (NaN gives 0): a colour byte scaled by
// the intensity.
std::uint8_t scaleByte(std::uint8_t c, float s);
// round(c * s) within a byte, halves away from zero.
std::uint8_t roundScaleByte(std::uint8_t c, float s);

// A blend at a random t (one draw).
sColor randomColor(const sColor& c0, const sColor& c1);

inline QVector2D add(const QVector2D& a, const QVector2D& b) { return a + b; }
inline QVector2D scale(const QVector2D& v, float s) { return v * s; }
inline QVector2D negate(const QVector2D& v) { return -v; }
// Unit length; a zero vector stays zero (and, unlike QVector2D::normalized(),
// so does nothing else: tiny directions keep their heading).
QVector2D normalized(const QVector2D& v);

} // namespace PluginMath
