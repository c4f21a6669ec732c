/*
 * Runs the show: it steps the timeline and the live layers, takes stage input, records and replays
 * clips, and keeps settings and the show file. update() moves the position, playTracks() finds the
 * segment under it on each track, and playClipEvents() or updateCurrent() steps that segment's
 * effect. Input for layer 0 goes to the master sliders, the take, the overdub's filter and the
 * active track instances; other layers keep theirs to themselves. Live selection and replay both
 * set up an instance through applyState(). Instances must be destroyed before their plug-ins are
 * unloaded, because the plug-in frees their data.
 */
#include "EffectManager.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "Clip.h"
#include "ClipColorEvent.h"
#include "ClipEvent.h"
#include "ClipEventFilter.h"
#include "ClipPlayer.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "EffectInstance.h"
#include "EffectInterface.h"
#include "EffectLayer.h"
#include "EffectPlugin.h"
#include "Engine.h"
#include "OSCManager.h"
#include "StageClip.h"
#include "TouchPadClient.h"
#include "Track.h"
#include "sACNOutput.h"

namespace {

// A track's current index while it plays no segment. playTracks() compares that index with segment
// ids cast to int32_t.
const int32_t NoSegment = -1;
// As a clip id, this asks for a take that makes a new clip instead of an overdub of an existing
// one.
const int32_t NewClip = -1;
// As a track id, this makes addSegments() create the track first.
const int32_t NewTrack = -1;
// Whole loops of a clip replayed within one step at most.
const uint32_t MaxReplayedLoops = 2;

// The stage resizes its off-screen picture to this; anything outside would
// make it allocate nothing or an absurd texture.
const int32_t MinOffscreenSide = 1;
const int32_t MaxOffscreenSide = 8192;

// Saving rounds to this many decimals: 0.5 is written as 0.5000, and 0.12344 comes back as 0.1234.
const int FractionDigits = 4;
const int DecimalBase = 10;

const QLatin1String FxTag("FX");
const QLatin1String BlurTag("Blur");
const QLatin1String ContrastTag("Contrast");
const QLatin1String BrightnessTag("Brightness");
const QLatin1String TransformTag("Transform");
const QLatin1String PercentAttribute("Percent");
const QLatin1String ScaleXAttribute("ScaleX");
const QLatin1String ScaleYAttribute("ScaleY");
const QLatin1String TranslateXAttribute("TranslateX");
const QLatin1String TranslateYAttribute("TranslateY");
const QLatin1String RotateAttribute("Rotate");
const QLatin1String InterfaceTag("Interface");
const QLatin1String TimelineTag("Timeline");
const QLatin1String ScaleAttribute("Scale");
const QLatin1String OffscreenTag("OffscreenTexture");
const QLatin1String WidthAttribute("Width");
const QLatin1String HeightAttribute("Height");

// Null while there is no engine. The post() helpers then drop the notification, so the manager's
// methods need no check of their own.
NotificationManager* notifications()
{
    Engine* engine = Engine::instance();
    return engine ? engine->notificationManager() : nullptr;
}

void post(NotificationManager::EnumNotification code)
{
    if (NotificationManager* manager = notifications())
        manager->post(code);
}

// Hands over the address of the by-value parameter, so the value has to be taken before the
// manager's post() returns.
void post(NotificationManager::EnumNotification code, uint32_t value)
{
    if (NotificationManager* manager = notifications())
        manager->post(code, &value);
}

// Null in gives null out, here and in currentOf(), so lookups can be chained as in
// withEffect(currentOf(layer(i)), apply) without a check at each stage.
EffectInterface* effectOf(const EffectInstance* instance)
{
    return instance ? instance->effect : nullptr;
}

EffectInstance* currentOf(EffectLayer* target)
{
    return target ? target->track().current() : nullptr;
}

// Calls apply with the effect and the instance's own data handle, or does nothing if the instance
// or its effect is null.
template <typename Apply>
void withEffect(EffectInstance* instance, Apply apply)
{
    if (EffectInterface* effect = effectOf(instance))
        apply(effect, instance->handle);
}

// Only the instances a Live segment started follow the stage's live sliders,
// colours and touches; drawing and viewports reach every current one.
enum EnumTrackInstances
{
    AnyInstance,
    ActiveInstances
};

// Visits at most one instance per track, the current one. Instances that are cached but not
// current get no call, which is why applyState() sends the viewports again when one is set up.
template <typename Apply>
void forEachTrackEffect(const TrackManager& tracks, EnumTrackInstances which, Apply apply)
{
    for (const auto& entry : tracks.tracks()) {
        EffectInstance* current = entry.second->current();
        if (which == ActiveInstances && !(current && current->active))
            continue;
        withEffect(current, apply);
    }
}

template <typename Apply>
void forEachLayerEffect(const EffectManager& manager, Apply apply)
{
    for (uint32_t i = 0; i < EffectManager::LayerCount; ++i)
        withEffect(currentOf(manager.layer(i)), apply);
}

void updateCurrent(Track* track, uint32_t ms)
{
    EffectInstance* current = track->current();
    EffectInterface* effect = effectOf(current);
    if (!effect)
        return;
    // An effect takes its time step as an int: a longer step (entering a
    // segment weeks long far past its start) goes in pieces, never as a
    // negative time.
    const uint32_t longestStep = static_cast<uint32_t>(std::numeric_limits<int>::max());
    // A step of 3000000000 ms goes as 2147483647 and then 852516353.
    while (ms > longestStep) {
        effect->update(current->handle, static_cast<int>(longestStep));
        ms -= longestStep;
    }
    effect->update(current->handle, static_cast<int>(ms));
}

// Clip events carry the slider as a plain int. It is checked here before it is cast to EnumSliders
// for the master sliders.
bool validSlider(int32_t index)
{
    return index >= 0 && index < SliderManager::SliderCount;
}

// Loading keeps a value whose attribute is missing or unreadable; the shared
// reader would put 0 there for unreadable text.
bool readOrKeep(const QDomElement& element, const QString& name, float& value)
{
    float read = value;
    if (!GlimUtils::readFloatAttribute(element, name, read))
        return false;
    value = read;
    return true;
}

QString fraction(float value)
{
    return QString::number(double(value), 'f', FractionDigits);
}

} // namespace

// No layers exist until initialize() makes them. Before that layer() returns null, armRecording()
// refuses, and the loops over the layers do nothing.
EffectManager::EffectManager()
    : m_stageClip(nullptr),
      m_layers(nullptr),
      m_playState(Paused),
      m_position(0),
      m_timelineScale(0.0f),
      m_offscreenWidth(0),
      m_offscreenHeight(0)
{
}

EffectManager::~EffectManager()
{
    clear();
}

// Keeps the timeline in step with the clips after they were deleted or changed. Each entry may
// carry a null or empty set of ids, and is then ignored.
void EffectManager::notify(const NotificationManager::NotificationMap& notifications)
{
    const auto deleted = notifications.find(NotificationManager::ClipDeleted);
    if (deleted != notifications.end() && deleted->second && !deleted->second->empty()) {
        std::set<uint32_t> gone;
        for (const uint32_t id : *deleted->second) {
            // The id is looked up again: if it names an existing clip by now, the segments that
            // play it stay.
            if (!m_clipManager.clipById(id))
                gone.insert(id);
        }
        m_trackManager.removeSegmentsOfClips(gone);
    }
    // A changed clip (an overdub that brought in another effect, a trim) may
    // need other instances on the tracks that play it.
    const auto changed = notifications.find(NotificationManager::ClipChanged);
    if (changed != notifications.end() && changed->second && !changed->second->empty()) {
        const std::set<uint32_t> clips(changed->second->begin(), changed->second->end());
        m_trackManager.refreshClips(clips);
    }
}

