/*
 * Turns one finger's touch into a particle trail that lags behind it. touch() only records the
 * world position and switches emission; update() then pins the rope's first point there, steps the
 * rope and moves the emitter to the second point. The emit interval doubles as the on/off state:
 * zero means idle, and drawOverlay() then hides the rope.
 */
#include "RopeTrailPluginData.h"

#include <GL/gl.h>

#include "EffectDispatcher.h"

namespace {
constexpr float FrictionDampingMin = 0.05f;
constexpr float FrictionDampingMax = 0.5f;
constexpr float FrictionStiffnessMin = 1.0f;
constexpr float FrictionStiffnessMax = 20.0f;
} // namespace

RopeTrailPluginData::RopeTrailPluginData(float worldScale)
    : PluginBaseData(worldScale)
{
    m_rope.connect();
    m_rope.setAirDrag(0.0f);
    m_emitter.init(ParticleCount, Emitter2D::ClientArrays);
    m_emitter.setTexture(EffectDispatcher::libraryTexture());
    m_emitter.setDirectionRange(sFloatRange(-1.0f, 1.0f), sFloatRange(-1.0f, 1.0f));
    m_emitter.setEmitInterval(0.0f);
}

void RopeTrailPluginData::reset()
{
    m_touchPosition = QVector2D();
    // Moving both points together leaves no stretch for the next step to act on.
    for (unsigned int i = 0; i < m_rope.pointCount(); ++i)
        m_rope.point(i)->setPosition(QVector2D());
    m_emitter.clear();
    m_emitter.setEmitInterval(0.0f);
}

void RopeTrailPluginData::update(int ms)
{
    // Pinned before every step, because step() integrates this point too and its spring would drag
    // it off the finger. The emitter reads the second point afterwards, so it uses this frame's
    // position.
    m_rope.point(0)->setPosition(m_touchPosition);
    m_rope.step(ms);
    m_emitter.body().position = m_rope.point(1)->position;
    m_emitter.update(ms);
}

void RopeTrailPluginData::drawOverlay()
{
    if (m_emitter.emitInterval() <= 0.0f)
        return;
    applyOverlayViewport();
    glColor4ub(LineRed, LineGreen, LineBlue, 255);
    m_rope.draw();
}

void RopeTrailPluginData::touch(const GlimUtils::sTouch* point)
{
    if (point->id != TouchId)
        return;
    switch (point->state) {
    case GlimUtils::sTouch::Pressed:
        touchToWorld(point, m_touchPosition);
        m_emitter.setEmitInterval(EmitInterval);
        // The whole rope starts under the finger, so it does not spring in
        // from where the last touch ended.
        for (unsigned int i = 0; i < m_rope.pointCount(); ++i)
            m_rope.point(i)->setPosition(m_touchPosition);
        break;
    case GlimUtils::sTouch::Moved:
        touchToWorld(point, m_touchPosition);
        m_emitter.setEmitInterval(EmitInterval);
        break;
    case GlimUtils::sTouch::Released:
        // The rope and the particles already sent are left alone, so the trail can run out by
        // itself.
        m_emitter.setEmitInterval(0.0f);
        break;
    default:
        break;
    }
}

int RopeTrailPluginData::setSlider(int index, float value)
{
    switch (index) {
    case SliderRate:
        m_rope.setTimeScale(value);
        m_emitter.setTimeScale(value);
        break;
    case SliderSize:
        applySize(value);
        break;
    // A value of 0.5 gives damping 0.275 and stiffness 10.5.
    case SliderFriction:
        m_rope.setSpringDamping(PluginMath::lerp(FrictionDampingMin, FrictionDampingMax, value));
        m_rope.setSpringConstant(PluginMath::lerp(FrictionStiffnessMin, FrictionStiffnessMax, value));
        break;
    default:
        break;
    }
    // The base class gets every index, including those handled above.
    return PluginBaseData::setSlider(index, value);
}

// Particle colours can depend on the intensity, so a change takes the same path as new colours.
void RopeTrailPluginData::onIntensityChanged()
{
    onColorsChanged();
}
