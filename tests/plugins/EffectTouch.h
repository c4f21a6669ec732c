#pragma once

// Scripted touches for the effect tests: stage coordinates, -1..1 across the
// picture.

#include "GlimUtils.h"
#include "PluginBaseData.h"

namespace effecttest {

inline void touch(PluginBaseData& data, std::uint8_t state, float x, float y, std::uint8_t id = 0)
{
    const GlimUtils::sTouch point(id, state, x, y);
    data.touch(&point);
}

inline void press(PluginBaseData& data, float x, float y, std::uint8_t id = 0)
{
    touch(data, GlimUtils::sTouch::Pressed, x, y, id);
}

inline void move(PluginBaseData& data, float x, float y, std::uint8_t id = 0)
{
    touch(data, GlimUtils::sTouch::Moved, x, y, id);
}

inline void release(PluginBaseData& data, float x, float y, std::uint8_t id = 0)
{
    touch(data, GlimUtils::sTouch::Released, x, y, id);
}

// The host's start-up calls for a new instance: both viewports, the four
// sliders and the two colours.
inline void setUpLikeTheHost(PluginBaseData& data, float extentX, float extentY, float intensity, float rate,
                             float size, float friction)
{
    data.setViewport(64, 64, extentX, extentY);
    data.setOverlayViewport(64, 64, extentX, extentY);
    data.setSlider(0, intensity);
    data.setSlider(1, rate);
    data.setSlider(2, size);
    data.setSlider(3, friction);
    data.setStartColor(255, 255, 255, 255);
    data.setEndColor(255, 255, 255, 255);
}

} // namespace effecttest