// Starts from an empty state, so it can be called again. If one layer could not be made, those
// that were are deleted too, leaving either the full set or none.
void EffectManager::initialize()
{
    clear();
    if (!createLayers())
        deleteLayers();
    m_trackManager.setListener(this);
}

// The order matters: the replay, the layers and the tracks go while the plug-ins are still loaded,
// because destroying an instance calls into its plug-in. Unloading comes last.
void EffectManager::clear()
{
    stopStageClip();
    deleteLayers();
    m_trackManager.clear();
    m_clipManager.clear();
    m_pluginManager.unloadPlugins();
}

// Empties the layers but keeps the layer objects, so effects can be chosen on them again once
// other plug-ins are loaded.
void EffectManager::releaseInstances()
{
    for (uint32_t i = 0; i < LayerCount; ++i) {
        if (EffectLayer* target = layer(i))
            target->clear();
    }
    m_trackManager.releaseInstances();
}

// No effect is stored as the index one past the last plug-in: with five plug-ins, 0 to 4 are
// effects and 5 is none. createInstance() refuses that index. Since it depends on the count, it
// has to be set again after each load or unload, or an old none could name a real plug-in.
void EffectManager::selectNoEffect()
{
    const uint32_t none = static_cast<uint32_t>(m_pluginManager.plugins().size());
    for (uint32_t i = 0; i < LayerCount; ++i) {
        if (EffectLayer* target = layer(i))
            target->setEffect(none);
    }
}

void EffectManager::loadPlugins(const QDir& folder)
{
    // Loading replaces the plug-ins there are: nothing may keep pointing
    // into a library that goes.
    releaseInstances();
    // This replaces the plug-in list, so the index for no effect and the tracks' instances are
    // both worked out afterwards, from the new list.
    m_pluginManager.loadPlugins(folder);
    selectNoEffect();
    m_trackManager.refreshInstances();
}

// Instances are released first, while their plug-ins can still free the data. The index for no
// effect is set last, from the list as it is after unloading.
void EffectManager::unloadPlugins()
{
    releaseInstances();
    m_pluginManager.unloadPlugins();
    selectNoEffect();
}

void EffectManager::setTouchPadClient(TouchPadClient* client)
{
    m_pluginManager.setTouchPadClient(client);
}

void EffectManager::setPluginManagerClient(PluginManagerClient* client)
{
    m_pluginManager.setClient(client);
}

PluginManager& EffectManager::pluginManager()
{
    return m_pluginManager;
}

ClipManager& EffectManager::clipManager()
{
    return m_clipManager;
}

TrackManager& EffectManager::trackManager()
{
    return m_trackManager;
}

SliderManager& EffectManager::sliderManager()
{
    return m_sliderManager;
}

// ---------------------------------------------------------------- frame drive

void EffectManager::setViewport(int32_t width, int32_t height, float extentX, float extentY)
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) {
        effect->setViewport(handle, width, height, extentX, extentY);
    };
    // Instances started by clips need the size as well, because draw() reaches every current
    // instance and not just the active ones.
    forEachTrackEffect(m_trackManager, AnyInstance, apply);
    forEachLayerEffect(*this, apply);
}

void EffectManager::setOverlayViewport(int32_t width, int32_t height, float extentX, float extentY)
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) {
        effect->setOverlayViewport(handle, width, height, extentX, extentY);
    };
    forEachTrackEffect(m_trackManager, AnyInstance, apply);
    forEachLayerEffect(*this, apply);
}

// Takes the time since the last call and moves the timeline first, then the stage. Track effects
// are stepped inside advance(), so they stand still while paused; layer effects run on in either
// play state.
void EffectManager::update(int32_t ms)
{
    // Time never runs backwards, whatever a clock reports.
    if (ms < 0)
        ms = 0;
    if (m_playState == Playing)
        advance(static_cast<uint32_t>(ms));
    // While an overdub replays, layer 0 advances through the replay and the
    // other layers wait.
    if (updateStageClip(ms))
        return;
    forEachLayerEffect(*this, [&](EffectInterface* effect, PluginBaseData* handle) { effect->update(handle, ms); });
}

// The tracks are drawn before the layers, and the layers in index order, so a live effect is drawn
// over the timeline and a higher layer over a lower one.
void EffectManager::draw()
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) { effect->draw(handle); };
    forEachTrackEffect(m_trackManager, AnyInstance, apply);
    forEachLayerEffect(*this, apply);
}

// Only the layers have an overlay; the tracks' instances are not asked for one.
void EffectManager::drawOverlay()
{
    forEachLayerEffect(*this, [&](EffectInterface* effect, PluginBaseData* handle) { effect->drawOverlay(handle); });
}

// ------------------------------------------------------------------ accessors

int32_t EffectManager::playState() const
{
    return m_playState;
}

uint32_t EffectManager::position() const
{
    return m_position;
}

// Returns false and leaves both outputs as they were when no overdub is armed or its clip no
// longer exists.
bool EffectManager::stageClipProgress(uint32_t& position, uint32_t& duration)
{
    if (!m_stageClip)
        return false;
    const Clip* clip = m_clipManager.clipById(static_cast<uint32_t>(m_stageClip->clipId));
    if (!clip)
        return false;
    position = m_stageClip->player.time();
    duration = clip->duration();
    return true;
}

const FxSettings& EffectManager::fx() const
{
    return m_fx;
}

float EffectManager::timelineScale() const
{
    return m_timelineScale;
}

void EffectManager::offscreenSize(int32_t& width, int32_t& height) const
{
    width = m_offscreenWidth;
    height = m_offscreenHeight;
}

// Null for an index out of range and while no layers exist. Callers depend on this and test the
// result instead of the index.
EffectLayer* EffectManager::layer(uint32_t index) const
{
    return m_layers && index < LayerCount ? m_layers[index] : nullptr;
}

// Layer 0 answers from the master sliders, where its colours are stored, and so works even without
// layers. For any other index with no layer the result is a default colour.
GlimUtils::sARGB EffectManager::layerStartColor(uint32_t layerIndex) const
{
    if (layerIndex == 0)
        return m_sliderManager.startColor();
    EffectLayer* target = layer(layerIndex);
    return target ? target->sliderManager().startColor() : GlimUtils::sARGB();
}

GlimUtils::sARGB EffectManager::layerEndColor(uint32_t layerIndex) const
{
    if (layerIndex == 0)
        return m_sliderManager.endColor();
    EffectLayer* target = layer(layerIndex);
    return target ? target->sliderManager().endColor() : GlimUtils::sARGB();
}

// --------------------------------------------------------------------- layers

bool EffectManager::createLayers()
{
    // The trailing parentheses set each slot to null, so deleteLayers() can skip one that was not
    // filled.
    m_layers = new (std::nothrow) EffectLayer*[LayerCount]();
    if (!m_layers)
        return false;
    bool complete = true;
    // A failed allocation does not stop the loop. The false result makes initialize() delete the
    // layers that were made.
    for (uint32_t i = 0; i < LayerCount; ++i) {
        m_layers[i] = new (std::nothrow) EffectLayer(static_cast<int32_t>(i));
        if (!m_layers[i])
            complete = false;
    }
    return complete;
}

