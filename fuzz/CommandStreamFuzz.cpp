// Random command streams against a real engine: arbitrary bytes decoded into
// a sequence of well-formed command messages of all 35 types with arbitrary
// arguments, each handed to the engine's command processor as a sender
// would, with frames driven and notifications delivered in between. The
// engine starts every input from the same show (BaseShow.h: clips with every
// event kind, tracks with clip and live segments; the six effects loaded).
// After the stream, what the commands made must survive a save: save, open
// that file, save again, and the two files are the same bytes, but for the
// clip identifiers, which loading gives anew in file order (renumberClips).
//
// Decoding (ByteStream): per command one byte for the type, one for the
// frame step after it, then its arguments. Small numbers are likely, so ids
// hit the clips, tracks and segments that exist; a flag bit asks for any
// 32-bit value instead.

#include <QMap>
#include <QRegularExpression>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "BaseShow.h"
#include "FuzzSupport.h"
#include "ProgramEngine.h"
#include "NotificationManager.h"

namespace
{
constexpr int kCommandTypes = 35;
constexpr int kMaxCommands = 64;
constexpr int kMaxListEntries = 6;
constexpr uint32_t kFrameUnitMs = 4;

class ByteStream
{
public:
    ByteStream(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_pos >= m_size; }
    uint8_t u8() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    uint16_t u16() { return uint16_t(u8() << 8 | u8()); }
    uint32_t u32() { return uint32_t(u16()) << 16 | u16(); }
    // Mostly 0..15; with the high bit, any value.
    uint32_t id()
    {
        const uint8_t b = u8();
        return (b & 0x80) ? u32() : uint32_t(b & 0x0F);
    }
    // Mostly a multiple of 50 ms up to about 6 s; with the high bit, any value.
    uint32_t ms()
    {
        const uint8_t b = u8();
        return (b & 0x80) ? u32() : uint32_t(b) * 50;
    }
    // Mostly 0..1; 255 picks a value from the edges of float.
    float value()
    {
        const uint8_t b = u8();
        if (b != 255)
            return float(b) / 254.0f;
        static const float edges[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      -1.0f,
                                      2.0f,
                                      1e30f,
                                      -1e30f,
                                      std::numeric_limits<float>::denorm_min(),
                                      -0.0f,
                                      std::numeric_limits<float>::max()};
        return edges[u8() % (sizeof(edges) / sizeof(edges[0]))];
    }
    uint8_t layer() { return u8() % 6; } // 4 and 5 lie outside the layers
    int32_t track() { return (u8() & 1) ? -1 : int32_t(id()); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

std::vector<uint32_t> ids(ByteStream& in)
{
    std::vector<uint32_t> out(in.u8() % kMaxListEntries);
    for (uint32_t& v : out)
        v = in.id();
    return out;
}

CommandMessage* segmentCommand(ByteStream& in, uint16_t type)
{
    std::vector<CommandMessage::sSegmentEntry> entries(in.u8() % kMaxListEntries);
    for (auto& e : entries) {
        e.id = in.id();
        e.start = in.ms();
        e.duration = in.ms();
    }
    CommandMessage::sSegmentList list;
    list.track = uint32_t(in.track());
    list.entries = entries.data();
    list.count = uint32_t(entries.size());
    return CommandMessage::createSegmentList(type, list);
}

GlimUtils::sARGB color(ByteStream& in)
{
    const uint32_t argb = in.u32();
    return GlimUtils::sARGB(uint8_t(argb >> 24), uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
}

GlimUtils::sTouch touch(ByteStream& in)
{
    const uint8_t id = in.u8() % 4;
    const uint8_t state = in.u8() % 4; // 3 is no state
    const float x = in.value() * 2.0f - 1.0f;
    const float y = in.value() * 2.0f - 1.0f;
    return GlimUtils::sTouch(id, state, x, y);
}

CommandMessage* decode(ByteStream& in)
{
    using M = CommandMessage;
    const uint16_t type = uint16_t(1 + in.u8() % kCommandTypes);
    switch (type) {
    case M::SetEffect:
    case M::ClipSelection:
    case M::DeleteClips:
    case M::SegmentSelection:
    case M::DeleteSegments:
    case M::TrackSelection:
    case M::ReorderTracks:
    case M::DeleteTracks: {
        const std::vector<uint32_t> list = ids(in);
        return M::createIdList(type, M::sIdList(list.data(), uint32_t(list.size())));
    }
    case M::SetLayerEffect: {
        const uint8_t layer = in.layer();
        return M::createSetLayerEffect(layer, in.id());
    }
    case M::EditClips: {
        std::vector<M::sClipEditEntry> entries(in.u8() % kMaxListEntries);
        for (auto& e : entries) {
            e.clipId = in.id();
            e.colour = in.u32();
            e.trimStart = in.ms();
            e.trimEnd = in.ms();
        }
        M::sClipEditList list;
        list.entries = entries.data();
        list.count = uint32_t(entries.size());
        return M::createEditClips(list);
    }
    case M::AddClipSegments:
    case M::AddEffectSegments:
    case M::MoveSegments: return segmentCommand(in, type);
    case M::SetSegmentTiming: {
        const uint32_t id = in.id();
        const uint32_t start = in.ms();
        return M::createSetSegmentTiming(id, start, in.ms());
    }
    case M::EditTracks: {
        std::vector<M::sTrackEditEntry> entries(in.u8() % kMaxListEntries);
        for (auto& e : entries) {
            e.trackId = in.id();
            e.repeat = in.u8() & 1;
        }
        M::sTrackEditList list;
        list.entries = entries.data();
        list.count = uint32_t(entries.size());
        return M::createEditTracks(list);
    }
    case M::ArmRecording: {
        const int32_t clip = (in.u8() & 1) ? -1 : int32_t(in.id());
        return M::createArmRecording(clip, in.u32());
    }
    case M::StartRecording: return M::createStartRecording();
    case M::StopRecording: {
        const uint8_t flags = in.u8();
        return M::createStopRecording(flags & 1, flags & 2);
    }
    case M::SetSlider: {
        M::sSlider slider;
        slider.slider = in.u8() % 6; // 4 and 5 name no slider
        slider.value = in.value();
        return M::createSetSlider(slider);
    }
    case M::SetLayerSlider: {
        M::sLayerSlider slider;
        slider.layer = in.layer();
        slider.slider.slider = in.u8() % 6;
        slider.slider.value = in.value();
        return M::createSetLayerSlider(slider);
    }
    case M::SetStartColor: return M::createSetStartColor(color(in));
    case M::SetEndColor: return M::createSetEndColor(color(in));
    case M::SetLayerStartColor:
    case M::SetLayerEndColor: {
        M::sLayerColor c;
        c.layer = in.layer();
        c.color = color(in);
        return M::createLayerColor(type, c);
    }
    case M::Touch: return M::createTouch(touch(in));
    case M::LayerTouch: {
        M::sLayerTouch t;
        t.layer = in.layer();
        t.touch = touch(in);
        return M::createLayerTouch(t);
    }
    case M::Play: return M::createPlay();
    case M::Pause: return M::createPause();
    case M::Seek: return M::createSeek(in.ms());
    case M::SetRepeat: return M::createSetRepeat(in.u8() & 1);
    case M::SetFx: {
        FxSettings fx;
        fx.blur = in.value();
        fx.contrast = in.value() * 2.0f - 1.0f;
        fx.brightness = in.value() * 2.0f - 1.0f;
        fx.transform.translate = GlimUtils::sPoint(in.value() - 0.5f, in.value() - 0.5f);
        fx.transform.scale = GlimUtils::sPoint(in.value() * 2.0f, in.value() * 2.0f);
        fx.transform.rotate = in.value() * 720.0f - 360.0f;
        return M::createSetFx(fx);
    }
    case M::SetTimelineScale: return M::createSetTimelineScale(in.value() * 4.0f);
    case M::SetRigInput: {
        const uint16_t universe = in.u16();
        const uint16_t port = in.u16();
        return M::createSetRigInput(universe, port, in.u8());
    }
    case M::SetOscPort: return M::createSetOscPort(in.u16());
    case M::SetOffscreenSize: {
        const uint8_t flags = in.u8();
        const int32_t width = (flags & 1) ? int32_t(in.u32()) : int32_t(in.u16() % 4097);
        const int32_t height = (flags & 2) ? int32_t(in.u32()) : int32_t(in.u16() % 4097);
        return M::createSetOffscreenSize(width, height);
    }
    }
    return nullptr;
}

// Loading gives the clips new identifiers in file order (0, 1, 2...) and
// translates the segments' references; a save after deletions holds gaps.
// The same renumbering applied to the text of that save is the show as it
// must come back.
QByteArray renumberClips(const QByteArray& saved)
{
    QString text = QString::fromUtf8(saved);
    static const QRegularExpression clipId(QStringLiteral("<Clip Id=\"(\\d+)\""));
    QMap<QString, QString> given;
    QRegularExpressionMatchIterator clips = clipId.globalMatch(text);
    while (clips.hasNext()) {
        const QString stored = clips.next().captured(1);
        if (!given.contains(stored))
            given.insert(stored, QString::number(given.size()));
    }
    QString out;
    int from = 0;
    QRegularExpressionMatchIterator all =
        QRegularExpression(QStringLiteral("(<Clip Id=\"|ClipId=\")(\\d+)\"")).globalMatch(text);
    while (all.hasNext()) {
        const QRegularExpressionMatch m = all.next();
        out += text.mid(from, m.capturedStart(2) - from);
        out += given.value(m.captured(2), m.captured(2));
        from = m.capturedEnd(2);
    }
    out += text.mid(from);
    return out.toUtf8();
}

OffscreenStage g_stage;
Engine* g_engine = nullptr;
QString g_base, g_first, g_second;

void process(CommandMessage* message)
{
    if (!message)
        fuzzsupport::fault("a builder refused well-formed arguments");
    g_engine->commandProcessor()->process(message);
}

void frames(uint32_t ms)
{
    g_engine->effectManager()->update(int32_t(ms));
    g_engine->notificationManager()->flush();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_engine = fuzzsupport::startProgramEngine(&g_stage);
    g_base = fuzzsupport::scratchFile("base.xml");
    g_first = fuzzsupport::scratchFile("first.xml");
    g_second = fuzzsupport::scratchFile("second.xml");
    if (!fuzzsupport::writeFile(g_base, reinterpret_cast<const uint8_t*>(kBaseShow), sizeof(kBaseShow) - 1))
        fuzzsupport::fault("the base show cannot be written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using M = CommandMessage;
    // What a show does not carry is put back by hand: no take, paused at 0.
    process(M::createStopRecording(false, false));
    process(M::createPause());
    process(M::createSeek(0));
    g_engine->openShow(g_base);

    ByteStream in(data, size);
    for (int n = 0; n < kMaxCommands && !in.empty(); ++n) {
        CommandMessage* message = decode(in);
        const uint32_t step = uint32_t(in.u8()) * kFrameUnitMs;
        process(message);
        frames(step);
    }

    g_engine->saveShow(g_first);
    g_engine->openShow(g_first);
    g_engine->saveShow(g_second);
    const QByteArray first = renumberClips(fuzzsupport::readFile(g_first));
    const QByteArray second = fuzzsupport::readFile(g_second);
    if (first != second)
        fuzzsupport::fault("the state the commands made does not survive its own save", first, second);
    return 0;
}
