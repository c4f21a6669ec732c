/*
 * Drives a floor that climbs at a fixed speed while the finger is down and accelerates downwards
 * after release, always held between its resting depth and the top of the picture. Touch events
 * switch between the two modes, and a release also fires the burst from the floor's current
 * height. Each update moves the floor first, then lifts the particles onto it, then steps the
 * emitter. Colour changes only set a flag, which the next update turns into vertex and particle
 * colours.
 */
#include "PulzoPluginData.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "EffectDispatcher.h"

namespace {
constexpr float RiseSpeedPerRate = 1500.0f;
constexpr float RiseSpeedMin = 100.0f;
constexpr float FallForceSpan = 199.0f;
constexpr float FallForceOffset = -200.0f;
// Size values below this release no burst.
constexpr float BurstThreshold = 0.0001f;
constexpr float MillisecondsPerSecond = 1000.0f;

// Takes the colour from rgba but ignores its fourth byte, so the caller chooses the alpha.
void putColor(std::uint8_t* out, const std::uint8_t* rgba, std::uint8_t alpha)
{
    out[0] = rgba[0];
    out[1] = rgba[1];
    out[2] = rgba[2];
    out[3] = alpha;
}
} // namespace

PulzoPluginData::PulzoPluginData(float worldScale)
    : PluginBaseData(worldScale)
{
    m_emitter.init(ParticleCount, Emitter2D::ClientArrays);
    m_emitter.setTexture(EffectDispatcher::libraryTexture());
    m_emitter.setEmitInterval(0.0f);
}

void PulzoPluginData::reset()
{
    // The floor itself does not move here; clearing the flag makes the next setViewport() put it
    // back at its resting depth.
    m_floorPlaced = false;
    m_touching = false;
    m_emitter.clear();
}

void PulzoPluginData::setViewport(int width, int height, float extentX, float extentY)
{
    PluginBaseData::setViewport(width, height, extentX, extentY);
    const float ex = viewport().extent.x();
    const float ey = viewport().extent.y();
    // The resting depth equals the height of the fading band, so the band is hidden as well: with
    // ey = 100 the floor rests at -120 and the band ends at -100.
    m_bottomLimit = -ey - RestDepth;
    m_emitter.setSpawnWidth(2.0f * ex);
    // Quad A reaches from the floor down to twice the picture's half-height,
    // so the floor covers the picture even from its top; quad B is the band
    // that fades out above it.
    const float vertices[FloorVertexCount * 2] = {
        -ex, -2.0f * ey, ex, -2.0f * ey, ex, 0.0f,     -ex, 0.0f,
        -ex, 0.0f,       ex, 0.0f,       ex, FadeBand, -ex, FadeBand,
    };
    // The heights are relative to the floor line at y = 0; draw() shifts them to the floor's
    // position, so they change only with the viewport.
    std::copy(vertices, vertices + FloorVertexCount * 2, m_floorVertices);
    // Later viewport changes leave the floor at its current height instead of dropping it in the
    // middle of a rise.
    if (!m_floorPlaced) {
        m_floorPlaced = true;
        m_floor.setPosition(QVector2D(0.0f, m_bottomLimit));
    }
}

void PulzoPluginData::update(int ms)
{
    // Several colour or intensity changes between two updates cost only one rebuild.
    if (m_colorsDirty) {
        buildColors();
        m_colorsDirty = false;
    }
    m_floor.force = QVector2D();
    const float dt = ms / MillisecondsPerSecond;
    const float ey = viewport().extent.y();
    if (m_touching) {
        // The velocity is set afresh on each update and no force acts, so the rise is steady and
        // does not accelerate.
        m_floor.velocity = QVector2D(0.0f, m_riseSpeed);
        m_floor.integrate(dt);
        if (m_floor.position.y() > ey)
            m_floor.position = QVector2D(0.0f, ey);
    } else {
        m_floor.force = QVector2D(0.0f, m_fallForce);
        m_floor.integrate(dt);
        if (m_floor.position.y() < m_bottomLimit)
            m_floor.position = QVector2D(0.0f, m_bottomLimit);
    }
    // This needs the floor's new position, so it comes after the integration. Particles are kicked
    // only while the finger is down; otherwise those below the floor are just lifted onto it.
    m_emitter.raiseTo(m_floor.position.y(), m_touching);
    m_emitter.update(ms);
}

