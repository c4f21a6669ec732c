#pragma once

#include <cstdint>

#include "SliderManager.h"
#include "Track.h"

// One of the four live layers. Its track is only a cache of instances, one
// per plug-in ever selected on it; the current instance is the live effect.
class EffectLayer
{
public:
    explicit EffectLayer(int32_t index);
    virtual ~EffectLayer();
    // Destroys every cached instance through its plug-in.
    virtual void clear();
    // Layer 0 uses the effect manager's master sliders instead of this one.
    virtual SliderManager& sliderManager();
    virtual Track& track();
    virtual uint32_t effect() const;
    // Stores the selected plug-in index only.
    virtual void setEffect(uint32_t pluginIndex);

    int32_t index() const { return m_index; }

private:
    int32_t m_index;
    SliderManager m_sliders;
    Track m_track;
    uint32_t m_effect;
};