void EffectManager::deleteLayers()
{
    if (!m_layers)
        return;
    for (uint32_t i = 0; i < LayerCount; ++i) {
        if (!m_layers[i])
            continue;
        // EffectLayer's destructor is defaulted and does not call clear(), so the cached instances
        // are handed back to their plug-ins here, before the layer goes.
        m_layers[i]->clear();
        delete m_layers[i];
    }
    delete[] m_layers;
    m_layers = nullptr;
}

// ------------------------------------------------------- effects and controls

void EffectManager::setLayerEffect(uint32_t layerIndex, uint32_t pluginIndex)
{
    // Choosing a plug-in the layer has used before finds its cached instance, but applyState()
    // still resets it, so choosing the same effect again restarts it. An index past the last
    // plug-in adds no instance.
    if (EffectLayer* target = layer(layerIndex)) {
        target->setEffect(pluginIndex);
        Track& track = target->track();
        addLayerInstance(track, pluginIndex);
        track.selectInstance(pluginIndex);
        if (EffectInstance* current = track.current()) {
            SliderManager* sliders = layerIndex == 0 ? &m_sliderManager : &target->sliderManager();
            applyState(current, sliders, false, nullptr, nullptr);
        }
    }

    // Recording and the notification concern the stage effect alone, which is layer 0.
    if (layerIndex != 0)
        return;
    // Choosing no effect fails this test and so is not recorded. The event holds a copy of the
    // sliders and both colours, so a replay can begin from the values the take began with.
    if (pluginIndex < m_pluginManager.plugins().size()) {
        float sliders[SliderManager::SliderCount];
        for (int i = 0; i < SliderManager::SliderCount; ++i)
            sliders[i] = m_sliderManager.slider(static_cast<EnumSliders>(i));
        const ClipPluginEvent* event =
            m_clipManager.recordPlugin(static_cast<int>(pluginIndex), sliders, m_sliderManager.startColor(),
                                       m_sliderManager.endColor());
        // Whatever is performed during an overdub is also entered in its filter, which is asked
        // before the old clip's events are applied.
        if (m_stageClip)
            m_stageClip->filter.add(event);
    }
    // Sent for no effect as well; the value is then the plug-in count.
    post(NotificationManager::EffectChanged, pluginIndex);
}

void EffectManager::setEffect(uint32_t pluginIndex)
{
    setLayerEffect(0, pluginIndex);
}

// Uses the same index for none as selectNoEffect(), but goes through the full selection, so the
// layer's current effect and the clients follow.
void EffectManager::clearEffect()
{
    setEffect(static_cast<uint32_t>(m_pluginManager.plugins().size()));
}

void EffectManager::setLayerSlider(uint32_t layerIndex, EnumSliders index, float value)
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) {
        effect->setSlider(handle, index, value);
    };
    EffectLayer* target = layer(layerIndex);
    // For layer 0 the master value is stored before anything else, so an instance set up later
    // through applyState() starts from it. Only this layer is recorded and passed on to the
    // tracks.
    if (layerIndex == 0) {
        m_sliderManager.setSlider(index, value);
        const ClipSliderEvent* event = m_clipManager.recordSlider(index, value);
        if (m_stageClip)
            m_stageClip->filter.add(event);
        forEachTrackEffect(m_trackManager, ActiveInstances, apply);
    } else if (target) {
        target->sliderManager().setSlider(index, value);
    }
    // A missing layer comes through as null and is ignored here. For layer 0 the master sliders
    // and the take have received the value all the same.
    withEffect(currentOf(target), apply);
}

void EffectManager::setSlider(EnumSliders index, float value)
{
    setLayerSlider(0, index, value);
}

// The two ends of the stage gradient differ only in the setters they go
// through and the notification that tells of a change.
struct EffectManager::sColorEnd
{
    void (SliderManager::*store)(GlimUtils::sARGB);
    ClipColorEvent* (ClipManager::*record)(GlimUtils::sARGB);
    // The colour goes to the effect as alpha, red, green, blue, and both callers of this pointer
    // pass the parts in that order.
    void (EffectInterface::*apply)(PluginBaseData*, uint8_t, uint8_t, uint8_t, uint8_t);
    // applyClipEvent() posts this when a replay moves the master colour; setLayerColor() does not
    // post it.
    NotificationManager::EnumNotification changed;
};

// Live input and replay both use these two tables, so a recorded colour and a performed one reach
// the same setters.
const EffectManager::sColorEnd EffectManager::StartColorEnd = {
    &SliderManager::setStartColor, &ClipManager::recordStartColor, &EffectInterface::setStartColor,
    NotificationManager::StartColorChanged};
const EffectManager::sColorEnd EffectManager::EndColorEnd = {
    &SliderManager::setEndColor, &ClipManager::recordEndColor, &EffectInterface::setEndColor,
    NotificationManager::EndColorChanged};

// Follows the same path as setLayerSlider(): store, record, filter and active tracks for layer 0,
// store alone for another layer, then the layer's own effect. The end argument decides which of
// the two colours is meant.
void EffectManager::setLayerColor(uint32_t layerIndex, GlimUtils::sARGB color, const sColorEnd& end)
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) {
        (effect->*end.apply)(handle, color.alpha, color.red, color.green, color.blue);
    };
    EffectLayer* target = layer(layerIndex);
    if (layerIndex == 0) {
        (m_sliderManager.*end.store)(color);
        const ClipColorEvent* event = (m_clipManager.*end.record)(color);
        if (m_stageClip)
            m_stageClip->filter.add(event);
        forEachTrackEffect(m_trackManager, ActiveInstances, apply);
    } else if (target) {
        (target->sliderManager().*end.store)(color);
    }
    withEffect(currentOf(target), apply);
}

void EffectManager::setLayerStartColor(uint32_t layerIndex, GlimUtils::sARGB color)
{
    setLayerColor(layerIndex, color, StartColorEnd);
}

void EffectManager::setStartColor(GlimUtils::sARGB color)
{
    setLayerStartColor(0, color);
}

void EffectManager::setLayerEndColor(uint32_t layerIndex, GlimUtils::sARGB color)
{
    setLayerColor(layerIndex, color, EndColorEnd);
}

void EffectManager::setEndColor(GlimUtils::sARGB color)
{
    setLayerEndColor(0, color);
}

// Unlike a slider or colour, a touch is not stored in a slider manager, so applyState() has none
// to give to an instance set up later.
void EffectManager::layerTouch(uint32_t layerIndex, const GlimUtils::sTouch& touch)
{
    const auto apply = [&](EffectInterface* effect, PluginBaseData* handle) { effect->touch(handle, &touch); };
    if (layerIndex == 0) {
        // The state is read before the call, because recordTouch() itself can start the clock and
        // only a comparison shows that it did.
        const bool wasRunning = m_clipManager.isRecording();
        const ClipTouchEvent* event = m_clipManager.recordTouch(touch, m_stageClip != nullptr);
        // An armed take starts its clock with its first touch.
        if (!wasRunning && m_clipManager.isRecording())
            post(NotificationManager::RecordingStarted);
        if (m_stageClip)
            m_stageClip->filter.add(event);
        forEachTrackEffect(m_trackManager, ActiveInstances, apply);
    }
    withEffect(currentOf(layer(layerIndex)), apply);
}

