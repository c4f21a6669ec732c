#pragma once

#include <QVector2D>

#include "Emitter2D.h"
#include "PluginBaseData.h"
#include "RopeSystem.h"

// What Daziva and Faeglint share: an emitter hung on the free end of a
// two-point rope whose other end is pinned to the first finger. While that
// finger is down the emitter sends a particle every EmitInterval seconds and
// the rope is shown on the stage. The two effects differ in how Size shapes
// the particles, how the colours are scaled and how the particles blend.
class RopeTrailPluginData : public PluginBaseData
{
public:
    static constexpr float EmitInterval = 0.008f;
    static constexpr unsigned int ParticleCount = 1000;
    // The only touch that drives the effect.
    static constexpr int TouchId = 0;
    // Byte colour of the rope line on the stage.
    static constexpr std::uint8_t LineRed = 147;
    static constexpr std::uint8_t LineGreen = 142;
    static constexpr std::uint8_t LineBlue = 192;

    void reset() override;
    void update(int ms) override;
    void drawOverlay() override;
    void touch(const GlimUtils::sTouch* point) override;
    int setSlider(int index, float value) override;
    void onIntensityChanged() override;

    const QVector2D& touchPosition() const { return m_touchPosition; }
    RopeSystem& rope() { return m_rope; }
    Emitter2D& emitter() { return m_emitter; }

protected:
    explicit RopeTrailPluginData(float worldScale);
    // Size slider: the ranges of the particles.
    virtual void applySize(float x) = 0;

    QVector2D m_touchPosition;
    RopeSystem m_rope{2, 1};
    Emitter2D m_emitter;
};
