#pragma once

#include <QtPlugin>
#include <cstdint>

#include "EffectInterfaceCallback.h"

class PluginBaseData;
namespace GlimUtils {
struct sTouch;
}

// The Qt plug-in interface identifier of an effect library's root object. Use
// it both for Q_PLUGIN_METADATA(IID ...) in a library and for the host's cast.
#define LUMA_EFFECT_INTERFACE_IID "com.qlx.Plugin.EffectInterface"

// The entry of an effect library. The library's root object is stateless: every
// instance lives behind the opaque handle that createData returns, and the host
// passes that handle back on each call. Operations taking a handle ignore null.
//
// The slot order is part of the contract between host and library: append
// only. There is deliberately no virtual destructor; the root object belongs to
// the plug-in loader and is never deleted through this interface.
class EffectInterface
{
public:
    virtual PluginBaseData* createData() = 0;
    virtual void destroyData(PluginBaseData* data) = 0;
    // Library-wide: called once after loading with the host's callback, and
    // once before unloading.
    virtual void initialize(EffectInterfaceCallback* callback) = 0;
    virtual void shutdown() = 0;
    virtual void reset(PluginBaseData* data) = 0;
    // The off-screen picture (pixels, and world extents of its half-size).
    virtual void setViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) = 0;
    // The on-screen stage view, used by drawOverlay.
    virtual void setOverlayViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) = 0;
    // Milliseconds since the previous frame of this instance.
    virtual void update(PluginBaseData* data, int ms) = 0;
    virtual void draw(PluginBaseData* data) = 0;
    virtual void drawOverlay(PluginBaseData* data) = 0;
    virtual void touch(PluginBaseData* data, const GlimUtils::sTouch* point) = 0;
    // index 0..3: intensity, rate, size, friction; value 0..1.
    virtual void setSlider(PluginBaseData* data, int index, float value) = 0;
    // Colour bytes come in the order of GlimUtils::sARGB: alpha first.
    virtual void setStartColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                               std::uint8_t blue) = 0;
    virtual void setEndColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) = 0;

protected:
    ~EffectInterface() = default;
};

Q_DECLARE_INTERFACE(EffectInterface, LUMA_EFFECT_INTERFACE_IID)