void EffectManager::touch(const GlimUtils::sTouch& touch)
{
    layerTouch(0, touch);
}

// ------------------------------------------------- recording, clips, timeline

bool EffectManager::armRecording(int32_t clipId, uint32_t colour)
{
    // One take at a time, and none without layers. The test is repeated after beginRecording(), so
    // a take that did not come about is reported as a failure.
    if (!m_layers || m_clipManager.hasRecording())
        return false;
    m_clipManager.beginRecording(colour);
    if (!m_clipManager.hasRecording())
        return false;

    if (clipId == NewClip) {
        // The take begins with the stage's effect as its plug-in event.
        if (EffectLayer* stage = layer(0))
            setEffect(stage->effect());
    } else {
        // The stage starts an overdub with no current effect. The old clip's plug-in event selects
        // it during the replay, through applyClipEvent().
        if (EffectLayer* stage = layer(0))
            stage->track().clearCurrent();
        // Frees a replay left from before; the pointer is overwritten on the next line.
        stopStageClip();
        // From here on, what layer 0 records also goes into this object's filter. The replay
        // itself waits in updateStageClip() until the recording clock runs.
        m_stageClip = new StageClip(clipId);
        // An id that names no clip gives null here, and the master sliders and colours then stay
        // as they are.
        const Clip* clip = clipId >= 0 ? m_clipManager.clipById(static_cast<uint32_t>(clipId)) : nullptr;
        if (const ClipPluginEvent* plugin = clip ? clip->pluginEvent() : nullptr) {
            // The master controls move to the clip's opening values, and the clients are told.
            // This writes to the slider manager directly: going through setSlider() would record
            // the values and enter them in the filter, as if they had been performed.
            for (int i = 0; i < SliderManager::SliderCount; ++i) {
                m_sliderManager.setSlider(static_cast<EnumSliders>(i), plugin->sliders()[i]);
                post(NotificationManager::SliderChanged, static_cast<uint32_t>(i));
            }
            m_sliderManager.setStartColor(plugin->startColor());
            post(NotificationManager::StartColorChanged);
            m_sliderManager.setEndColor(plugin->endColor());
            post(NotificationManager::EndColorChanged);
        }
    }
    post(NotificationManager::RecordingArmed);
    return true;
}

// Returns true whenever a take is armed, even if its clock was running already. The notification
// goes out only on the change from stopped to running.
bool EffectManager::startRecording()
{
    if (!m_clipManager.hasRecording())
        return false;
    const bool wasRunning = m_clipManager.isRecording();
    m_clipManager.startRecordingClock();
    if (!wasRunning && m_clipManager.isRecording())
        post(NotificationManager::RecordingStarted);
    return true;
}

bool EffectManager::stopRecording(bool keep, bool limit)
{
    // The clip id is read before the replay object is deleted. An overdub ends in the clip it was
    // armed on; otherwise the take ends as a new clip.
    int32_t clipId = NewClip;
    if (m_stageClip) {
        clipId = m_stageClip->clipId;
        stopStageClip();
    }
    bool result = false;
    if (m_clipManager.hasRecording()) {
        m_clipManager.endRecording(clipId, keep, limit);
        // Success is read from the clip manager: if a take is still there, nothing is posted and
        // the result is false.
        if (!m_clipManager.hasRecording()) {
            post(NotificationManager::RecordingStopped);
            result = true;
        }
    }
    // Runs even when no take was armed, so a stop leaves the stage without an effect either way.
    // It comes after the take has ended.
    clearEffect();
    return result;
}

bool EffectManager::deleteClips(const std::vector<uint32_t>& ids)
{
    return m_clipManager.deleteClips(ids);
}

bool EffectManager::editClips(const std::vector<ClipEditInfo>& edits)
{
    return m_clipManager.editClips(edits);
}

bool EffectManager::addClipSegments(int32_t track, const std::vector<Segment>& segments)
{
    return addSegments(track, segments, true);
}

bool EffectManager::addEffectSegments(int32_t track, const std::vector<Segment>& segments)
{
    return addSegments(track, segments, false);
}

bool EffectManager::addSegments(int32_t trackId, const std::vector<Segment>& segments, bool clips)
{
    if (trackId == NewTrack)
        trackId = m_trackManager.newTrack();
    // Also catches a negative id from newTrack(), before the cast could turn it into a large
    // valid-looking one.
    if (trackId < 0 || !m_trackManager.trackById(static_cast<uint32_t>(trackId)))
        return false;
    // The values passed in are only carriers: their id() holds the source, which is a clip id for
    // a Clip segment and the plug-in index for a Live one. Values that cannot be added are
    // skipped, and the result is still true.
    for (const Segment& value : segments) {
        if (clips && !m_clipManager.clipById(value.id()))
            continue;
        // Built without posting: a segment the track refuses (its offset is
        // taken) stays here and goes, and must leave the show unmodified.
        std::unique_ptr<Segment> segment(
            new Segment(clips ? Segment::Clip : Segment::Live, value.id(), value.offset(), value.duration()));
        if (m_trackManager.addSegment(static_cast<uint32_t>(trackId), segment.get()) < 0)
            continue;
        // The track manager owns the segment from here. Letting go only after it was accepted
        // means that a refused one is deleted by the unique_ptr.
        segment.release();
        // What setting the fields of a new segment posts, now that it is in:
        // one SegmentChanged per field that differs from a new segment's,
        // with the identifier it had then.
        const Segment fresh;
        for (const bool changed : {value.id() != fresh.source(), value.offset() != fresh.offset(),
                                   value.duration() != fresh.duration()}) {
            if (changed)
                post(NotificationManager::SegmentChanged, fresh.id());
        }
    }
    return true;
}

bool EffectManager::deleteSegments(const std::vector<uint32_t>& ids)
{
    return m_trackManager.deleteSegments(ids);
}

bool EffectManager::moveSegments(int32_t track, const std::vector<Segment>& segments)
{
    return m_trackManager.moveSegments(track, segments);
}

bool EffectManager::setSegmentTiming(uint32_t segmentId, uint32_t start, uint32_t duration)
{
    return m_trackManager.setSegmentTiming(segmentId, start, duration);
}

bool EffectManager::editTracks(const std::vector<TrackEditInfo>& edits)
{
    return m_trackManager.editTracks(edits);
}

bool EffectManager::reorderTracks(const std::vector<uint32_t>& ids)
{
    return m_trackManager.reorderTracks(ids);
}

bool EffectManager::deleteTracks(const std::vector<uint32_t>& ids)
{
    return m_trackManager.deleteTracks(ids);
}

// ------------------------------------------------------------------- settings

bool EffectManager::setFx(const FxSettings& fx)
{
    // Equal settings are neither stored nor posted. As in the other setters of this group, false
    // means that nothing changed and is not an error.
    if (fx == m_fx)
        return false;
    m_fx = fx;
    post(NotificationManager::FxChanged);
    return true;
}

bool EffectManager::setTimelineScale(float scale)
{
    if (scale == m_timelineScale)
        return false;
    m_timelineScale = scale;
    post(NotificationManager::TimelineScaleChanged);
    return true;
}

