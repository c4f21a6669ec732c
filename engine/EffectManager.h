#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "ClipEditInfo.h"
#include "ClipManager.h"
#include "EffectManagerClient.h"
#include "FxSettings.h"
#include "GlimUtils.h"
#include "NotificationClient.h"
#include "PluginManager.h"
#include "Segment.h"
#include "ShowData.h"
#include "SliderManager.h"
#include "TrackEditInfo.h"
#include "TrackManager.h"

class Clip;
class ClipEvent;
class ClipEventFilter;
class ClipPlayer;
class ClipPluginEvent;
class EffectInstance;
class EffectLayer;
class PluginManagerClient;
class QDir;
class QDomElement;
class ShowFile;
class StageClip;
class TouchPadClient;
class Track;

// The engine's model of the performance: plug-ins, clips, timeline, the four
// live layers with the stage sliders and colours, playback, FX values,
// timeline scale and off-screen size. Commands change it through the
// operations below; the stage drives it once per frame. GUI thread only.
class EffectManager : public NotificationClient, public EffectManagerClient, public ShowData
{
public:
    static const uint32_t LayerCount = 4;
    enum EnumPlayState : int32_t { Paused = 0, Playing = 1 };

    EffectManager();
    EffectManager(const EffectManager&) = delete;
    EffectManager& operator=(const EffectManager&) = delete;

    void notify(const NotificationManager::NotificationMap& notifications) override;
    ~EffectManager() override;
    virtual void initialize();
    virtual void clear();
    virtual void loadPlugins(const QDir& folder);
    virtual void unloadPlugins();
    virtual void setTouchPadClient(TouchPadClient* client);
    virtual void setPluginManagerClient(PluginManagerClient* client);
    virtual PluginManager& pluginManager();
    virtual ClipManager& clipManager();
    virtual TrackManager& trackManager();
    // The master sliders and colours: layer 0's.
    virtual SliderManager& sliderManager();

    // Frame drive, called from the stage's paint.
    virtual void setViewport(int32_t width, int32_t height, float extentX, float extentY);
    virtual void setOverlayViewport(int32_t width, int32_t height, float extentX, float extentY);
    virtual void update(int32_t ms);
    virtual void draw();
    virtual void drawOverlay();

    virtual int32_t playState() const;
    virtual uint32_t position() const;
    // False without a stage clip or when its clip is gone.
    virtual bool stageClipProgress(uint32_t& position, uint32_t& duration);
    virtual const FxSettings& fx() const;
    virtual float timelineScale() const;
    virtual void offscreenSize(int32_t& width, int32_t& height) const;

    virtual bool createLayers();
    virtual void deleteLayers();

    // Live operations; layers outside 0..3 are ignored.
    virtual void setLayerEffect(uint32_t layer, uint32_t pluginIndex);
    virtual void setEffect(uint32_t pluginIndex);
    virtual void clearEffect();
    virtual void setLayerSlider(uint32_t layer, EnumSliders index, float value);
    virtual void setSlider(EnumSliders index, float value);
    virtual void setLayerStartColor(uint32_t layer, GlimUtils::sARGB color);
    virtual void setStartColor(GlimUtils::sARGB color);
    virtual void setLayerEndColor(uint32_t layer, GlimUtils::sARGB color);
    virtual void setEndColor(GlimUtils::sARGB color);
    virtual void layerTouch(uint32_t layer, const GlimUtils::sTouch& touch);
    virtual void touch(const GlimUtils::sTouch& touch);

    // Recording.
    virtual bool armRecording(int32_t clipId, uint32_t colour);
    virtual bool startRecording();
    virtual bool stopRecording(bool keep, bool limit);

    // Clip library and timeline; track -1 asks for a new track.
    virtual bool deleteClips(const std::vector<uint32_t>& ids);
    virtual bool editClips(const std::vector<ClipEditInfo>& edits);
    virtual bool addClipSegments(int32_t track, const std::vector<Segment>& segments);
    virtual bool addEffectSegments(int32_t track, const std::vector<Segment>& segments);
    virtual bool addSegments(int32_t track, const std::vector<Segment>& segments, bool clips);
    virtual bool deleteSegments(const std::vector<uint32_t>& ids);
    virtual bool moveSegments(int32_t track, const std::vector<Segment>& segments);
    virtual bool setSegmentTiming(uint32_t segmentId, uint32_t start, uint32_t duration);
    virtual bool editTracks(const std::vector<TrackEditInfo>& edits);
    virtual bool reorderTracks(const std::vector<uint32_t>& ids);
    virtual bool deleteTracks(const std::vector<uint32_t>& ids);

