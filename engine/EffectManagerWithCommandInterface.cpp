/*
 * Passes live, recording, library, timeline, settings and playback operations straight to the
 * EffectManager base, with the same arguments and the same result. The functions override
 * virtuals, so a call through an EffectManager pointer or reference lands here first and then runs
 * the base implementation. No state is kept or checked at this level; ranges, empty lists and
 * unknown identifiers are left to the base.
 */
#include "EffectManagerWithCommandInterface.h"

// Defaulted out of line, so the destructor body is generated here; the EffectManager destructor
// runs after it.
EffectManagerWithCommandInterface::~EffectManagerWithCommandInterface() = default;

void EffectManagerWithCommandInterface::setLayerEffect(uint32_t layer, uint32_t pluginIndex)
{
    // The EffectManager:: qualifier switches off virtual dispatch. Without it the call would
    // resolve to this same override and recurse until the stack runs out. Every forwarder below
    // depends on it.
    EffectManager::setLayerEffect(layer, pluginIndex);
}

void EffectManagerWithCommandInterface::setEffect(uint32_t pluginIndex)
{
    EffectManager::setEffect(pluginIndex);
}

void EffectManagerWithCommandInterface::clearEffect()
{
    EffectManager::clearEffect();
}

void EffectManagerWithCommandInterface::setLayerSlider(uint32_t layer, EnumSliders index, float value)
{
    // No bounds test here: layer 4, one past the last valid index, still reaches the base, which
    // ignores it.
    EffectManager::setLayerSlider(layer, index, value);
}

void EffectManagerWithCommandInterface::setSlider(EnumSliders index, float value)
{
    EffectManager::setSlider(index, value);
}

void EffectManagerWithCommandInterface::setLayerStartColor(uint32_t layer, GlimUtils::sARGB color)
{
    EffectManager::setLayerStartColor(layer, color);
}

void EffectManagerWithCommandInterface::setStartColor(GlimUtils::sARGB color)
{
    EffectManager::setStartColor(color);
}

void EffectManagerWithCommandInterface::setLayerEndColor(uint32_t layer, GlimUtils::sARGB color)
{
    EffectManager::setLayerEndColor(layer, color);
}

void EffectManagerWithCommandInterface::setEndColor(GlimUtils::sARGB color)
{
    EffectManager::setEndColor(color);
}

void EffectManagerWithCommandInterface::layerTouch(uint32_t layer, const GlimUtils::sTouch& touch)
{
    EffectManager::layerTouch(layer, touch);
}

void EffectManagerWithCommandInterface::touch(const GlimUtils::sTouch& touch)
{
    EffectManager::touch(touch);
}

bool EffectManagerWithCommandInterface::armRecording(int32_t clipId, uint32_t colour)
{
    return EffectManager::armRecording(clipId, colour);
}

bool EffectManagerWithCommandInterface::startRecording()
{
    return EffectManager::startRecording();
}

bool EffectManagerWithCommandInterface::stopRecording(bool keep, bool limit)
{
    // Both flags are bool, so swapping them would still compile; keep must stay ahead of limit.
    return EffectManager::stopRecording(keep, limit);
}

bool EffectManagerWithCommandInterface::deleteClips(const std::vector<uint32_t>& ids)
{
    return EffectManager::deleteClips(ids);
}

bool EffectManagerWithCommandInterface::editClips(const std::vector<ClipEditInfo>& edits)
{
    return EffectManager::editClips(edits);
}

bool EffectManagerWithCommandInterface::addClipSegments(int32_t track, const std::vector<Segment>& segments)
{
    // The track stays signed all the way, because -1 asks for a new track; as a uint32_t it would
    // turn into 4294967295.
    return EffectManager::addClipSegments(track, segments);
}

bool EffectManagerWithCommandInterface::addEffectSegments(int32_t track, const std::vector<Segment>& segments)
{
    return EffectManager::addEffectSegments(track, segments);
}

bool EffectManagerWithCommandInterface::deleteSegments(const std::vector<uint32_t>& ids)
{
    return EffectManager::deleteSegments(ids);
}

bool EffectManagerWithCommandInterface::moveSegments(int32_t track, const std::vector<Segment>& segments)
{
    return EffectManager::moveSegments(track, segments);
}

bool EffectManagerWithCommandInterface::setSegmentTiming(uint32_t segmentId, uint32_t start, uint32_t duration)
{
    // Three uint32_t values in a row, so the compiler cannot catch a mix-up: (7, 1000, 500) means
    // segment 7, start 1000, duration 500.
    return EffectManager::setSegmentTiming(segmentId, start, duration);
}

bool EffectManagerWithCommandInterface::editTracks(const std::vector<TrackEditInfo>& edits)
{
    return EffectManager::editTracks(edits);
}

bool EffectManagerWithCommandInterface::reorderTracks(const std::vector<uint32_t>& ids)
{
    return EffectManager::reorderTracks(ids);
}

bool EffectManagerWithCommandInterface::deleteTracks(const std::vector<uint32_t>& ids)
{
    return EffectManager::deleteTracks(ids);
}

bool EffectManagerWithCommandInterface::setFx(const FxSettings& fx)
{
    // The result has to be passed on, since it is how the caller learns whether the settings
    // really changed.
    return EffectManager::setFx(fx);
}

bool EffectManagerWithCommandInterface::setTimelineScale(float scale)
{
    return EffectManager::setTimelineScale(scale);
}

bool EffectManagerWithCommandInterface::setRigInput(uint16_t universe, uint16_t port, uint8_t layers)
{
    return EffectManager::setRigInput(universe, port, layers);
}

bool EffectManagerWithCommandInterface::setOscPort(uint16_t port)
{
    return EffectManager::setOscPort(port);
}

bool EffectManagerWithCommandInterface::setOffscreenSize(int32_t width, int32_t height)
{
    return EffectManager::setOffscreenSize(width, height);
}

void EffectManagerWithCommandInterface::setPlayState(int32_t state)
{
    // The state is a plain int32_t rather than EnumPlayState, so values other than 0 and 1 also
    // pass through unfiltered.
    EffectManager::setPlayState(state);
}

void EffectManagerWithCommandInterface::seek(uint32_t ms)
{
    EffectManager::seek(ms);
}

void EffectManagerWithCommandInterface::setRepeat(bool repeat)
{
    EffectManager::setRepeat(repeat);
}
