#pragma once

#include <cstdint>
#include <set>

class EffectInstance;

// What the track manager needs from the effect manager: the instances of
// timeline tracks are made and destroyed here, never by the tracks.
class EffectManagerClient
{
public:
    virtual EffectInstance* createInstance(uint32_t pluginIndex) = 0;
    virtual void destroyInstance(EffectInstance* instance) = 0;
    virtual void collectClipPlugins(uint32_t clipId, uint32_t untilMs,
                                    std::set<uint32_t>& plugins) = 0;
    // Whether a clip of that identifier exists (a deleted clip's segments
    // linger until the next flush removes them).
    virtual bool hasClip(uint32_t clipId) = 0;

protected:
    ~EffectManagerClient() = default;
};
