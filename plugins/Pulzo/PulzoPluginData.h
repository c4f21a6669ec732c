#pragma once

#include "PluginBaseData.h"
#include "PulzoEmitter.h"

// A coloured floor that works like a level meter: it rises at a steady speed
// while the first finger is down, then falls back under a steady force; on
// release a burst of particles leaves it across the whole width.
class PulzoPluginData : public PluginBaseData
{
public:
    static constexpr unsigned int ParticleCount = 60;
    static constexpr int FloorVertexCount = 8;
    static constexpr int TouchId = 0;
    // How far below the picture the floor rests, and the height of the band
    // above it that fades out.
    static constexpr float RestDepth = 20.0f;
    static constexpr float FadeBand = 20.0f;

    explicit PulzoPluginData(float worldScale);

    void reset() override;
    void setViewport(int width, int height, float extentX, float extentY) override;
    void update(int ms) override;
    void draw() override;
    void touch(const GlimUtils::sTouch* point) override;
    int setSlider(int index, float value) override;
    void onColorsChanged() override;
    void onIntensityChanged() override;
    virtual void buildColors();

    const sBody2D& floor() const { return m_floor; }
    bool isTouching() const { return m_touching; }
    bool burst() const { return m_burst; }
    float riseSpeed() const { return m_riseSpeed; }
    float fallForce() const { return m_fallForce; }
    float bottomLimit() const { return m_bottomLimit; }
    PulzoEmitter& emitter() { return m_emitter; }
    const float* floorVertices() const { return m_floorVertices; }
    const std::uint8_t* floorColors() const { return m_floorColors; }

protected:
    bool m_colorsDirty = false;
    bool m_floorPlaced = false;
    bool m_touching = false;
    bool m_burst = false;
    float m_riseSpeed = 0.0f;
    float m_fallForce = 0.0f;
    float m_bottomLimit = 0.0f;
    sBody2D m_floor;
    PulzoEmitter m_emitter;
    float m_floorVertices[FloorVertexCount * 2] = {};
    std::uint8_t m_floorColors[FloorVertexCount * 4] = {};
};
