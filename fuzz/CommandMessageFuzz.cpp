// Command messages from outside: any program can drop mime data on the
// window, so the bytes of a drop are hostile. Each input goes the way a drop
// goes (mime data -> message), then through every reader, then through
// CommandProcessor::process onto a target that only records.
//
// Input: one control byte, then the message bytes. With control bit 0 set the
// length field is made to agree with the input, so the fuzzer spends its
// time on payloads rather than on finding the length.

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "EffectManagerWithCommandInterface.h"

namespace
{
constexpr char kMimeFormat[] = "9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F";
constexpr uint8_t kFixLength = 0x01;

[[noreturn]] void fault(const char* what, unsigned type)
{
    std::fprintf(stderr, "command message (type %u): %s\n", type, what);
    std::abort();
}

volatile unsigned g_sink = 0;
void use(uint32_t v)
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
        if (int(index) < 0 || int(index) >= GlimUtils::SliderCount)
            fault("slider index outside the sliders handed on", 19);
    }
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

void checkIdList(const CommandMessage& m, const CommandMessage::sIdList& list)
{
    if (list.count == 0)
        return;
    const auto* first = static_cast<const unsigned char*>(list.ids);
    if (!first || first < m.data() || first + size_t(list.count) * CommandMessage::IdSize > m.data() + m.size())
        fault("id list view outside the message", m.type());
    for (uint32_t id : list.toVector())
        use(id);
}

template <typename List>
void checkEntries(const CommandMessage& m, List& list)
{
    for (uint32_t i = 0; i < list.count; ++i)
        use(reinterpret_cast<const unsigned char*>(&list.entries[i])[0]);
    list.clear();
}

// Every reader on the message; a reader of one type must refuse every other.
void readAll(const CommandMessage& m)
{
    const unsigned type = m.type();
    auto expect = [&](bool ok, unsigned readerType) {
        if (ok && readerType != type)
            fault("a reader accepted a message of another type", readerType);
        return ok;
    };
    using M = CommandMessage;
    {
        const std::pair<unsigned, bool (M::*)(M::sIdList&) const> idReaders[] = {
            {M::SetEffect, &M::readSetEffect},         {M::ClipSelection, &M::readClipSelection},
            {M::DeleteClips, &M::readDeleteClips},     {M::SegmentSelection, &M::readSegmentSelection},
            {M::DeleteSegments, &M::readDeleteSegments}, {M::TrackSelection, &M::readTrackSelection},
            {M::ReorderTracks, &M::readReorderTracks}, {M::DeleteTracks, &M::readDeleteTracks},
        };
        for (const auto& r : idReaders) {
            M::sIdList list;
            if (expect((m.*r.second)(list), r.first))
                checkIdList(m, list);
        }
        M::sIdList list;
        if (m.readIdList(list))
            checkIdList(m, list);
    }
    {
        const std::pair<unsigned, bool (M::*)(M::sSegmentList&) const> segmentReaders[] = {
            {M::AddClipSegments, &M::readAddClipSegments},
            {M::AddEffectSegments, &M::readAddEffectSegments},
            {M::MoveSegments, &M::readMoveSegments},
        };
        for (const auto& r : segmentReaders) {
            M::sSegmentList list;
            if (expect((m.*r.second)(list), r.first))
                checkEntries(m, list);
        }
        M::sSegmentList list;
        if (m.readSegmentList(list))
            checkEntries(m, list);
    }
    {
        M::sClipEditList clips;
        if (expect(m.readEditClips(clips), M::EditClips))
            checkEntries(m, clips);
        M::sTrackEditList tracks;
        if (expect(m.readEditTracks(tracks), M::EditTracks))
            checkEntries(m, tracks);
    }
    GlimUtils::sARGB color{};
    M::sLayerColor layerColor;
    expect(m.readSetStartColor(color), M::SetStartColor);
    expect(m.readSetEndColor(color), M::SetEndColor);
    expect(m.readSetLayerStartColor(layerColor), M::SetLayerStartColor);
    expect(m.readSetLayerEndColor(layerColor), M::SetLayerEndColor);
    m.readColor(color);
    m.readLayerColor(layerColor);

    uint8_t u8 = 0;
    uint16_t u16a = 0, u16b = 0;
    uint32_t u32a = 0, u32b = 0, u32c = 0;
    int32_t i32a = 0, i32b = 0;
    bool b1 = false, b2 = false;
    float f = 0.0f;
    M::sSlider slider;
    M::sLayerSlider layerSlider;
    GlimUtils::sTouch touch{};
    M::sLayerTouch layerTouch;
    FxSettings fx;
    expect(m.readSetLayerEffect(u8, u32a), M::SetLayerEffect);
    expect(m.readSetSegmentTiming(u32a, u32b, u32c), M::SetSegmentTiming);
    expect(m.readArmRecording(i32a, u32a), M::ArmRecording);
    expect(m.readStopRecording(b1, b2), M::StopRecording);
    expect(m.readSetSlider(slider), M::SetSlider);
    expect(m.readSetLayerSlider(layerSlider), M::SetLayerSlider);
    expect(m.readTouch(touch), M::Touch);
    expect(m.readLayerTouch(layerTouch), M::LayerTouch);
    expect(m.readSeek(u32a), M::Seek);
    expect(m.readSetRepeat(b1), M::SetRepeat);
    expect(m.readSetFx(fx), M::SetFx);
    expect(m.readSetTimelineScale(f), M::SetTimelineScale);
    expect(m.readSetRigInput(u16a, u16b, u8), M::SetRigInput);
    expect(m.readSetOscPort(u16a), M::SetOscPort);
    expect(m.readSetOffscreenSize(i32a, i32b), M::SetOffscreenSize);
}

RecordingTarget* g_target = nullptr;
CommandProcessor* g_processor = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_target = new RecordingTarget;
    g_processor = new CommandProcessor;
    g_processor->setTarget(g_target);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    if ((data[0] & kFixLength) && bytes.size() >= 4) {
        const uint32_t length = uint32_t(bytes.size());
        std::memcpy(bytes.data(), &length, sizeof(length));
    }

    // What a drop does.
    QMimeData mime;
    mime.setData(QString::fromLatin1(kMimeFormat), bytes);
    std::unique_ptr<CommandMessage> message(commandFromMimeData(&mime));
    if (!message)
        return 0;
    if (message->size() != uint32_t(bytes.size()) ||
        std::memcmp(message->data(), bytes.constData(), size_t(bytes.size())) != 0)
        fault("the message differs from the dropped bytes", message->type());

    readAll(*message);
    g_processor->process(message.release());
    return 0;
}