bool EffectManager::setRigInput(uint16_t universe, uint16_t port, uint8_t layers)
{
    Engine* engine = Engine::instance();
    if (!engine)
        return false;
    sACNOutput* output = engine->sacnOutput();
    uint16_t currentUniverse = 0;
    uint16_t currentPort = 0;
    uint8_t currentLayers = 0;
    // The present values are fetched first, so that repeating the same settings does not reach
    // setRigInput() or notify the clients. Without an engine the result is false as well.
    output->rigInput(currentUniverse, currentPort, currentLayers);
    if (universe == currentUniverse && port == currentPort && layers == currentLayers)
        return false;
    output->setRigInput(universe, port, layers);
    post(NotificationManager::InputSettingsChanged);
    return true;
}

bool EffectManager::setOscPort(uint16_t port)
{
    Engine* engine = Engine::instance();
    if (!engine)
        return false;
    OSCManager* osc = engine->oscManager();
    // Setting the port that is already in use must not reach setPort() again or post a change.
    if (osc->port() == port)
        return false;
    osc->setPort(port);
    post(NotificationManager::InputSettingsChanged);
    return true;
}

bool EffectManager::setOffscreenSize(int32_t width, int32_t height)
{
    // Every source (command, settings, show file) passes through here.
    width = GlimUtils::clamp(MinOffscreenSide, MaxOffscreenSide, width);
    height = GlimUtils::clamp(MinOffscreenSide, MaxOffscreenSide, height);
    // The comparison uses the clamped sizes: asking for a width of 20000 when it is already 8192
    // changes nothing and posts nothing.
    if (width == m_offscreenWidth && height == m_offscreenHeight)
        return false;
    m_offscreenWidth = width;
    m_offscreenHeight = height;
    post(NotificationManager::OffscreenSizeChanged);
    return true;
}

// Gives an instance a complete set of control values. Each one comes from the event if there is
// one and the filter lets it through, else from the sliders, else it is zero or a default colour.
// With keepSetup the effect runs on without a reset and only its controls change.
void EffectManager::applyState(EffectInstance* instance, SliderManager* sliders, bool keepSetup,
                               const ClipPluginEvent* event, const ClipEventFilter* filter)
{
    if (!instance)
        return;
    instance->effect = instance->plugin ? instance->plugin->effectInterface() : nullptr;
    EffectInterface* effect = instance->effect;
    if (!effect)
        return;
    PluginBaseData* handle = instance->handle;

    if (!keepSetup) {
        effect->reset(handle);
        // An instance gets no viewport calls while it is not current, so both sizes are sent
        // afresh. Without a host the effect is reset but receives no size.
        if (TouchPadClient* host = m_pluginManager.touchPadClient()) {
            int width = 0;
            int height = 0;
            float extentX = 0.0f;
            float extentY = 0.0f;
            host->viewport(width, height, extentX, extentY);
            effect->setViewport(handle, width, height, extentX, extentY);
            host->overlayViewport(width, height, extentX, extentY);
            effect->setOverlayViewport(handle, width, height, extentX, extentY);
        }
    }

    // The event's values win unless the running overdub has already
    // recorded that key.
    for (int i = 0; i < SliderManager::SliderCount; ++i) {
        const EnumSliders index = static_cast<EnumSliders>(i);
        // A throwaway event that only puts the question to the filter: is this slider still the
        // clip's to set?
        const ClipSliderEvent probe(0, i, 0.0f);
        const bool fromEvent = event && (!filter || filter->accepts(&probe));
        // Say the clip's event has slider 2 at 0.3 and the overdub has already recorded it at 0.7.
        // The filter refuses the probe, and the master slider's 0.7 is sent.
        const float value = fromEvent ? event->sliders()[i] : (sliders ? sliders->slider(index) : 0.0f);
        effect->setSlider(handle, i, value);
    }
    // The colours follow the same rule as the sliders, each end with a probe of its own, so an
    // overdub can take over one end and leave the other to the clip.
    const ClipColorEvent startProbe(ClipEvent::StartColor, 0, GlimUtils::sARGB());
    const GlimUtils::sARGB start = event && (!filter || filter->accepts(&startProbe))
                                       ? event->startColor()
                                       : (sliders ? sliders->startColor() : GlimUtils::sARGB());
    effect->setStartColor(handle, start.alpha, start.red, start.green, start.blue);
    const ClipColorEvent endProbe(ClipEvent::EndColor, 0, GlimUtils::sARGB());
    const GlimUtils::sARGB end = event && (!filter || filter->accepts(&endProbe))
                                     ? event->endColor()
                                     : (sliders ? sliders->endColor() : GlimUtils::sARGB());
    effect->setEndColor(handle, end.alpha, end.red, end.green, end.blue);
}

// ------------------------------------------------------------------- playback

void EffectManager::setPlayState(int32_t state)
{
    // Without this return, asking for the present state would restart the stage effect and post a
    // change that did not happen.
    if (state == m_playState)
        return;
    // Play pressed at the end starts from the top. The test is >= because playback stops exactly
    // on the duration. An empty timeline has duration 0 and also takes this path.
    if (m_playState == Paused && state == Playing && m_position >= m_trackManager.duration())
        seek(0);
    // Starting or stopping restarts the stage effect.
    if (EffectLayer* stage = layer(0))
        setEffect(stage->effect());
    m_playState = state;
    post(NotificationManager::PlayStateChanged);
}

// Makes each track forget its segment, so the next playTracks() treats the one at the new position
// as just entered and catches up from that segment's start. Without this, the segment would go on
// from its old place.
void EffectManager::seek(uint32_t ms)
{
    for (const auto& entry : m_trackManager.tracks()) {
        Track* track = entry.second;
        if (track->currentIndex() == NoSegment)
            continue;
        track->clearCurrent();
        track->setCurrentIndex(NoSegment);
    }
    // May clamp the position and pause, so a seek beyond the end leaves playback stopped at the
    // end.
    setPosition(ms);
    post(NotificationManager::Seeked);
}

void EffectManager::setRepeat(bool repeat)
{
    m_trackManager.setRepeat(repeat);
}

void EffectManager::setPosition(uint32_t ms)
{
    m_position = ms;
    const uint32_t duration = m_trackManager.duration();
    // The end itself is a valid position. With a duration of 60000, a seek to 60000 keeps the play
    // state, while 60001 becomes 60000 and pauses.
    if (m_position > duration) {
        m_position = duration;
        setPlayState(Paused);
    }
}

void EffectManager::advance(uint32_t ms)
{
    if (ms == 0)
        return;
    // In 64 bits: near the top of a long timeline the sum must not wrap.
    uint64_t next = uint64_t(m_position) + ms;
    const uint32_t duration = m_trackManager.duration();
    bool wrapped = false;
    // With a duration of 10000, position 9900 and a step of 250, the sum is 10150. Repeating gives
    // 150 and sets wrapped; otherwise playback stops at 10000.
    if (next > duration) {
        if (m_trackManager.repeat()) {
            // The tracks are then played from 0 to the new place, and the wrapped flag tells them
            // that a loop lies between.
            m_position = 0;
            next = duration == 0 ? 0 : next % duration;
            wrapped = true;
        } else {
            next = duration;
            // Pausing here does not cut the last stretch short: playTracks() still runs below, up
            // to the end.
            setPlayState(Paused);
        }
    }
    playTracks(m_position, static_cast<uint32_t>(next), wrapped);
    m_position = static_cast<uint32_t>(next);
}

