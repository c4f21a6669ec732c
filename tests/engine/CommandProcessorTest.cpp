#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "EffectManagerWithCommandInterface.h"
#include "Engine.h"
#include "NotificationClient.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes down every command operation that reaches it, with its arguments,
// instead of carrying it out.  Operations with a result return `result`.
class RecordingTarget : public EffectManagerWithCommandInterface
{
public:
    std::vector<std::string> calls;
    bool result = true;
    std::function<void()> onAddClipSegments;

    void setLayerEffect(uint32_t layer, uint32_t index) override { log() << "setLayerEffect " << layer << ' ' << index; }
    void setEffect(uint32_t index) override { log() << "setEffect " << index; }
    void clearEffect() override { log() << "clearEffect"; }
    void setLayerSlider(uint32_t layer, EnumSliders index, float value) override
    {
        log() << "setLayerSlider " << layer << ' ' << int(index) << ' ' << value;
    }
    void setSlider(EnumSliders index, float value) override { log() << "setSlider " << int(index) << ' ' << value; }
    void setLayerStartColor(uint32_t layer, GlimUtils::sARGB c) override
    {
        log() << "setLayerStartColor " << layer << ' ' << color(c);
    }
    void setStartColor(GlimUtils::sARGB c) override { log() << "setStartColor " << color(c); }
    void setLayerEndColor(uint32_t layer, GlimUtils::sARGB c) override
    {
        log() << "setLayerEndColor " << layer << ' ' << color(c);
    }
    void setEndColor(GlimUtils::sARGB c) override { log() << "setEndColor " << color(c); }
    void layerTouch(uint32_t layer, const GlimUtils::sTouch& t) override
    {
        log() << "layerTouch " << layer << ' ' << touchText(t);
    }
    void touch(const GlimUtils::sTouch& t) override { log() << "touch " << touchText(t); }
    bool armRecording(int32_t clipId, uint32_t colour) override
    {
        log() << "armRecording " << clipId << ' ' << std::hex << colour;
        return result;
    }
    bool startRecording() override
    {
        log() << "startRecording";
        return result;
    }
    bool stopRecording(bool keep, bool limit) override
    {
        log() << "stopRecording " << keep << ' ' << limit;
        return result;
    }
    bool deleteClips(const std::vector<uint32_t>& ids) override { return idCall("deleteClips", ids); }
    bool editClips(const std::vector<ClipEditInfo>& edits) override
    {
        Line s = log();
        s << "editClips";
        for (const ClipEditInfo& e : edits)
            s << " [" << e.clipId() << ' ' << std::hex << e.colour() << std::dec << ' ' << e.trimStart() << ' '
              << e.trimEnd() << ']';
        return result;
    }
    bool addClipSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        if (onAddClipSegments)
            onAddClipSegments();
        return segmentCall("addClipSegments", track, segments);
    }
    bool addEffectSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        return segmentCall("addEffectSegments", track, segments);
    }
    bool deleteSegments(const std::vector<uint32_t>& ids) override { return idCall("deleteSegments", ids); }
    bool moveSegments(int32_t track, const std::vector<Segment>& segments) override
    {
        return segmentCall("moveSegments", track, segments);
    }
    bool setSegmentTiming(uint32_t id, uint32_t start, uint32_t duration) override
    {
        log() << "setSegmentTiming " << id << ' ' << start << ' ' << duration;
        return result;
    }
    bool editTracks(const std::vector<TrackEditInfo>& edits) override
    {
        Line s = log();
        s << "editTracks";
        for (const TrackEditInfo& e : edits)
            s << " [" << e.trackId() << ' ' << e.repeat() << ']';
        return result;
    }
    bool reorderTracks(const std::vector<uint32_t>& ids) override { return idCall("reorderTracks", ids); }
    bool deleteTracks(const std::vector<uint32_t>& ids) override { return idCall("deleteTracks", ids); }
    bool setFx(const FxSettings& fx) override
    {
        log() << "setFx " << fx.blur << ' ' << fx.contrast << ' ' << fx.brightness << ' ' << fx.transform.translate.x
              << ' ' << fx.transform.translate.y << ' ' << fx.transform.scale.x << ' ' << fx.transform.scale.y << ' '
              << fx.transform.rotate;
        return result;
    }
    bool setTimelineScale(float scale) override
    {
        log() << "setTimelineScale " << scale;
        return result;
    }
    bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers) override
    {
        log() << "setRigInput " << universe << ' ' << port << ' ' << int(layers);
        return result;
    }
    bool setOscPort(uint16_t port) override
    {
        log() << "setOscPort " << port;
        return result;
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        log() << "setOffscreenSize " << width << ' ' << height;
        return result;
    }
    void setPlayState(int32_t state) override { log() << "setPlayState " << state; }
    void seek(uint32_t ms) override { log() << "seek " << ms; }
    void setRepeat(bool repeat) override { log() << "setRepeat " << repeat; }

    // Moves the recorded calls out.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    // One recorded call; its text is stored when the line goes out of scope.
    class Line
    {
    public:
        explicit Line(std::vector<std::string>& to) : m_to(to) {}
        Line(Line&& other) noexcept : m_to(other.m_to), m_text(std::move(other.m_text)) { other.m_moved = true; }
        ~Line()
        {
            if (!m_moved)
                m_to.push_back(m_text.str());
        }
        template <typename T>
        Line& operator<<(const T& value)
        {
            m_text << value;
            return *this;
        }
        Line& operator<<(std::ios_base& (*manip)(std::ios_base&))
        {
            m_text << manip;
            return *this;
        }

    private:
        std::vector<std::string>& m_to;
        std::ostringstream m_text;
        bool m_moved = false;
    };

    Line log() { return Line(calls); }

    static std::string color(const GlimUtils::sARGB& c)
    {
        std::ostringstream s;
        s << int(c.alpha) << ',' << int(c.red) << ',' << int(c.green) << ',' << int(c.blue);
        return s.str();
    }

    static std::string touchText(const GlimUtils::sTouch& t)
    {
        std::ostringstream s;
        s << int(t.id) << ',' << int(t.state) << ',' << t.x << ',' << t.y;
        return s.str();
    }

    bool idCall(const char* name, const std::vector<uint32_t>& ids)
    {
        Line s = log();
        s << name;
        for (uint32_t id : ids)
            s << ' ' << id;
        return result;
    }

    bool segmentCall(const char* name, int32_t track, const std::vector<Segment>& segments)
    {
        Line s = log();
        s << name << ' ' << track;
        for (const Segment& seg : segments)
            s << " [" << seg.id() << ' ' << seg.offset() << ' ' << seg.duration() << ']';
        return result;
    }

};

