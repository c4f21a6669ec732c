/*
 * Tunes the rope trail into falling dust: the constructor sets a constant downward force, and one
 * slider position scales size, lifetime and speed together.
 */
#include "FaeglintPluginData.h"

#include <GL/gl.h>

namespace {
constexpr float SizeScaleOffset = 0.5f;
} // namespace

FaeglintPluginData::FaeglintPluginData(float worldScale)
    : RopeTrailPluginData(worldScale)
{
    m_emitter.setForce(QVector2D(0.0f, FallForce));
}

void FaeglintPluginData::applySize(float x)
{
    // At x = 1 the scale is 1.5: start sizes are 24..30, end sizes 0..1.5, lifetimes 1.5..2.25 and
    // speeds 15..90.
    const float b = x + SizeScaleOffset;
    m_emitter.setSizeRange(sFloatRange(16.0f * b, 20.0f * b), sFloatRange(0.0f, b));
    m_emitter.setLifetimeRange(sFloatRange(b, 1.5f * b));
    m_emitter.setSpeedRange(sFloatRange(10.0f * b, 60.0f * b));
}

void FaeglintPluginData::draw()
{
    applyMainViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_emitter.draw();
    glDisable(GL_BLEND);
}

void FaeglintPluginData::onColorsChanged()
{
    const PluginMath::sColor start = fadedStartColor();
    const PluginMath::sColor end = fadedEndColor();
    m_emitter.setColorRange(start, start, end, end);
}