// For each track, finds the segment at the new position, decides whether it has just been entered,
// and steps its effect. Two flags guide this: switched rewinds the segment's player, and keep lets
// the effect instance carry on through that.
void EffectManager::playTracks(uint32_t from, uint32_t to, bool wrapped)
{
    const uint32_t timelineDuration = m_trackManager.duration();
    for (const auto& entry : m_trackManager.tracks()) {
        Track* track = entry.second;
        const uint32_t end = track->end();
        uint32_t pos = to;

        Segment* segment = nullptr;
        const Track::SegmentMap& map = track->segmentMap();
        if (!map.empty()) {
            // A repeating track loops within its own length: with an end of 4000, timeline
            // position 9000 is 1000 in the track. The test for 0 avoids dividing by zero.
            if (track->repeat())
                pos = end == 0 ? 0 : pos % end;
            // upper_bound() gives the first segment that starts after the position, so the one
            // before it is the last to start at or before it. With segments at 0 and 5000,
            // position 5000 finds the second. If there is none before, the track has not begun.
            auto it = map.upper_bound(pos);
            if (it != map.begin()) {
                --it;
                Segment* candidate = m_trackManager.segmentById(it->second);
                // The end is inclusive; of two adjacent segments the later wins.
                if (candidate && candidate->end() >= pos)
                    segment = candidate;
            }
        }

        // In a gap the track drops its instance once, on the first call that finds no segment. The
        // index then shows that there is nothing left to clear.
        if (!segment) {
            if (track->currentIndex() != NoSegment) {
                track->clearCurrent();
                track->setCurrentIndex(NoSegment);
            }
            continue;
        }

        bool switched = false;
        bool keep = true;
        // Another segment than last time, or the first after a seek, starts with a fresh instance.
        if (static_cast<int32_t>(segment->id()) != track->currentIndex()) {
            switched = true;
            keep = false;
        } else if (wrapped) {
            switched = true;
            // A segment as long as the whole timeline runs on through the loop with its instance;
            // any other starts afresh, as if newly entered.
            keep = segment->offset() == 0 && segment->end() == timelineDuration;
        } else if (track->repeat()) {
            const float cycle = static_cast<float>(end + 1);
            if (std::ceil(to / cycle) != std::ceil(from / cycle)) {
                switched = true;
                // The same idea for a track that repeats on its own: a segment that fills the
                // track from 0 to its end keeps its instance from one pass to the next.
                keep = segment->offset() == 0 && segment->end() == end;
            }
        }

        if (switched) {
            segment->player().reset();
            track->setCurrentIndex(static_cast<int32_t>(segment->id()));
            // A segment that starts afresh must not go on driving the effect
            // of the segment before it.
            if (!keep)
                track->clearCurrent();
        }

        // A segment just entered catches up from its own start: with offset 2000 and position 2600
        // the step is 600, however short the frame was. One already playing gets only the time
        // since the last call.
        uint32_t step = 0;
        if (switched)
            step = pos > segment->offset() ? pos - segment->offset() : 0;
        else
            step = to > from ? to - from : 0;

        if (segment->mode() == Segment::Clip) {
            // Looked up each time, because a segment holds only the clip's id. If the clip is
            // gone, the track is cleared and draws nothing.
            Clip* clip = m_clipManager.clipById(segment->source());
            if (clip)
                playClipEvents(track, &segment->player(), nullptr, clip, step, false, keep);
            else
                track->clearCurrent();
        } else if (segment->mode() == Segment::Live) {
            segment->player().advance(step);
            // True after a fresh start, or when an earlier attempt gave no instance. A kept
            // instance skips the setup and runs on.
            if (!track->current()) {
                m_trackManager.selectInstance(track, segment->source());
                if (EffectInstance* instance = track->current()) {
                    // From now on the stage's sliders, colours and touches reach this instance
                    // through forEachTrackEffect(). The call below brings it up to the present
                    // master values first.
                    instance->active = true;
                    applyState(instance, &m_sliderManager, false, nullptr, nullptr);
                }
            }
            updateCurrent(track, step);
        }
    }
}

// Returns true when an overdub has charge of the stage, which tells update() not to step the
// layers. While the overdub is only armed and its clock stands still, it returns false and the
// layers run as usual.
bool EffectManager::updateStageClip(int32_t ms)
{
    if (!m_clipManager.isRecording() || !m_stageClip)
        return false;
    Clip* clip = m_clipManager.clipById(static_cast<uint32_t>(m_stageClip->clipId));
    // With its clip gone there is nothing to replay, but the take is still running, so the layers
    // go on waiting.
    if (!clip)
        return true;

    const uint32_t time = m_stageClip->player.time();
    const uint32_t duration = clip->duration();
    // The overdub ends at the old clip's end, not on a frame that happens to
    // take no time.
    if (time >= duration) {
        // Keeps the take. This deletes m_stageClip, so the function has to return at once and not
        // touch the player again.
        stopRecording(true, false);
        return true;
    }
    uint32_t step = ms > 0 ? static_cast<uint32_t>(ms) : 0;
    // The last step is cut to fit. At 2900 of 3000 a frame of 250 ms plays 100, and the next call
    // finds the end and stops the take. Without the cut the clip would loop.
    if (step > duration - time)
        step = duration - time;
    // The replay plays on layer 0's own track and moves the master controls, so the clients show
    // what the old clip does until the performer takes a control over.
    if (step > 0 && m_layers && m_layers[0])
        playClipEvents(&m_layers[0]->track(), &m_stageClip->player, &m_stageClip->filter, clip, step, true,
                       false);
    return true;
}

// Plays ms milliseconds of the clip on the track. It works in stretches that stop at the clip's
// end, and within a stretch steps the effect from event to event, so a long frame gives each event
// its own moment.
void EffectManager::playClipEvents(Track* track, ClipPlayer* player, const ClipEventFilter* filter, Clip* clip,
                                   uint32_t ms, bool updateMaster, bool keep)
{
    if (!track || !player || !clip)
        return;
    const uint32_t duration = clip->duration();
    // An empty clip has nothing to play, and looping it would never end.
    if (duration == 0)
        return;

    const Clip::EventList& events = clip->events();
    uint32_t remaining = ms;
    // A step that spans many loops of the clip (a seek deep into a long
    // segment of a short clip) replays the loops only up to a bound, ending
    // at the same place in the clip: otherwise one frame could run for hours.
    const uint32_t toLoopEnd = player->time() < duration ? duration - player->time() : 0;
    // With a 1000 ms clip at time 0 and a step of 10500, toLoopEnd is 1000 and wholeLoops is 9.
    // Seven loops are dropped, leaving 3500, and both 3500 and 10500 end at 500 in the clip.
    if (remaining > toLoopEnd) {
        const uint32_t wholeLoops = (remaining - toLoopEnd) / duration;
        if (wholeLoops > MaxReplayedLoops)
            remaining -= (wholeLoops - MaxReplayedLoops) * duration;
    }
    for (;;) {
        uint32_t step = remaining;
        // Landing exactly on the end is not yet a wrap. The player waits there, and the next call
        // makes a stretch of length 0, rewinds, and plays its time from the start of the clip.
        const bool wrap = player->time() + step > duration;
        if (wrap)
            step = player->time() < duration ? duration - player->time() : 0;

        // This marks how far the effect has been stepped, while the player already stands at the
        // end of the stretch.
        uint32_t t = player->time();
        // The player moves first, so that nextDue() can hand out the events the stretch has
        // reached. It is asked even when the step is 0.
        player->advance(step);
        uint32_t index = 0;
        while (player->nextDue(*clip, index)) {
            ClipEvent* event = events[index];
            // Sub-frame exact: the effect reaches the event's own time first.
            if (event->timestamp() > t) {
                updateCurrent(track, event->timestamp() - t);
                t = event->timestamp();
            }
            // The event may replace the track's current instance, so updateCurrent() looks the
            // instance up again on each call instead of holding a pointer over the loop.
            applyClipEvent(track, filter, event, updateMaster, keep);
        }
        // Covers the time after the last event, or the whole stretch if no event was due.
        if (t < player->time())
            updateCurrent(track, player->time() - t);

        if (wrap) {
            // A looping clip goes on with the same instance.
            player->reset();
            keep = true;
        }
        // A step cut short at the clip's end leaves time over, which the next round plays from the
        // rewound start.
        if (step >= remaining)
            break;
        remaining -= step;
    }
}