using CM = CommandMessage;
using Bytes = std::vector<unsigned char>;

CommandMessage* raw(std::uint16_t type, const Bytes& payload)
{
    CommandMessage* m = new CommandMessage();
    unsigned char* buffer = m->allocate(type, std::uint32_t(payload.size()));
    if (!payload.empty())
        std::memcpy(buffer + CM::HeaderSize, payload.data(), payload.size());
    return m;
}

CommandMessage* ids(CommandMessage* (*build)(const CM::sIdList&), std::vector<std::uint32_t> v)
{
    return build(CM::sIdList(v.data(), std::uint32_t(v.size())));
}

CommandMessage* segments(CommandMessage* (*build)(const CM::sSegmentList&), std::uint32_t track,
                         std::vector<CM::sSegmentEntry> entries)
{
    CM::sSegmentList list;
    list.track = track;
    list.entries = entries.data();
    list.count = std::uint32_t(entries.size());
    return build(list);
}

struct Case
{
    const char* name;
    std::function<CommandMessage*()> build;
    std::string call;        // the one operation expected, "" for none
    bool returnsOpResult;    // true: the handler passes the operation's result on
};

std::vector<Case> acceptedCases()
{
    FxSettings fx;
    fx.blur = 0.5f;
    fx.contrast = 0.25f;
    fx.brightness = -0.5f;
    fx.transform.translate = GlimUtils::sPoint(1, 2);
    fx.transform.scale = GlimUtils::sPoint(3, 4);
    fx.transform.rotate = 45;

    CM::sSlider slider;
    slider.slider = SliderFriction;
    slider.value = 0.75f;
    CM::sLayerSlider layerSlider;
    layerSlider.layer = 9; // the layer's range is the operation's business
    layerSlider.slider.slider = SliderIntensity;
    layerSlider.slider.value = 0.5f;
    CM::sSlider bigSlider;
    bigSlider.slider = SliderRate;
    bigSlider.value = 1e30f;
    CM::sLayerSlider negativeLayerSlider;
    negativeLayerSlider.layer = 2;
    negativeLayerSlider.slider.slider = SliderFriction;
    negativeLayerSlider.slider.value = -0.5f;
    CM::sLayerColor layerColor;
    layerColor.layer = 2;
    layerColor.color = GlimUtils::sARGB(1, 2, 3, 4);
    CM::sLayerTouch layerTouch;
    layerTouch.layer = 3;
    layerTouch.touch = GlimUtils::sTouch(1, 2, 0.5f, -0.5f);

    return {
        {"SetEffect", [] { return ids(&CM::createSetEffect, {4, 7}); }, "setEffect 4", false},
        {"SetEffect empty", [] { return ids(&CM::createSetEffect, {}); }, "clearEffect", false},
        {"SetLayerEffect", [] { return CM::createSetLayerEffect(2, 5); }, "setLayerEffect 2 5", false},
        {"DeleteClips", [] { return ids(&CM::createDeleteClips, {1, 0xFFFFFFFFu}); }, "deleteClips 1 4294967295", true},
        {"EditClips", [] {
             CM::sClipEditEntry edits[] = {{0xFFFFFFFFu, 0xFF00FF00u, 10, 20}, {7, 0, 0, 900}};
             CM::sClipEditList list;
             list.entries = edits;
             list.count = 2;
             return CM::createEditClips(list);
         },
         "editClips [-1 ff00ff00 10 20] [7 0 0 900]", true},
        {"AddClipSegments", [] { return segments(&CM::createAddClipSegments, 0xFFFFFFFFu, {{5, 1000, 2000}}); },
         "addClipSegments -1 [5 1000 2000]", true},
        {"AddEffectSegments",
         [] { return segments(&CM::createAddEffectSegments, 3, {{1, 0, 500}, {2, 500, 0}}); },
         "addEffectSegments 3 [1 0 500] [2 500 0]", true},
        {"AddEffectSegments none", [] { return segments(&CM::createAddEffectSegments, 3, {}); },
         "addEffectSegments 3", true},
        {"DeleteSegments", [] { return ids(&CM::createDeleteSegments, {8, 9}); }, "deleteSegments 8 9", true},
        {"MoveSegments", [] { return segments(&CM::createMoveSegments, 4, {{12, 300, 400}}); },
         "moveSegments 4 [12 300 400]", true},
        {"SetSegmentTiming", [] { return CM::createSetSegmentTiming(12, 300, 400); }, "setSegmentTiming 12 300 400",
         true},
        {"EditTracks", [] {
             CM::sTrackEditEntry edits[] = {{3, true}, {4, false}};
             CM::sTrackEditList list;
             list.entries = edits;
             list.count = 2;
             return CM::createEditTracks(list);
         }, "editTracks [3 1] [4 0]", true},
        {"ReorderTracks", [] { return ids(&CM::createReorderTracks, {3, 1, 2}); }, "reorderTracks 3 1 2", true},
        {"DeleteTracks", [] { return ids(&CM::createDeleteTracks, {6}); }, "deleteTracks 6", true},
        {"ArmRecording", [] { return CM::createArmRecording(-1, 0xFF123456u); }, "armRecording -1 ff123456", false},
        {"StartRecording", [] { return CM::createStartRecording(); }, "startRecording", false},
        {"StopRecording", [] { return CM::createStopRecording(true, false); }, "stopRecording 1 0", false},
        {"SetSlider", [=] { return CM::createSetSlider(slider); }, "setSlider 3 0.75", false},
        {"SetLayerSlider", [=] { return CM::createSetLayerSlider(layerSlider); }, "setLayerSlider 9 0 0.5", false},
        {"SetStartColor", [] { return CM::createSetStartColor(GlimUtils::sARGB(255, 1, 2, 3)); },
         "setStartColor 255,1,2,3", false},
        {"SetLayerStartColor", [=] { return CM::createSetLayerStartColor(layerColor); },
         "setLayerStartColor 2 1,2,3,4", false},
        {"SetEndColor", [] { return CM::createSetEndColor(GlimUtils::sARGB(0, 9, 8, 7)); }, "setEndColor 0,9,8,7",
         false},
        {"SetLayerEndColor", [=] { return CM::createSetLayerEndColor(layerColor); }, "setLayerEndColor 2 1,2,3,4",
         false},
        {"Touch", [] { return CM::createTouch(GlimUtils::sTouch(0, 0, 0.25f, 1)); }, "touch 0,0,0.25,1", false},
        {"LayerTouch", [=] { return CM::createLayerTouch(layerTouch); }, "layerTouch 3 1,2,0.5,-0.5", false},
        {"Play", [] { return CM::createPlay(); }, "setPlayState 1", false},
        {"Pause", [] { return CM::createPause(); }, "setPlayState 0", false},
        {"Seek", [] { return CM::createSeek(65000); }, "seek 65000", false},
        {"SetRepeat", [] { return CM::createSetRepeat(true); }, "setRepeat 1", false},
        {"SetFx", [=] { return CM::createSetFx(fx); }, "setFx 0.5 0.25 -0.5 1 2 3 4 45", false},
        {"SetTimelineScale", [] { return CM::createSetTimelineScale(0.125f); }, "setTimelineScale 0.125", false},
        // A show file holds 0..1; its loaders clamp the same way.
        {"SetSlider above 1", [=] { return CM::createSetSlider(bigSlider); }, "setSlider 1 1", false},
        {"SetLayerSlider below 0", [=] { return CM::createSetLayerSlider(negativeLayerSlider); },
         "setLayerSlider 2 3 0", false},
        {"SetTimelineScale above 1", [] { return CM::createSetTimelineScale(1.625f); }, "setTimelineScale 1",
         false},
        {"SetTimelineScale below 0", [] { return CM::createSetTimelineScale(-2.0f); }, "setTimelineScale 0",
         false},
        {"SetRigInput", [] { return CM::createSetRigInput(7, 5568, 4); }, "setRigInput 7 5568 4", false},
        {"SetOscPort", [] { return CM::createSetOscPort(8000); }, "setOscPort 8000", false},
        {"SetOffscreenSize", [] { return CM::createSetOffscreenSize(256, 128); }, "setOffscreenSize 256 128", false},
    };
}

