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
    using PluginMath::scaleByte;
    const float i = intensity();
    const std::uint8_t* s = startColor();
    const std::uint8_t* e = endColor();
    const PluginMath::sColor start(scaleByte(s[3], i), s[0], s[1], s[2]);
    const PluginMath::sColor end(scaleByte(e[3], i), e[0], e[1], e[2]);
    m_emitter.setColorRange(start, start, end, end);
}
