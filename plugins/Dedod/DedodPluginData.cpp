/*
 * Turns a drag of one finger into a thrown ball. Touch events only record movement and move the
 * emitter's body; update() turns the movement into a smoothed velocity and emits the ball that a
 * release has left pending. The sliders set time scale, ball size and gravity, and the viewport
 * supplies the walls and floor.
 */
#include "DedodPluginData.h"

#include <GL/gl.h>

#include <cmath>

#include "EffectDispatcher.h"

namespace {
constexpr float BallDrag = 0.0001f;
constexpr float TimeScalePerRate = 1.5f;
constexpr float BallSizePerSize = 36.0f;
constexpr float BallSizeMin = 4.0f;
constexpr float GravityPerFriction = 960.0f;
constexpr float GravityMin = 40.0f;
} // namespace

DedodPluginData::DedodPluginData(float worldScale)
    : PluginBaseData(worldScale)
{
    m_emitter.init(BallCount, Emitter2D::ClientArrays);
    m_emitter.setTexture(EffectDispatcher::libraryTexture());
    m_emitter.setDrag(BallDrag);
    // Balls do not age: they leave by fading out.
    m_emitter.setLifetimeRange(sFloatRange(1.0f, 1.0f));
    m_emitter.setEmitInterval(0.0f);
}

void DedodPluginData::reset()
{
    // The velocity estimate and the movement can stay as they are, because the next press clears
    // both.
    m_grabbing = false;
    m_throwPending = false;
    m_emitter.clear();
}

void DedodPluginData::setViewport(int width, int height, float extentX, float extentY)
{
    PluginBaseData::setViewport(width, height, extentX, extentY);
    const QVector2D& extent = viewport().extent;
    // There are bounds for the sides and the floor but none for the top, so a ball can fly out
    // above the picture and fall back in.
    m_emitter.setBounds(-extent.x(), extent.x(), -extent.y());
}

void DedodPluginData::update(int ms)
{
    // A zero step would divide by zero; the movement is kept and counted in the next step that has
    // a length.
    if (m_grabbing && ms != 0) {
        const QVector2D latest = m_movement / static_cast<float>(ms);
        // Smoothing evens out uneven touch events. A steady 16 units per 16 ms gives 0.25 after
        // the first update and 0.4375 after the second, approaching 1.
        m_velocityEstimate = m_velocityEstimate * (1.0f - EstimateWeight) + latest * EstimateWeight;
        m_movement = QVector2D();
    }
    if (m_throwPending) {
        m_emitter.emit();
        m_throwPending = false;
    }
    m_emitter.update(ms);
}

void DedodPluginData::draw()
{
    applyMainViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_emitter.draw();
    glDisable(GL_BLEND);
}

void DedodPluginData::touch(const GlimUtils::sTouch* point)
{
    if (point->id != TouchId)
        return;
    switch (point->state) {
    case GlimUtils::sTouch::Pressed: {
        // The launch point stays where the pending throw leaves from.
        if (m_throwPending)
            return;
        QVector2D p;
        touchToWorld(point, p);
        m_emitter.body().setPosition(p);
        m_grabbing = true;
        m_movement = QVector2D();
        m_velocityEstimate = QVector2D();
        break;
    }
    case GlimUtils::sTouch::Moved: {
        // A press refused because of a pending throw leaves m_grabbing false, so the rest of that
        // drag is ignored as well.
        if (!m_grabbing)
            return;
        QVector2D p;
        touchToWorld(point, p);
        // The body still holds the previous finger position here, so the difference must be taken
        // before it is overwritten. Several moves between two updates add up.
        m_movement += p - m_emitter.body().position;
        m_emitter.body().position = p;
        break;
    }
    case GlimUtils::sTouch::Released: {
        if (!m_grabbing)
            return;
        const float vx = m_velocityEstimate.x();
        const float vy = m_velocityEstimate.y();
        // Both ranges have equal ends, which fixes the direction to the measured one. A velocity
        // of (0.3, 0.4) gives the speed bounds 390 and 520.
        m_emitter.setDirectionRange(sFloatRange(vx, vx), sFloatRange(vy, vy));
        // The range runs from the horizontal to the vertical speed, as the
        // effect was tuned.
        m_emitter.setSpeedRange(sFloatRange(ThrowSpeedScale * std::fabs(vx), ThrowSpeedScale * std::fabs(vy)));
        m_throwPending = true;
        m_grabbing = false;
        break;
    }
    default:
        break;
    }
}

int DedodPluginData::setSlider(int index, float value)
{
    switch (index) {
    case SliderRate:
        m_emitter.setTimeScale(TimeScalePerRate * value);
        break;
    case SliderSize: {
        // Both ends are equal, so all balls share one size: 4 at value 0, 22 at 0.5 and 40 at 1.
        const float b = BallSizePerSize * value + BallSizeMin;
        m_emitter.setSizeRange(sFloatRange(b, b), sFloatRange(b, b));
        break;
    }
    case SliderFriction:
        // The force points down and runs from -40 at value 0 to -1000 at 1.
        m_emitter.setForce(QVector2D(0.0f, -(GravityPerFriction * value + GravityMin)));
        break;
    default:
        break;
    }
    return PluginBaseData::setSlider(index, value);
}

void DedodPluginData::onColorsChanged()
{
    const PluginMath::sColor start = fadedStartColor();
    const PluginMath::sColor end = fadedEndColor();
    // Both pairs span the start and end colours. BallParticle uses only the start of its colour
    // tween, so a ball keeps one hue for life.
    m_emitter.setColorRange(start, end, start, end);
}

void DedodPluginData::onIntensityChanged()
{
    onColorsChanged();
}