// A SetFx message of neutral values with one of them changed.
CommandMessage* fxWith(const std::function<void(FxSettings&)>& change)
{
    FxSettings fx;
    change(fx);
    return CM::createSetFx(fx);
}

std::vector<Case> refusedCases()
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    CM::sSlider nanSlider;
    nanSlider.slider = SliderRate;
    nanSlider.value = kNaN;
    CM::sLayerSlider infiniteLayerSlider;
    infiniteLayerSlider.layer = 1;
    infiniteLayerSlider.slider.slider = SliderSize;
    infiniteLayerSlider.slider.value = -kInfinity;
    CM::sLayerTouch infiniteTouch;
    infiniteTouch.layer = 2;
    infiniteTouch.touch = GlimUtils::sTouch(1, 1, 0.5f, kInfinity);
    FxSettings nanFx;
    nanFx.transform.rotate = kNaN;
    CM::sSlider slider;
    slider.slider = 4;
    CM::sLayerSlider layerSlider;
    layerSlider.layer = 0;
    layerSlider.slider.slider = 4;
    return {
        {"no buffer", [] { return new CommandMessage(); }, "", false},
        {"ClipSelection", [] { return ids(&CM::createClipSelection, {1}); }, "", false},
        {"SegmentSelection", [] { return ids(&CM::createSegmentSelection, {1}); }, "", false},
        {"TrackSelection", [] { return ids(&CM::createTrackSelection, {1}); }, "", false},
        {"type 36", [] { return raw(36, Bytes(8, 0)); }, "", false},
        {"type 0xFFFF", [] { return raw(0xFFFF, {}); }, "", false},
        {"DeleteClips empty", [] { return ids(&CM::createDeleteClips, {}); }, "", false},
        {"DeleteSegments empty", [] { return ids(&CM::createDeleteSegments, {}); }, "", false},
        {"ReorderTracks empty", [] { return ids(&CM::createReorderTracks, {}); }, "", false},
        {"DeleteTracks empty", [] { return ids(&CM::createDeleteTracks, {}); }, "", false},
        {"DeleteClips partial id", [] { return raw(CM::DeleteClips, {1, 2, 3}); }, "", false},
        {"EditClips none", [] { return CM::createEditClips(CM::sClipEditList()); }, "", false},
        {"EditTracks none", [] { return CM::createEditTracks(CM::sTrackEditList()); }, "", false},
        {"SetSlider 4", [=] { return CM::createSetSlider(slider); }, "", false},
        {"SetSlider 255", [] { return raw(CM::SetSlider, {255, 0, 0, 0, 0}); }, "", false},
        {"SetLayerSlider 4", [=] { return CM::createSetLayerSlider(layerSlider); }, "", false},
        {"SetFx short", [] { return raw(CM::SetFx, Bytes(31, 0)); }, "", false},
        {"AddClipSegments short", [] { return raw(CM::AddClipSegments, {0xFF, 0xFF, 0xFF}); }, "", false},
        {"Seek short", [] { return raw(CM::Seek, {1, 2, 3}); }, "", false},
        {"LayerTouch short", [] { return raw(CM::LayerTouch, Bytes(10, 0)); }, "", false},
        {"SetOffscreenSize short", [] { return raw(CM::SetOffscreenSize, Bytes(7, 0)); }, "", false},
        // Values that are not finite numbers cannot come back from a show file.
        {"SetSlider not a number", [=] { return CM::createSetSlider(nanSlider); }, "", false},
        {"SetLayerSlider infinite", [=] { return CM::createSetLayerSlider(infiniteLayerSlider); }, "", false},
        {"Touch not a number", [] { return CM::createTouch(GlimUtils::sTouch(0, 0, kNaN, 0)); }, "", false},
        {"LayerTouch infinite", [=] { return CM::createLayerTouch(infiniteTouch); }, "", false},
        {"SetFx not a number", [=] { return CM::createSetFx(nanFx); }, "", false},
        // Every field of SetFx is checked, each one alone.
        {"SetFx blur not a number", [] { return fxWith([](FxSettings& fx) { fx.blur = kNaN; }); }, "", false},
        {"SetFx contrast infinite", [] { return fxWith([](FxSettings& fx) { fx.contrast = kInfinity; }); }, "",
         false},
        {"SetFx brightness minus infinite",
         [] { return fxWith([](FxSettings& fx) { fx.brightness = -kInfinity; }); }, "", false},
        {"SetFx translate x not a number",
         [] { return fxWith([](FxSettings& fx) { fx.transform.translate.x = kNaN; }); }, "", false},
        {"SetFx translate y infinite",
         [] { return fxWith([](FxSettings& fx) { fx.transform.translate.y = kInfinity; }); }, "", false},
        {"SetFx scale x minus infinite",
         [] { return fxWith([](FxSettings& fx) { fx.transform.scale.x = -kInfinity; }); }, "", false},
        {"SetFx scale y not a number",
         [] { return fxWith([](FxSettings& fx) { fx.transform.scale.y = kNaN; }); }, "", false},
        {"SetFx rotate infinite",
         [] { return fxWith([](FxSettings& fx) { fx.transform.rotate = kInfinity; }); }, "", false},
        {"SetTimelineScale not a number", [] { return CM::createSetTimelineScale(kNaN); }, "", false},
    };
}