void PulzoPluginData::draw()
{
    applyMainViewport();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The particles are drawn first, so the floor is blended over them.
    m_emitter.draw();

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glPushMatrix();
    glTranslatef(0.0f, m_floor.position.y(), 0.0f);
    glVertexPointer(2, GL_FLOAT, 0, m_floorVertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_floorColors);
    glDrawArrays(GL_QUADS, 0, FloorVertexCount);
    glPopMatrix();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The other effects leave blending off when they finish; so does this one.
    glDisable(GL_BLEND);
}

void PulzoPluginData::touch(const GlimUtils::sTouch* point)
{
    if (point->id != TouchId)
        return;
    if (point->state == GlimUtils::sTouch::Pressed) {
        m_touching = true;
    } else if (point->state == GlimUtils::sTouch::Released) {
        m_touching = false;
        // Without this the floor would keep its rise speed and climb on after the release; now it
        // falls from rest.
        m_floor.velocity = QVector2D();
        // The emitter must be at the floor's height before emitAll(), as the burst starts from
        // there.
        m_emitter.body().position = QVector2D(0.0f, m_floor.position.y());
        if (m_burst)
            m_emitter.emitAll();
    }
}

int PulzoPluginData::setSlider(int index, float value)
{
    switch (index) {
    case SliderRate:
        // Runs from 100 at value 0 through 850 at 0.5 to 1600 at 1.
        m_riseSpeed = RiseSpeedPerRate * value + RiseSpeedMin;
        break;
    case SliderSize:
        // Below the threshold the size range is left alone, since no burst will use it. At 0.5
        // particles start at 0.5..1 and end at 2..4.
        m_burst = std::fabs(value) >= BurstThreshold;
        if (m_burst)
            m_emitter.setSizeRange(sFloatRange(value, 2.0f * value), sFloatRange(4.0f * value, 8.0f * value));
        break;
    case SliderFriction:
        // -1 at 0 and -200 at 1: more friction, a faster fall.
        m_fallForce = (1.0f - value) * FallForceSpan + FallForceOffset;
        break;
    default:
        break;
    }
    return PluginBaseData::setSlider(index, value);
}

void PulzoPluginData::onColorsChanged()
{
    m_colorsDirty = true;
}

void PulzoPluginData::onIntensityChanged()
{
    m_colorsDirty = true;
}

void PulzoPluginData::buildColors()
{
    const float i = intensity();
    const std::uint8_t* s = startColor();
    const std::uint8_t* e = endColor();
    const std::uint8_t sa = PluginMath::scaleByte(s[3], i);
    const std::uint8_t ea = PluginMath::scaleByte(e[3], i);
    // Vertices 0 and 1 are the bottom edge of the lower quad and take the end colour.
    putColor(m_floorColors + 0 * 4, e, ea);
    putColor(m_floorColors + 1 * 4, e, ea);
    // Vertices 2 to 5 are the top of the lower quad and the bottom of the band; sharing one colour
    // hides the seam between them.
    for (int v = 2; v < 6; ++v)
        putColor(m_floorColors + v * 4, s, sa);
    // The band's top edge keeps the start colour and drops only its alpha, so it fades without
    // changing hue.
    putColor(m_floorColors + 6 * 4, s, 0);
    putColor(m_floorColors + 7 * 4, s, 0);

    const PluginMath::sColor opaque(sa, s[0], s[1], s[2]);
    // Same colour with zero alpha, so particles also fade out without a shift in hue.
    const PluginMath::sColor clear(0, s[0], s[1], s[2]);
    m_emitter.setColorRange(opaque, opaque, clear, clear);
}