void EffectManager::applyClipEvent(Track* track, const ClipEventFilter* filter, ClipEvent* event, bool updateMaster,
                                   bool keep)
{
    if (!track || !event)
        return;
    // Drops events for a control that the overdub has taken over. Timeline playback passes no
    // filter, so there each event counts.
    if (filter && !filter->accepts(event))
        return;

    EffectInstance* current = track->current();
    EffectInterface* effect = effectOf(current);
    switch (event->kind()) {
    case ClipEvent::Touch:
        // Touches, sliders and colours need a current effect; events that come before a plug-in
        // event has selected one have no effect.
        if (effect)
            effect->touch(current->handle, &static_cast<ClipTouchEvent*>(event)->touch());
        return;
    case ClipEvent::Slider: {
        if (!effect)
            return;
        const ClipSliderEvent* slider = static_cast<ClipSliderEvent*>(event);
        effect->setSlider(current->handle, slider->slider(), slider->value());
        // Only a replay on the stage moves the master controls; a clip on the timeline changes its
        // own effect alone. An index outside the slider range does not reach the master sliders.
        if (updateMaster && validSlider(slider->slider())) {
            m_sliderManager.setSlider(static_cast<EnumSliders>(slider->slider()), slider->value());
            post(NotificationManager::SliderChanged, static_cast<uint32_t>(slider->slider()));
        }
        return;
    }
    case ClipEvent::StartColor:
    case ClipEvent::EndColor: {
        if (!effect)
            return;
        // Picks the setters for this end of the gradient, so that the rest of the case serves both
        // kinds of event.
        const sColorEnd& end = event->kind() == ClipEvent::StartColor ? StartColorEnd : EndColorEnd;
        const GlimUtils::sARGB color = static_cast<ClipColorEvent*>(event)->color();
        (effect->*end.apply)(current->handle, color.alpha, color.red, color.green, color.blue);
        if (updateMaster) {
            (m_sliderManager.*end.store)(color);
            post(end.changed);
        }
        return;
    }
    case ClipEvent::Plugin: {
        const ClipPluginEvent* plugin = static_cast<ClipPluginEvent*>(event);
        const uint32_t pluginIndex = static_cast<uint32_t>(plugin->pluginIndex());
        // Reached when a clip loops, or when a kept segment starts over, and meets its own plug-in
        // event again. The controls return to the event's values, but the effect is not reset, so
        // the picture does not jump. A replay on the stage takes the full path below.
        if (current && keep && !updateMaster && current->pluginIndex == pluginIndex) {
            applyState(current, &m_sliderManager, true, plugin, filter);
            return;
        }
        m_trackManager.makeInstance(track, pluginIndex);
        track->clearCurrent();
        // A layer keeps one instance per plug-in, made on first use: a replay
        // may be the first to use one (an overdub armed on a clip whose
        // effect was never chosen on the stage this session).
        if (isLayerTrack(track))
            addLayerInstance(*track, pluginIndex);
        track->selectInstance(pluginIndex);
        // Null when the plug-in is absent or could not make its data; there is then nothing to set
        // up, and later events find no effect.
        if (EffectInstance* selected = track->current())
            applyState(selected, &m_sliderManager, false, plugin, filter);
        return;
    }
    default:
        return;
    }
}

// A layer hands out a reference to the track it holds by value, so comparing addresses is enough
// to tell a layer's track from a timeline track.
bool EffectManager::isLayerTrack(const Track* track) const
{
    if (!m_layers)
        return false;
    for (uint32_t i = 0; i < LayerCount; ++i) {
        if (m_layers[i] && &m_layers[i]->track() == track)
            return true;
    }
    return false;
}

// Adds an instance only if the track has none for this plug-in, and does not select it. Callers do
// that with selectInstance().
void EffectManager::addLayerInstance(Track& track, uint32_t pluginIndex)
{
    Track::InstanceMap& instances = track.instances();
    if (instances.find(pluginIndex) != instances.end())
        return;
    EffectInstance* instance = createInstance(pluginIndex);
    // The track takes ownership by accepting the instance. If it refuses, the instance is
    // destroyed here, or nobody would hold it.
    if (instance && !track.addInstance(pluginIndex, instance))
        destroyInstance(instance);
}

// Ends only the replay; the take stays with the clip manager. The pointer must become null,
// because it is what the input methods test to see whether an overdub is armed. With no replay
// this does nothing.
void EffectManager::stopStageClip()
{
    delete m_stageClip;
    m_stageClip = nullptr;
}

// ------------------------------------------------------------------ instances

EffectInstance* EffectManager::createInstance(uint32_t pluginIndex)
{
    const std::vector<EffectPlugin*>& plugins = m_pluginManager.plugins();
    // Stops the index that stands for no effect, as well as a recorded index from a time when more
    // plug-ins were loaded. Callers own the result and have to expect null.
    if (pluginIndex >= plugins.size())
        return nullptr;
    EffectPlugin* plugin = plugins[pluginIndex];
    EffectInterface* effect = plugin ? plugin->effectInterface() : nullptr;
    if (!effect)
        return nullptr;
    // An instance the plug-in could not make is no instance: the track or
    // layer then has nothing to draw. Running out of memory here must not
    // end the program and lose the show.
    PluginBaseData* handle = nullptr;
    // Catches whatever the plug-in throws, so a failure in createData() looks to callers like any
    // other missing instance.
    try {
        handle = effect->createData();
    } catch (...) {
        return nullptr;
    }
    if (!handle)
        return nullptr;
    EffectInstance* instance = new (std::nothrow) EffectInstance(pluginIndex, plugin, effect, handle);
    // The data was already made, so it goes back to the plug-in that knows its type instead of
    // leaking.
    if (!instance)
        effect->destroyData(handle);
    return instance;
}

// The data is freed by the plug-in that made it, so that plug-in must still be loaded. Null is
// accepted.
void EffectManager::destroyInstance(EffectInstance* instance)
{
    if (!instance)
        return;
    if (instance->effect)
        instance->effect->destroyData(instance->handle);
    delete instance;
}