// Counts its own destruction, to show that the processor deletes every
// message it is given exactly once.
class CountedMessage : public CommandMessage
{
public:
    explicit CountedMessage(int* deletions) : m_deletions(deletions) {}
    ~CountedMessage() override { ++*m_deletions; }

private:
    int* m_deletions;
};

CommandMessage* counted(CommandMessage* built, int* deletions)
{
    CountedMessage* copy = new CountedMessage(deletions);
    if (built && built->data()) {
        unsigned char* buffer = copy->allocate(built->type(), built->size() - CM::HeaderSize);
        std::memcpy(buffer, built->data(), built->size());
    }
    delete built;
    return copy;
}

} // namespace

TEST(CommandProcessor, EveryTypeReachesItsOperationWithItsArguments)
{
    std::vector<Case> cases = acceptedCases();
    for (bool opResult : {true, false}) {
        RecordingTarget target;
        target.result = opResult;
        CommandProcessor processor;
        processor.setTarget(&target);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opResult ? " (op true)" : " (op false)"));
            const bool carried = processor.process(c.build());
            EXPECT_EQ(target.take(), std::vector<std::string>{c.call});
            EXPECT_EQ(carried, c.returnsOpResult ? opResult : true);
        }
    }
}

TEST(CommandProcessor, RefusedCommandsReturnFalseAndCallNothing)
{
    RecordingTarget target;
    CommandProcessor processor;
    processor.setTarget(&target);
    for (const Case& c : refusedCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(processor.process(c.build()));
        EXPECT_TRUE(target.take().empty());
    }
    EXPECT_FALSE(processor.process(nullptr));
}