    // Settings carried by the show or the settings store: true when
    // something changed.
    virtual bool setFx(const FxSettings& fx);
    virtual bool setTimelineScale(float scale);
    virtual bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers);
    virtual bool setOscPort(uint16_t port);
    virtual bool setOffscreenSize(int32_t width, int32_t height);

    // Brings an instance into the given state: reset and viewports unless
    // keepSetup, then the sliders and colours of the event (where the filter
    // still accepts them) or of the slider manager.
    virtual void applyState(EffectInstance* instance, SliderManager* sliders, bool keepSetup,
                            const ClipPluginEvent* event, const ClipEventFilter* filter);

    // Playback.
    virtual void setPlayState(int32_t state);
    virtual void seek(uint32_t ms);
    virtual void setRepeat(bool repeat);
    virtual void setPosition(uint32_t ms);
    virtual void advance(uint32_t ms);
    virtual void playTracks(uint32_t from, uint32_t to, bool wrapped);
    virtual bool updateStageClip(int32_t ms);
    virtual void playClipEvents(Track* track, ClipPlayer* player, const ClipEventFilter* filter, Clip* clip,
                                uint32_t ms, bool updateMaster, bool keep);
    virtual void applyClipEvent(Track* track, const ClipEventFilter* filter, ClipEvent* event, bool updateMaster,
                                bool keep);
    virtual void stopStageClip();
    bool isLayerTrack(const Track* track) const;
    // The layer's cached instance of the plug-in, made when it has none yet.
    void addLayerInstance(Track& track, uint32_t pluginIndex);

    // Show elements "FX" and "Interface".
    virtual bool loadFx(ShowFile* file, const QDomElement& parent);
    virtual bool saveFx(ShowFile* file, QDomElement& parent);
    virtual bool loadInterface(ShowFile* file, const QDomElement& parent);
    virtual bool saveInterface(ShowFile* file, QDomElement& parent);

    // EffectManagerClient: instances of layers and timeline tracks.
    EffectInstance* createInstance(uint32_t pluginIndex) override;
    void destroyInstance(EffectInstance* instance) override;
    void collectClipPlugins(uint32_t clipId, uint32_t untilMs, std::set<uint32_t>& plugins) override;
    bool hasClip(uint32_t clipId) override;

    // ShowData: "FX", "Interface", the clips, the tracks and "Stage".
    bool load(ShowFile* file, const QDomElement& root) override;
    bool save(ShowFile* file, QDomElement& root) override;

    // Null for an index outside 0..3 or while no layers exist.
    EffectLayer* layer(uint32_t index) const;

    // The colours a layer currently plays with: layer 0's are the master's
    // (its own slider manager is never written), layers 1-3 keep their own.
    // A layer that does not exist reads as a zeroed colour.
    GlimUtils::sARGB layerStartColor(uint32_t layer) const;
    GlimUtils::sARGB layerEndColor(uint32_t layer) const;

private:
    // Every layer and track lets go of its instances (before plug-ins go).
    void releaseInstances();
    // Every layer's selection becomes "none" for the present plug-in list.
    void selectNoEffect();

    struct sColorEnd;
    static const sColorEnd StartColorEnd;
    static const sColorEnd EndColorEnd;
    void setLayerColor(uint32_t layerIndex, GlimUtils::sARGB color, const sColorEnd& end);

    PluginManager m_pluginManager;
    ClipManager m_clipManager;
    TrackManager m_trackManager;
    SliderManager m_sliderManager;
    StageClip* m_stageClip;
    EffectLayer** m_layers;
    int32_t m_playState;
    uint32_t m_position;
    FxSettings m_fx;
    float m_timelineScale;
    int32_t m_offscreenWidth;
    int32_t m_offscreenHeight;
};
