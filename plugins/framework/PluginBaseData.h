#pragma once

#include <QVector2D>

#include <cstdint>

#include "GlimUtils.h"

// A view an effect draws into: pixel size and the half-size in world units.
struct sViewport
{
    int width = 0;
    int height = 0;
    QVector2D extent;
};

// The state every effect instance shares: the off-screen picture it draws
// into, the on-screen view for overlays, the two colours and the intensity.
// Effects work in world units: the longer side of the picture spans
// -worldScale..worldScale, whatever its size in pixels.
class PluginBaseData
{
public:
    // Slider 0; the others mean something different to each effect.
    static constexpr int IntensitySlider = 0;

    explicit PluginBaseData(float worldScale);
    PluginBaseData(const PluginBaseData&) = delete;
    PluginBaseData& operator=(const PluginBaseData&) = delete;
    virtual ~PluginBaseData();

    virtual void reset();
    // Extents are the picture's render extents (longer side 1).
    virtual void setViewport(int width, int height, float extentX, float extentY);
    virtual void setOverlayViewport(int width, int height, float extentX, float extentY);
    virtual void update(int ms);
    virtual void draw();
    virtual void drawOverlay();
    virtual void touch(const GlimUtils::sTouch* point);
    // Returns the index.
    virtual int setSlider(int index, float value);
    // Bytes arrive alpha first, as the host's colour record holds them.
    virtual void setStartColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    virtual void setEndColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    virtual void onColorsChanged();
    virtual void onIntensityChanged();
    // Viewport plus an orthographic projection of the view's world extent; the
    // modelview matrix is left as it is.
    virtual void applyViewport(const sViewport* viewport);
    virtual void applyMainViewport();
    virtual void applyOverlayViewport();
    virtual void makeViewport(int width, int height, float extentX, float extentY, sViewport& out);
    // Stored red, green, blue, alpha: the order OpenGL takes colour bytes in.
    virtual void storeColor(std::uint8_t alpha, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                            std::uint8_t out[4]);
    // Stage coordinates (-1..1 across the picture) to world units.
    virtual void touchToWorld(const GlimUtils::sTouch* point, QVector2D& out);

    const sViewport& viewport() const { return m_viewport; }
    const sViewport& overlayViewport() const { return m_overlayViewport; }
    const std::uint8_t* startColor() const { return m_startColor; }
    const std::uint8_t* endColor() const { return m_endColor; }
    float intensity() const { return m_intensity; }
    float worldScale() const { return m_worldScale; }
    // The colours with their alpha scaled by the intensity: how the particle
    // effects fade with slider 0 while keeping the hue.
    GlimUtils::sARGB fadedStartColor() const;
    GlimUtils::sARGB fadedEndColor() const;

protected:
    sViewport m_viewport;
    float m_zFar = 1.0f;
    float m_zNear = -1.0f;
    sViewport m_overlayViewport;
    std::uint8_t m_startColor[4] = {0, 0, 0, 0};
    std::uint8_t m_endColor[4] = {0, 0, 0, 0};
    float m_intensity = 0.0f;
    float m_worldScale;
};
