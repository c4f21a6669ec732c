#pragma once

#include "EffectManager.h"

// The effect manager as the Engine holds it: the command processor's target.
// It re-declares the operations that commands reach and hands each one on
// unchanged, so that the set of operations reachable by commands is visible
// in one place.  No state and no behaviour of its own.
class EffectManagerWithCommandInterface : public EffectManager
{
public:
    EffectManagerWithCommandInterface() = default;
    ~EffectManagerWithCommandInterface() override;

    void setLayerEffect(uint32_t layer, uint32_t pluginIndex) override;
    void setEffect(uint32_t pluginIndex) override;
    void clearEffect() override;
    void setLayerSlider(uint32_t layer, EnumSliders index, float value) override;
    void setSlider(EnumSliders index, float value) override;
    void setLayerStartColor(uint32_t layer, GlimUtils::sARGB color) override;
    void setStartColor(GlimUtils::sARGB color) override;
    void setLayerEndColor(uint32_t layer, GlimUtils::sARGB color) override;
    void setEndColor(GlimUtils::sARGB color) override;
    void layerTouch(uint32_t layer, const GlimUtils::sTouch& touch) override;
    void touch(const GlimUtils::sTouch& touch) override;
    bool armRecording(int32_t clipId, uint32_t colour) override;
    bool startRecording() override;
    bool stopRecording(bool keep, bool limit) override;
    bool deleteClips(const std::vector<uint32_t>& ids) override;
    bool editClips(const std::vector<ClipEditInfo>& edits) override;
    bool addClipSegments(int32_t track, const std::vector<Segment>& segments) override;
    bool addEffectSegments(int32_t track, const std::vector<Segment>& segments) override;
    bool deleteSegments(const std::vector<uint32_t>& ids) override;
    bool moveSegments(int32_t track, const std::vector<Segment>& segments) override;
    bool setSegmentTiming(uint32_t segmentId, uint32_t start, uint32_t duration) override;
    bool editTracks(const std::vector<TrackEditInfo>& edits) override;
    bool reorderTracks(const std::vector<uint32_t>& ids) override;
    bool deleteTracks(const std::vector<uint32_t>& ids) override;
    bool setFx(const FxSettings& fx) override;
    bool setTimelineScale(float scale) override;
    bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers) override;
    bool setOscPort(uint16_t port) override;
    bool setOffscreenSize(int32_t width, int32_t height) override;
    void setPlayState(int32_t state) override;
    void seek(uint32_t ms) override;
    void setRepeat(bool repeat) override;
};
