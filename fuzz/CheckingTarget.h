/*
 * Adds values from incoming commands into one shared counter and ends the process when an id list,
 * an edit list or a slider index breaks a rule. The overrides keep no state of their own: they
 * pass values to use(), directly or through the private helpers that commands with the same kind
 * of argument share. Those that return a bool answer true, so a caller only ever sees success. The
 * counter is not atomic, so commands have to come from one thread at a time.
 */
#pragma once

// A command target that carries nothing out: it reads every argument it is
// handed, so the sanitizers see each one, and checks what the command
// processor promises its target (slider indices in range, no empty lists).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "EffectManagerWithCommandInterface.h"

namespace checking
{
// Prints the reason with the number given as the command's type, then aborts, so a broken promise
// ends the run the way a crash does. It does not return, so callers need no path after it.
[[noreturn]] inline void fault(const char* what, unsigned type)
{
    std::fprintf(stderr, "command (type %u): %s\n", type, what);
    std::abort();
}

// Being volatile, it keeps the additions, and with them the argument reads, from being optimised
// away. Unsigned arithmetic wraps, so the total may overflow freely; its value means nothing.
inline volatile unsigned g_sink = 0;
inline void use(uint32_t v)
{
    g_sink = g_sink + v;
}

// Carries nothing out; reads every argument so the sanitizers see it, and
// checks what the processor promises its target.
class RecordingTarget : public EffectManagerWithCommandInterface
{
public:
    void setLayerEffect(uint32_t layer, uint32_t index) override { use(layer + index); }
    void setEffect(uint32_t index) override { use(index); }
    void clearEffect() override { use(1); }
    void setLayerSlider(uint32_t layer, EnumSliders index, float value) override
    {
        slider(index);
        // The float is compared rather than cast, because casting NaN, -5 or 1e20 to uint32_t is
        // undefined behaviour and could itself trip a sanitizer. The comparison still reads it and
        // gives 0 or 1.
        use(layer + uint32_t(value != 0.0f));
    }
    void setSlider(EnumSliders index, float value) override
    {
        slider(index);
        use(uint32_t(value != 0.0f));
    }
    void setLayerStartColor(uint32_t layer, GlimUtils::sARGB c) override { use(layer + c.alpha + c.blue); }
    void setStartColor(GlimUtils::sARGB c) override { use(c.red); }
    void setLayerEndColor(uint32_t layer, GlimUtils::sARGB c) override { use(layer + c.green); }
    void setEndColor(GlimUtils::sARGB c) override { use(c.alpha); }
    void layerTouch(uint32_t layer, const GlimUtils::sTouch& t) override { use(layer + t.id + t.state); }
    void touch(const GlimUtils::sTouch& t) override { use(t.id + t.state + uint32_t(t.x != t.y)); }
    bool armRecording(int32_t clipId, uint32_t colour) override
    {
        // A negative clip id does no harm here: the cast turns -1 into 4294967295, and adding a
        // colour of 1 wraps to 0.
        use(uint32_t(clipId) + colour);
        return true;
    }
    bool startRecording() override { return true; }
    bool stopRecording(bool keep, bool limit) override
    {
        use(keep + limit);
        return true;
    }
    bool deleteClips(const std::vector<uint32_t>& ids) override { return idList(ids); }
    bool editClips(const std::vector<ClipEditInfo>& edits) override
    {
        if (edits.empty())
            fault("empty clip edit list handed on", 5);
        for (const ClipEditInfo& e : edits)
            use(uint32_t(e.clipId()) + e.colour() + e.trimStart() + e.trimEnd());
        return true;
    }
    bool addClipSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        return segmentList(track, segments);
    }
    bool addEffectSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        return segmentList(track, segments);
    }
    bool deleteSegments(const std::vector<uint32_t>& ids) override { return idList(ids); }
    bool moveSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        return segmentList(track, segments);
    }
    bool setSegmentTiming(uint32_t id, uint32_t start, uint32_t duration) override
    {
        use(id + start + duration);
        return true;
    }
    bool editTracks(const std::vector<TrackEditInfo>& edits) override
    {
        if (edits.empty())
            fault("empty track edit list handed on", 13);
        for (const TrackEditInfo& e : edits)
            use(uint32_t(e.trackId()) + e.repeat());
        return true;
    }
    bool reorderTracks(const std::vector<uint32_t>& ids) override { return idList(ids); }
    bool deleteTracks(const std::vector<uint32_t>& ids) override { return idList(ids); }
    bool setFx(const FxSettings& fx) override
    {
        use(uint32_t(fx.blur != fx.contrast) + uint32_t(fx.transform.rotate != 0.0f));
        return true;
    }
    bool setTimelineScale(float scale) override
    {
        use(uint32_t(scale != 0.0f));
        return true;
    }
    bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers) override
    {
        use(universe + port + layers);
        return true;
    }
    bool setOscPort(uint16_t port) override
    {
        use(port);
        return true;
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        use(uint32_t(width) + uint32_t(height));
        return true;
    }
    void setPlayState(int32_t state) override { use(uint32_t(state)); }
    void seek(uint32_t ms) override { use(ms); }
    void setRepeat(bool repeat) override { use(repeat); }

private:
    static void slider(EnumSliders index)
    {
        // The cast to int lets a negative index be caught too; accepted ones run from 0 to
        // SliderCount - 1. Both slider commands come through here before they read their value,
        // and both report 19.
        if (int(index) < 0 || int(index) >= GlimUtils::SliderCount)
            fault("slider index outside the sliders handed on", 19);
    }
    // Four commands share this check, so it cannot tell which one sent the list and reports type
    // 0.
    static bool idList(const std::vector<uint32_t>& ids)
    {
        if (ids.empty())
            fault("empty id list handed on", 0);
        for (uint32_t id : ids)
            use(id);
        return true;
    }
    static bool segmentList(int32_t track, const std::vector<Segment>& segments)
    {
        use(uint32_t(track));
        for (const Segment& s : segments)
            use(s.id() + s.offset() + s.duration());
        return true;
    }
};

} // namespace checking
