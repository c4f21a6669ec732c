/*
 * Holds one live layer's sliders, track and chosen plug-in index, and destroys the instances that
 * the track caches.
 */
#include "EffectLayer.h"

#include "EffectInstance.h"
#include "EffectInterface.h"

EffectLayer::EffectLayer(int32_t index) : m_index(index), m_effect(0) {}

EffectLayer::~EffectLayer() = default;

void EffectLayer::clear()
{
    // The current instance is let go first, since the loop deletes the object it points to.
    m_track.clearCurrent();
    for (const auto& entry : m_track.instances()) {
        EffectInstance* instance = entry.second;
        if (instance->effect)
            instance->effect->destroyData(instance->handle);
        delete instance;
    }
    m_track.instances().clear();
}

SliderManager& EffectLayer::sliderManager()
{
    return m_sliders;
}

Track& EffectLayer::track()
{
    return m_track;
}

uint32_t EffectLayer::effect() const
{
    return m_effect;
}

void EffectLayer::setEffect(uint32_t pluginIndex)
{
    m_effect = pluginIndex;
}
