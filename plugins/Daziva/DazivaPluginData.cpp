/*
 * Tunes the rope trail into a spray of shrinking sparks: one slider position scales size, lifetime
 * and speed together, and the colours are multiplied by the intensity before they reach the
 * emitter.
 */
#include "DazivaPluginData.h"

#include <GL/gl.h>

namespace {
constexpr float SizeScaleMin = 0.5f;
constexpr float SizeScaleMax = 1.5f;
} // namespace

DazivaPluginData::DazivaPluginData(float worldScale)
    : RopeTrailPluginData(worldScale)
{
}

void DazivaPluginData::applySize(float x)
{
    // At x = 0.5 the scale is 1: sizes run from 16..20 down to 0..1, lifetimes are 0.5..1 and
    // speeds 10..60.
    const float b = PluginMath::lerp(SizeScaleMin, SizeScaleMax, x);
    m_emitter.setSizeRange(sFloatRange(16.0f * b, 20.0f * b), sFloatRange(0.0f, b));
    m_emitter.setLifetimeRange(sFloatRange(0.5f * b, b));
    m_emitter.setSpeedRange(sFloatRange(10.0f * b, 60.0f * b));
}

void DazivaPluginData::draw()
{
    applyMainViewport();
    glEnable(GL_BLEND);
    // The colours are premultiplied by the intensity, so adding them dims the
    // sparks as a whole.
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_emitter.draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
}

void DazivaPluginData::onColorsChanged()
{
    using PluginMath::scaleByte;
    const float i = intensity();
    const std::uint8_t* s = startColor();
    const std::uint8_t* e = endColor();
    // The source bytes are in RGBA order while sColor takes alpha first, hence index 3 in front.
    const PluginMath::sColor start(scaleByte(s[3], i), scaleByte(s[0], i), scaleByte(s[1], i), scaleByte(s[2], i));
    const PluginMath::sColor end(scaleByte(e[3], i), scaleByte(e[0], i), scaleByte(e[1], i), scaleByte(e[2], i));
    m_emitter.setColorRange(start, start, end, end);
}
