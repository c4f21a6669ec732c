#pragma once

#include <QVector2D>

#include "DustEmitter.h"
#include "PluginBaseData.h"

// Dust rising from below the picture; the touch is a wind whose force is the
// vector from the centre to the finger, shown as a line on the stage.
class AshliftPluginData : public PluginBaseData
{
public:
    static constexpr unsigned int ParticleCount = 100;
    static constexpr int TouchId = 0;
    // Wind line alpha while touching and after release.
    static constexpr std::uint8_t LineAlphaTouching = 255;
    static constexpr std::uint8_t LineAlphaIdle = 64;
    static constexpr float LineWidth = 4.0f;

    explicit AshliftPluginData(float worldScale);

    void reset() override;
    void setViewport(int width, int height, float extentX, float extentY) override;
    void update(int ms) override;
    void draw() override;
    void drawOverlay() override;
    void touch(const GlimUtils::sTouch* point) override;
    int setSlider(int index, float value) override;
    void onColorsChanged() override;
    void onIntensityChanged() override;

    DustEmitter& emitter() { return m_emitter; }
    const float* windLine() const { return m_lineVertices; }
    const std::uint8_t* windLineColors() const { return m_lineColors; }

protected:
    void setLineAlpha(std::uint8_t alpha);

    DustEmitter m_emitter;
    float m_lineVertices[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Red at the centre, yellow at the finger.
    std::uint8_t m_lineColors[8] = {255, 0, 0, LineAlphaIdle, 255, 255, 0, LineAlphaIdle};
};
