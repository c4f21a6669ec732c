/*
 * A timed change of one slider. A default-constructed event names no slider until load finds one.
 */
#pragma once

#include "ClipEvent.h"
#include "GlimUtils.h"

class ClipSliderEvent : public ClipEvent
{
public:
    ClipSliderEvent() : ClipEvent(Slider, 0) {}
    ClipSliderEvent(uint32_t timestamp, int32_t slider, float value)
        : ClipEvent(Slider, timestamp), m_slider(slider), m_value(value)
    {
    }
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual int32_t slider() const { return m_slider; }
    virtual float value() const { return m_value; }

private:
    // SliderNone names no slider.
    int32_t m_slider = SliderNone;
    // load clamps this to 0 to 1, whereas the constructor stores what it is given.
    float m_value = 0.0f;
};
