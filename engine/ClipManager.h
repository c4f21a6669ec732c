#pragma once

#include <cstdint>
#include <vector>

#include "Clip.h"
#include "ClipColorEvent.h"
#include "ClipEditInfo.h"
#include "ClipPluginEvent.h"
#include "ClipRecorder.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "GlimUtils.h"
#include "IdRegistry.h"
#include "ShowData.h"

// The clip library and the take being recorded. Owns its clips and the take.
class ClipManager : public ShowData
{
public:
    ClipManager();
    ClipManager(const ClipManager&) = delete;
    ClipManager& operator=(const ClipManager&) = delete;

    // "Clips" under the root; the clips get new identifiers in file order and
    // the file learns the translation for the segments that name them.
    bool load(ShowFile* file, const QDomElement& root) override;
    bool save(ShowFile* file, QDomElement& root) override;
    virtual ~ClipManager();
    virtual void clear();
    virtual const IdRegistry<Clip>& registry() const;
    virtual bool deleteClips(const std::vector<uint32_t>& ids);
    virtual bool editClips(const std::vector<ClipEditInfo>& edits);
    // The take's clock runs.
    virtual bool isRecording() const;
    // A take is armed.
    virtual bool hasRecording() const;
    virtual void beginRecording(uint32_t colour);
    virtual void startRecordingClock();
    virtual void endRecording(int32_t clipId, bool keep, bool limit);
    virtual ClipTouchEvent* recordTouch(const GlimUtils::sTouch& touch, bool force);
    virtual ClipSliderEvent* recordSlider(int slider, float value);
    virtual ClipColorEvent* recordStartColor(GlimUtils::sARGB color);
    virtual ClipColorEvent* recordEndColor(GlimUtils::sARGB color);
    virtual ClipPluginEvent* recordPlugin(int pluginIndex, const float sliders[4], GlimUtils::sARGB start,
                                          GlimUtils::sARGB end);
    virtual Clip* clipById(uint32_t id) const;

    // Takes the clip into the library, posts ClipAdded and returns its identifier.
    uint32_t addClip(Clip* clip);
    // The take being recorded, or null.
    const Clip* recording() const { return m_recording; }
    ClipRecorder& recorder() { return m_recorder; }

private:
    IdRegistry<Clip> m_clips;
    Clip* m_recording;
    ClipRecorder m_recorder;
};