// Adds the indices of the plug-ins that the clip selects up to and including untilMs. The set may
// already hold others, and duplicates merge.
void EffectManager::collectClipPlugins(uint32_t clipId, uint32_t untilMs, std::set<uint32_t>& plugins)
{
    const Clip* clip = m_clipManager.clipById(clipId);
    if (!clip)
        return;
    for (const ClipEvent* event : clip->events()) {
        // Stopping here relies on the events being in time order.
        if (event->timestamp() > untilMs)
            break;
        if (event->kind() == ClipEvent::Plugin)
            plugins.insert(static_cast<uint32_t>(static_cast<const ClipPluginEvent*>(event)->pluginIndex()));
    }
}

bool EffectManager::hasClip(uint32_t clipId)
{
    return m_clipManager.clipById(clipId) != nullptr;
}

// ------------------------------------------------------------------ show file

bool EffectManager::load(ShowFile* file, const QDomElement& root)
{
    // Loading discards the armed take, so an overdub's replay ends with it:
    // left behind, it would replay and later take in whatever clip of the
    // new show happens to carry the old identifier. The clients that show
    // the take learn that it ended, as from a stop.
    const bool armed = m_clipManager.hasRecording();
    stopStageClip();
    bool result = loadFx(file, root);
    // Calling the loader before && result matters: with the operands swapped, one failed part
    // would keep the parts after it from loading.
    result = loadInterface(file, root) && result;
    result = m_clipManager.load(file, root) && result;
    // Posted only if a take was armed before and the clip manager has really dropped it.
    if (armed && !m_clipManager.hasRecording())
        post(NotificationManager::RecordingStopped);
    // Comes after the clips, because segments refer to clips by id.
    result = m_trackManager.load(file, root) && result;
    result = m_sliderManager.load(file, root) && result;
    return result;
}

// Writes the same parts that load() reads, in the same order. A part that fails does not stop the
// others, but the result is then false.
bool EffectManager::save(ShowFile* file, QDomElement& root)
{
    bool result = saveFx(file, root);
    result = saveInterface(file, root) && result;
    result = m_clipManager.save(file, root) && result;
    result = m_trackManager.save(file, root) && result;
    result = m_sliderManager.save(file, root) && result;
    return result;
}

bool EffectManager::loadFx(ShowFile*, const QDomElement& parent)
{
    const QDomElement element = parent.firstChildElement(FxTag);
    if (element.isNull())
        return false;

    // Works on a copy of the present settings, so a value the file lacks stays as it was. The
    // result then is false, though the values that could be read are still used.
    FxSettings fx = m_fx;
    bool result = true;
    result = readOrKeep(element.firstChildElement(BlurTag), PercentAttribute, fx.blur) && result;
    result = readOrKeep(element.firstChildElement(ContrastTag), PercentAttribute, fx.contrast) && result;
    result = readOrKeep(element.firstChildElement(BrightnessTag), PercentAttribute, fx.brightness) && result;
    // If the file has no such element this is a null element, on which each of the five reads
    // fails and keeps its value.
    const QDomElement transform = element.firstChildElement(TransformTag);
    result = readOrKeep(transform, ScaleXAttribute, fx.transform.scale.x) && result;
    result = readOrKeep(transform, ScaleYAttribute, fx.transform.scale.y) && result;
    result = readOrKeep(transform, TranslateXAttribute, fx.transform.translate.x) && result;
    result = readOrKeep(transform, TranslateYAttribute, fx.transform.translate.y) && result;
    result = readOrKeep(transform, RotateAttribute, fx.transform.rotate) && result;
    // Handing over all values at once means one notification at most for the whole load, and none
    // if nothing differs.
    setFx(fx);
    return result;
}

bool EffectManager::saveFx(ShowFile*, QDomElement& parent)
{
    // A QDomDocument is a handle to shared data, so elements made through this copy belong to the
    // document being saved.
    QDomDocument document = parent.ownerDocument();
    QDomElement element;
    if (!GlimUtils::appendChildElement(document, parent, FxTag, element))
        return false;

    bool result = true;
    const struct
    {
        QLatin1String tag;
        float value;
    } percents[] = {{BlurTag, m_fx.blur}, {ContrastTag, m_fx.contrast}, {BrightnessTag, m_fx.brightness}};
    // An element that cannot be added is left out and makes the result false; the remaining ones
    // are still written.
    for (const auto& percent : percents) {
        QDomElement item;
        if (!GlimUtils::appendChildElement(document, element, percent.tag, item)) {
            result = false;
            continue;
        }
        item.setAttribute(PercentAttribute, fraction(percent.value));
    }

    QDomElement transform;
    if (!GlimUtils::appendChildElement(document, element, TransformTag, transform))
        return false;
    transform.setAttribute(ScaleXAttribute, fraction(m_fx.transform.scale.x));
    transform.setAttribute(ScaleYAttribute, fraction(m_fx.transform.scale.y));
    transform.setAttribute(TranslateXAttribute, fraction(m_fx.transform.translate.x));
    transform.setAttribute(TranslateYAttribute, fraction(m_fx.transform.translate.y));
    transform.setAttribute(RotateAttribute, fraction(m_fx.transform.rotate));
    return result;
}

bool EffectManager::loadInterface(ShowFile*, const QDomElement& parent)
{
    const QDomElement element = parent.firstChildElement(InterfaceTag);
    if (element.isNull())
        return false;

    bool result = true;
    // Only a stand-by value: it is used just when the read succeeds, so a missing or bad scale
    // leaves the present zoom alone.
    float scale = m_timelineScale;
    if (GlimUtils::readFloatAttribute(element.firstChildElement(TimelineTag), ScaleAttribute, scale))
        // The timeline's zoom is a fraction between its two extremes; a file
        // cannot make the timeline panels wider than the widest zoom.
        setTimelineScale(GlimUtils::clamp(0.0f, 1.0f, scale));
    else
        result = false;

    const QDomElement offscreen = element.firstChildElement(OffscreenTag);
    int32_t width = 0;
    int32_t height = 0;
    const bool haveWidth = GlimUtils::readIntAttribute(offscreen, WidthAttribute, width, DecimalBase);
    const bool haveHeight = GlimUtils::readIntAttribute(offscreen, HeightAttribute, height, DecimalBase);
    // The size is taken only as a pair. A file with a width but no readable height keeps the
    // present size and makes the result false.
    if (haveWidth && haveHeight)
        setOffscreenSize(width, height);
    else
        result = false;
    return result;
}

// Uses the tags and attributes that loadInterface() looks for, so a change to one has to be made
// in both.
bool EffectManager::saveInterface(ShowFile*, QDomElement& parent)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement element;
    if (!GlimUtils::appendChildElement(document, parent, InterfaceTag, element))
        return false;

    bool result = true;
    QDomElement timeline;
    if (GlimUtils::appendChildElement(document, element, TimelineTag, timeline))
        timeline.setAttribute(ScaleAttribute, fraction(m_timelineScale));
    else
        result = false;

    QDomElement offscreen;
    if (GlimUtils::appendChildElement(document, element, OffscreenTag, offscreen)) {
        // Written as whole decimal numbers, which is how loadInterface() reads them back with
        // DecimalBase.
        offscreen.setAttribute(WidthAttribute, QString::number(m_offscreenWidth));
        offscreen.setAttribute(HeightAttribute, QString::number(m_offscreenHeight));
    } else {
        result = false;
    }
    return result;
}
