/*
 * Drives one emitter of rising motes whose force follows a touch, and draws a line to that touch
 * as an overlay. The viewport sets where motes spawn and where they end, the sliders set their
 * pace, size and spacing, and the colour callbacks set their colour range. The force outlives the
 * touch and is cleared by a reset, while the line's alpha tells whether a touch is held.
 */
#include "AshliftPluginData.h"

#include <GL/gl.h>

#include "EffectDispatcher.h"

namespace {
constexpr float SizePerSize = 10.5f;
constexpr float SizeMin = 1.5f;
// The largest mote is this many times the smallest.
constexpr float SizeSpread = 4.0f;
constexpr float IntervalSpan = 1.47f;
// Added to the span so that the interval never reaches 0 for slider values from 0 to 1.
constexpr float IntervalMin = 0.03f;
// Particles spawn within this many half-widths of the centre, and leave at
// this many half-heights above or below it.
constexpr float SpawnWidths = 3.0f;
constexpr float LimitHeights = 2.0f;
} // namespace

AshliftPluginData::AshliftPluginData(float worldScale)
    : PluginBaseData(worldScale)
{
    m_emitter.init(ParticleCount, Emitter2D::ClientArrays);
    m_emitter.setTexture(EffectDispatcher::libraryTexture());
    m_emitter.setDirectionRange(sFloatRange(0.0f, 0.0f), sFloatRange(1.0f, 1.0f));
    m_emitter.setSizeRange(sFloatRange(6.0f, 40.0f), sFloatRange(6.0f, 40.0f));
    m_emitter.setForce(QVector2D());
    m_emitter.setDrag(0.0f);
}

void AshliftPluginData::reset()
{
    setLineAlpha(LineAlphaIdle);
    m_emitter.setForce(QVector2D());
    m_emitter.clear();
}

void AshliftPluginData::setViewport(int width, int height, float extentX, float extentY)
{
    // The base class goes first, because the extents read below come from the viewport it stores.
    PluginBaseData::setViewport(width, height, extentX, extentY);
    const float ex = viewport().extent.x();
    const float ey = viewport().extent.y();
    // Motes start centred on the bottom edge; with ey = 100 they spawn at y = -100 and the limits
    // lie at 200 and -200.
    m_emitter.body().position = QVector2D(0.0f, -ey);
    m_emitter.setSpawnWidth(SpawnWidths * ex);
    m_emitter.setLimits(LimitHeights * ey, -LimitHeights * ey);
}

void AshliftPluginData::update(int ms)
{
    m_emitter.update(ms);
}

void AshliftPluginData::draw()
{
    applyMainViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    m_emitter.draw();
    glDisable(GL_BLEND);
}

void AshliftPluginData::drawOverlay()
{
    applyOverlayViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, m_lineVertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_lineColors);
    glLineWidth(LineWidth);
    glDrawArrays(GL_LINES, 0, 2);
    // Line width is global GL state, so it goes back to the default of 1 for whatever draws next.
    glLineWidth(1.0f);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_BLEND);
}

void AshliftPluginData::touch(const GlimUtils::sTouch* point)
{
    // One touch id steers the wind; other fingers are ignored, so they cannot make the force jump
    // between positions.
    if (point->id != TouchId)
        return;
    switch (point->state) {
    case GlimUtils::sTouch::Pressed:
    case GlimUtils::sTouch::Moved: {
        QVector2D p;
        touchToWorld(point, p);
        // The touch position itself is the force, measured from the world origin: the farther out
        // the finger, the stronger the push, and a touch at the origin gives none.
        m_emitter.setForce(p);
        // Only the line's second end follows the finger.
        m_lineVertices[2] = p.x();
        m_lineVertices[3] = p.y();
        setLineAlpha(LineAlphaTouching);
        break;
    }
    case GlimUtils::sTouch::Released:
        // The wind stays until the next touch.
        setLineAlpha(LineAlphaIdle);
        break;
    default:
        break;
    }
}

int AshliftPluginData::setSlider(int index, float value)
{
    switch (index) {
    case SliderRate:
        m_emitter.setTimeScale(value);
        break;
    case SliderSize: {
        // Value 0 gives sizes 1.5 to 6, value 1 gives 12 to 48.
        const float a = SizePerSize * value + SizeMin;
        m_emitter.setSizeRange(sFloatRange(a, SizeSpread * a), sFloatRange(a, SizeSpread * a));
        break;
    }
    case SliderFriction:
        // More friction means a shorter interval: 1.5 at value 0, 0.03 at value 1.
        m_emitter.setEmitInterval((1.0f - value) * IntervalSpan + IntervalMin);
        break;
    default:
        break;
    }
    return PluginBaseData::setSlider(index, value);
}

void AshliftPluginData::onColorsChanged()
{
    const PluginMath::sColor start = fadedStartColor();
    const PluginMath::sColor end = fadedEndColor();
    m_emitter.setColorRange(start, end, start, end);
}

void AshliftPluginData::onIntensityChanged()
{
    onColorsChanged();
}

void AshliftPluginData::setLineAlpha(std::uint8_t alpha)
{
    // Bytes 3 and 7 are the alphas of the line's two RGBA vertices; the colour bytes stay as they
    // are.
    m_lineColors[3] = alpha;
    m_lineColors[7] = alpha;
}