TEST(CommandProcessor, EveryMessageIsDeletedExactlyOnce)
{
    RecordingTarget target;
    CommandProcessor processor;
    processor.setTarget(&target);
    std::vector<Case> all = acceptedCases();
    for (const Case& c : refusedCases())
        all.push_back(c);
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        int deletions = 0;
        processor.process(counted(c.build(), &deletions));
        EXPECT_EQ(deletions, 1);
    }

    // Without a target nothing is carried out, but the message is still taken.
    CommandProcessor unwired;
    int deletions = 0;
    EXPECT_FALSE(unwired.process(counted(CM::createPlay(), &deletions)));
    EXPECT_EQ(deletions, 1);
}

namespace {

class Collector : public NotificationClient
{
public:
    void notify(const NotificationManager::NotificationMap& map) override
    {
        auto it = map.find(NotificationManager::SegmentChanged);
        if (it != map.end() && it->second)
            segmentChanged.insert(segmentChanged.end(), it->second->begin(), it->second->end());
    }
    std::vector<std::uint32_t> segmentChanged;
};

} // namespace

// Segment records are only carriers: building them posts nothing, so a
// refused edit leaves the show unmodified. What an accepted edit changes is
// posted by the timeline as it takes each segment.
TEST(CommandProcessor, SegmentRecordsPostNothingOfTheirOwn)
{
    Engine::create();
    NotificationManager* notifications = Engine::instance()->notificationManager();
    Collector collector;
    notifications->subscribe(&collector);
    notifications->flush();

    RecordingTarget target;
    CommandProcessor processor;
    processor.setTarget(&target);
    for (const bool accepted : {true, false}) {
        target.result = accepted;
        notifications->clearModified();
        collector.segmentChanged.clear();
        EXPECT_EQ(processor.process(segments(&CM::createAddClipSegments, 0xFFFFFFFFu, {{5, 1000, 2000}})), accepted);
        EXPECT_EQ(processor.process(segments(&CM::createAddEffectSegments, 1, {{6, 0, 10}})), accepted);
        EXPECT_EQ(processor.process(segments(&CM::createMoveSegments, 1, {{7, 30, 40}})), accepted);
        notifications->flush();
        EXPECT_EQ(collector.segmentChanged, std::vector<std::uint32_t>{}) << accepted;
        EXPECT_FALSE(notifications->isModified()) << accepted;
    }

    notifications->unsubscribe(&collector);
    notifications->flush();
    Engine::destroy();
}
