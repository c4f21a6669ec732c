#pragma once

#include <cstdint>

class EffectPlugin;
class EffectInterface;
class PluginBaseData;

// One effect running inside a plug-in. Only the effect manager creates and
// deletes these; tracks and layers keep them in their instance maps.
class EffectInstance
{
public:
    EffectInstance(uint32_t pluginIndex, EffectPlugin* plugin, EffectInterface* effect,
                   PluginBaseData* handle)
        : pluginIndex(pluginIndex), plugin(plugin), effect(effect), handle(handle)
    {
    }

    uint32_t pluginIndex;
    // Set once a timeline Live segment selects the instance: only those
    // follow the stage's live sliders, colours and touches.
    bool active = false;
    EffectPlugin* plugin;
    // Fetched again from the plug-in whenever the instance is set up.
    EffectInterface* effect;
    // Opaque, owned by the plug-in; may be null.
    PluginBaseData* handle;
};
