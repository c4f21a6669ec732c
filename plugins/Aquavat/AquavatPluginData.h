#pragma once

#include <cstdint>

#include "PluginBaseData.h"
#include "WaterEmitter.h"

// A tank that fills while touched: drops pour from above the finger, sink into
// the water and raise its level, and every batch of sunk drops splashes into a
// rippling surface. The water is a band of quads from the bottom of the
// picture to the surface, end colour at the bottom, start colour on top.
class AquavatPluginData : public PluginBaseData
{
public:
    static constexpr int RippleRows = 120;
    static constexpr int RippleColumns = 40;
    static constexpr int KernelSize = 10;
    static constexpr int KernelHalf = KernelSize / 2;
    static constexpr int KernelPeak = 250;
    static constexpr int ColumnCount = 99;
    static constexpr int VertexCount = ColumnCount * 4;
    static constexpr unsigned int DropCount = 1000;
    // Drops fall from this far above the picture ...
    static constexpr float PourHeight = 30.0f;
    // ... until the water stands this far above it.
    static constexpr float FullMargin = 40.0f;
    // Drops vanish into the body this far below the surface.
    static constexpr float SinkDepth = 40.0f;
    // Ripple steps one update runs at most (40 s of ripples at the fastest
    // rate). A cell loses 2 % per step: long before this the ripples are gone.
    static constexpr unsigned int MaxRippleSteps = 2000;

    using RippleBuffer = std::int16_t[RippleRows][RippleColumns];

    explicit AquavatPluginData(float worldScale);

    void reset() override;
    void setViewport(int width, int height, float extentX, float extentY) override;
    void update(int ms) override;
    void draw() override;
    void touch(const GlimUtils::sTouch* point) override;
    int setSlider(int index, float value) override;
    void onColorsChanged() override;
    void onIntensityChanged() override;

    virtual void applyColors();
    // The emit interval for now: 0 unless pouring into a tank that is not full.
    virtual float pourInterval();
    virtual void layoutWater();

    // One step of the ripple simulation: the older buffer becomes the newer
    // one's next state, and the current index flips to it.
    void rippleStep();
    // A splash centred at the horizontal share t (0..1) of the picture.
    void splash(float t);

    WaterEmitter& emitter() { return m_emitter; }
    const std::int16_t (&kernel() const)[KernelSize][KernelSize] { return m_kernel; }
    RippleBuffer& rippleBuffer(int index) { return m_ripple[index & 1]; }
    int currentBuffer() const { return m_current; }
    unsigned int rippleInterval() const { return m_rippleInterval; }
    unsigned int rippleAccumulator() const { return m_rippleAccumulator; }
    float pourSpacing() const { return m_pourInterval; }
    float risePerDrop() const { return m_risePerDrop; }
    bool isPouring() const { return m_pouring; }
    const float* surfaceVertices() const { return m_vertices; }
    const std::uint8_t* surfaceColors() const { return m_colors; }

protected:
    void buildKernel();

    bool m_layoutDirty = false;
    // The surface exists once it has been laid out for a viewport.
    bool m_laidOut = false;
    unsigned int m_rippleAccumulator = 0;
    unsigned int m_rippleInterval = 0;
    std::int16_t m_ripple[2][RippleRows][RippleColumns] = {};
    std::uint8_t m_current = 0;
    std::int16_t m_kernel[KernelSize][KernelSize] = {};
    float m_vertices[VertexCount * 2] = {};
    std::uint8_t m_colors[VertexCount * 4] = {};
    WaterEmitter m_emitter;
    bool m_pouring = false;
    float m_pourInterval = 0.0f;
    float m_risePerDrop = 0.0f;
};
