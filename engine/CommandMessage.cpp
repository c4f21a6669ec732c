#include "CommandMessage.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstring>
#include <limits>
#include <new>

// The wire format is little-endian and the fields are copied with memcpy, so
// the in-memory order must match.  Id-list views hand out payload bytes as
// they stand, which only works on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "command messages assume a little-endian host");
static_assert(sizeof(float) == 4, "command messages carry IEEE single floats");

namespace {

// The drag-and-drop format name of a command message.
const char* const CommandMimeFormat = "9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F";

constexpr std::uint32_t LengthOffset = 0;
constexpr std::uint32_t TypeOffset = 4;
constexpr std::uint32_t MaxPayload = std::numeric_limits<std::uint32_t>::max() - CommandMessage::HeaderSize;

// Fixed payload sizes of the types that are not lists.
constexpr std::uint32_t SetLayerEffectSize = 5;
constexpr std::uint32_t SetSegmentTimingSize = 12;
constexpr std::uint32_t ArmRecordingSize = 8;
constexpr std::uint32_t StopRecordingSize = 2;
constexpr std::uint32_t SetSliderSize = 5;
constexpr std::uint32_t SetLayerSliderSize = 6;
constexpr std::uint32_t ColorSize = 4;
constexpr std::uint32_t LayerColorSize = 5;
constexpr std::uint32_t LayerTouchSize = 1 + CommandMessage::TouchSize;
constexpr std::uint32_t SeekSize = 4;
constexpr std::uint32_t SetRepeatSize = 1;
constexpr std::uint32_t FxValueCount = 8;
constexpr std::uint32_t SetFxSize = FxValueCount * 4;
constexpr std::uint32_t SetTimelineScaleSize = 4;
constexpr std::uint32_t SetRigInputSize = 5;
constexpr std::uint32_t SetOscPortSize = 2;
constexpr std::uint32_t SetOffscreenSizeSize = 8;
// The track id in front of a segment list's records.
constexpr std::uint32_t SegmentTrackSize = 4;

// Sequential writer over a payload that the builder sized beforehand.
class Writer
{
public:
    explicit Writer(unsigned char* at) : m_at(at) {}

    template <typename T>
    void put(T value)
    {
        std::memcpy(m_at, &value, sizeof(T));
        m_at += sizeof(T);
    }
    void putFlag(bool flag) { put<std::uint8_t>(flag ? 1 : 0); }
    void putColor(const GlimUtils::sARGB& c)
    {
        put(c.alpha);
        put(c.red);
        put(c.green);
        put(c.blue);
    }
    void putTouch(const GlimUtils::sTouch& t)
    {
        put(t.id);
        put(t.state);
        put(t.x);
        put(t.y);
    }

private:
    unsigned char* m_at;
};

// Sequential reader; the caller has checked the length.
class Reader
{
public:
    explicit Reader(const unsigned char* at) : m_at(at) {}

    template <typename T>
    T get()
    {
        T value;
        std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    bool getFlag() { return get<std::uint8_t>() != 0; }
    GlimUtils::sARGB getColor()
    {
        GlimUtils::sARGB c;
        c.alpha = get<std::uint8_t>();
        c.red = get<std::uint8_t>();
        c.green = get<std::uint8_t>();
        c.blue = get<std::uint8_t>();
        return c;
    }
    GlimUtils::sTouch getTouch()
    {
        GlimUtils::sTouch t;
        t.id = get<std::uint8_t>();
        t.state = get<std::uint8_t>();
        t.x = get<float>();
        t.y = get<float>();
        return t;
    }

private:
    const unsigned char* m_at;
};

// A message with a payload of the given length, or null.  The message is
// deleted again when its buffer cannot be had, so nothing is left behind.
CommandMessage* newMessage(std::uint16_t type, std::uint32_t payloadLength, unsigned char*& payload)
{
    CommandMessage* message = new (std::nothrow) CommandMessage();
    if (!message)
        return nullptr;
    unsigned char* buffer = message->allocate(type, payloadLength);
    if (!buffer) {
        delete message;
        return nullptr;
    }
    payload = buffer + CommandMessage::HeaderSize;
    return message;
}

// Largest record count whose payload still fits a u32 length field.
std::uint32_t maxRecords(std::uint32_t recordSize, std::uint32_t fixedPart = 0)
{
    return (MaxPayload - fixedPart) / recordSize;
}

} // namespace

// ---------------------------------------------------------------- records

std::uint32_t CommandMessage::sIdList::id(std::uint32_t index) const
{
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(ids) + std::size_t(index) * IdSize, IdSize);
    return value;
}

std::vector<std::uint32_t> CommandMessage::sIdList::toVector() const
{
    std::vector<std::uint32_t> out(count);
    if (count && ids)
        std::memcpy(out.data(), ids, std::size_t(count) * IdSize);
    return out;
}

void CommandMessage::sSegmentList::clear()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

void CommandMessage::sTrackEditList::clear()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

void CommandMessage::sClipEditList::clear()
{
    delete[] entries;
    entries = nullptr;
    count = 0;
}

// ---------------------------------------------------------------- message

CommandMessage::~CommandMessage()
{
    release();
}

unsigned char* CommandMessage::allocate(std::uint16_t type, std::uint32_t payloadLength)
{
    release();
    if (payloadLength > MaxPayload)
        return nullptr;
    const std::uint32_t total = payloadLength + HeaderSize;
    m_buffer = new (std::nothrow) unsigned char[total];
    if (!m_buffer)
        return nullptr;
    std::memset(m_buffer, 0, total);
    std::memcpy(m_buffer + LengthOffset, &total, sizeof(total));
    std::memcpy(m_buffer + TypeOffset, &type, sizeof(type));
    return m_buffer;
}

void CommandMessage::release()
{
    delete[] m_buffer;
    m_buffer = nullptr;
}

std::uint16_t CommandMessage::type() const
{
    if (!m_buffer)
        return 0;
    std::uint16_t value;
    std::memcpy(&value, m_buffer + TypeOffset, sizeof(value));
    return value;
}

std::uint32_t CommandMessage::size() const
{
    if (!m_buffer)
        return 0;
    std::uint32_t value;
    std::memcpy(&value, m_buffer + LengthOffset, sizeof(value));
    return value;
}

std::uint32_t CommandMessage::payloadLength() const
{
    const std::uint32_t total = size();
    return total >= HeaderSize ? total - HeaderSize : 0;
}

const unsigned char* CommandMessage::payload() const
{
    return m_buffer ? m_buffer + HeaderSize : nullptr;
}

CommandMessage* CommandMessage::fromBytes(const void* bytes, std::uint32_t length)
{
    if (!bytes || length < HeaderSize)
        return nullptr;
    std::uint32_t stored;
    std::memcpy(&stored, static_cast<const unsigned char*>(bytes) + LengthOffset, sizeof(stored));
    if (stored != length)
        return nullptr;
    std::uint16_t type;
    std::memcpy(&type, static_cast<const unsigned char*>(bytes) + TypeOffset, sizeof(type));
    unsigned char* payloadAt = nullptr;
    CommandMessage* message = newMessage(type, length - HeaderSize, payloadAt);
    if (message)
        std::memcpy(message->m_buffer, bytes, length);
    return message;
}

bool CommandMessage::isIdListType(std::uint16_t type)
{
    switch (type) {
    case SetEffect:
    case ClipSelection:
    case DeleteClips:
    case SegmentSelection:
    case DeleteSegments:
    case TrackSelection:
    case ReorderTracks:
    case DeleteTracks:
        return true;
    default:
        return false;
    }
}

bool CommandMessage::isSegmentListType(std::uint16_t type)
{
    return type == AddClipSegments || type == AddEffectSegments || type == MoveSegments;
}

// ---------------------------------------------------------------- builders

CommandMessage* CommandMessage::createEmpty(std::uint16_t type)
{
    unsigned char* p = nullptr;
    return newMessage(type, 0, p);
}

CommandMessage* CommandMessage::createIdList(std::uint16_t type, const sIdList& list)
{
    if (list.count > maxRecords(IdSize))
        return nullptr;
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, list.count * IdSize, p);
    if (message && list.ids && list.count)
        std::memcpy(p, list.ids, std::size_t(list.count) * IdSize);
    return message;
}

bool CommandMessage::fillIds(const std::vector<std::uint32_t>& ids, unsigned char* payload, std::uint32_t count)
{
    if (!payload)
        return ids.empty();
    if (count != ids.size())
        return false;
    if (count)
        std::memcpy(payload, ids.data(), std::size_t(count) * IdSize);
    return true;
}

CommandMessage* CommandMessage::createFromIds(std::uint16_t type, const std::vector<std::uint32_t>& ids)
{
    if (type != ClipSelection && type != SegmentSelection && type != DeleteSegments && type != TrackSelection)
        return nullptr;
    if (ids.size() > maxRecords(IdSize))
        return nullptr;
    const std::uint32_t count = std::uint32_t(ids.size());
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, count * IdSize, p);
    if (!message)
        return nullptr;
    if (!fillIds(ids, count ? p : nullptr, count)) {
        delete message;
        return nullptr;
    }
    return message;
}

CommandMessage* CommandMessage::createSegmentList(std::uint16_t type, const sSegmentList& list)
{
    const std::uint32_t count = list.entries ? list.count : 0;
    if (count > maxRecords(SegmentEntrySize, SegmentTrackSize))
        return nullptr;
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, SegmentTrackSize + count * SegmentEntrySize, p);
    if (!message)
        return nullptr;
    Writer w(p);
    w.put(list.track);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.put(list.entries[i].id);
        w.put(list.entries[i].start);
        w.put(list.entries[i].duration);
    }
    return message;
}

CommandMessage* CommandMessage::createColor(std::uint16_t type, const GlimUtils::sARGB& color)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, ColorSize, p);
    if (message)
        Writer(p).putColor(color);
    return message;
}

CommandMessage* CommandMessage::createLayerColor(std::uint16_t type, const sLayerColor& color)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, LayerColorSize, p);
    if (message) {
        Writer w(p);
        w.put(color.layer);
        w.putColor(color.color);
    }
    return message;
}

CommandMessage* CommandMessage::createSetEffect(const sIdList& list)
{
    return createIdList(SetEffect, list);
}

CommandMessage* CommandMessage::createSetEffectIndex(int pluginIndex)
{
    const std::uint32_t index = std::uint32_t(pluginIndex);
    return createIdList(SetEffect, sIdList(&index, 1));
}

CommandMessage* CommandMessage::createSetLayerEffect(std::uint8_t layer, std::uint32_t pluginIndex)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetLayerEffect, SetLayerEffectSize, p);
    if (message) {
        Writer w(p);
        w.put(layer);
        w.put(pluginIndex);
    }
    return message;
}

CommandMessage* CommandMessage::createClipSelection(const sIdList& list)
{
    return createIdList(ClipSelection, list);
}

CommandMessage* CommandMessage::createDeleteClips(const sIdList& list)
{
    return createIdList(DeleteClips, list);
}

CommandMessage* CommandMessage::createEditClips(const sClipEditList& list)
{
    const std::uint32_t count = list.entries ? list.count : 0;
    if (count > maxRecords(ClipEditEntrySize))
        return nullptr;
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(EditClips, count * ClipEditEntrySize, p);
    if (!message)
        return nullptr;
    Writer w(p);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.put(list.entries[i].clipId);
        w.put(list.entries[i].colour);
        w.put(list.entries[i].trimStart);
        w.put(list.entries[i].trimEnd);
    }
    return message;
}

CommandMessage* CommandMessage::createAddClipSegments(const sSegmentList& list)
{
    return createSegmentList(AddClipSegments, list);
}

CommandMessage* CommandMessage::createAddEffectSegments(const sSegmentList& list)
{
    return createSegmentList(AddEffectSegments, list);
}

CommandMessage* CommandMessage::createSegmentSelection(const sIdList& list)
{
    return createIdList(SegmentSelection, list);
}

CommandMessage* CommandMessage::createDeleteSegments(const sIdList& list)
{
    return createIdList(DeleteSegments, list);
}

CommandMessage* CommandMessage::createMoveSegments(const sSegmentList& list)
{
    return createSegmentList(MoveSegments, list);
}

CommandMessage* CommandMessage::createSetSegmentTiming(std::uint32_t segmentId, std::uint32_t start,
                                                       std::uint32_t duration)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetSegmentTiming, SetSegmentTimingSize, p);
    if (message) {
        Writer w(p);
        w.put(segmentId);
        w.put(start);
        w.put(duration);
    }
    return message;
}

CommandMessage* CommandMessage::createTrackSelection(const sIdList& list)
{
    return createIdList(TrackSelection, list);
}

CommandMessage* CommandMessage::createEditTracks(const sTrackEditList& list)
{
    const std::uint32_t count = list.entries ? list.count : 0;
    if (count > maxRecords(TrackEditEntrySize))
        return nullptr;
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(EditTracks, count * TrackEditEntrySize, p);
    if (!message)
        return nullptr;
    Writer w(p);
    for (std::uint32_t i = 0; i < count; ++i) {
        w.put(list.entries[i].trackId);
        w.putFlag(list.entries[i].repeat);
    }
    return message;
}

CommandMessage* CommandMessage::createReorderTracks(const sIdList& list)
{
    return createIdList(ReorderTracks, list);
}

CommandMessage* CommandMessage::createDeleteTracks(const sIdList& list)
{
    return createIdList(DeleteTracks, list);
}

CommandMessage* CommandMessage::createArmRecording(std::int32_t clipId, std::uint32_t colour)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(ArmRecording, ArmRecordingSize, p);
    if (message) {
        Writer w(p);
        w.put(clipId);
        w.put(colour);
    }
    return message;
}

CommandMessage* CommandMessage::createStartRecording()
{
    return createEmpty(StartRecording);
}

CommandMessage* CommandMessage::createStopRecording(bool keep, bool limit)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(StopRecording, StopRecordingSize, p);
    if (message) {
        Writer w(p);
        w.putFlag(keep);
        w.putFlag(limit);
    }
    return message;
}

CommandMessage* CommandMessage::createSetSlider(const sSlider& slider)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetSlider, SetSliderSize, p);
    if (message) {
        Writer w(p);
        w.put(slider.slider);
        w.put(slider.value);
    }
    return message;
}

CommandMessage* CommandMessage::createSetLayerSlider(const sLayerSlider& slider)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetLayerSlider, SetLayerSliderSize, p);
    if (message) {
        Writer w(p);
        w.put(slider.layer);
        w.put(slider.slider.slider);
        w.put(slider.slider.value);
    }
    return message;
}

CommandMessage* CommandMessage::createSetStartColor(const GlimUtils::sARGB& color)
{
    return createColor(SetStartColor, color);
}

CommandMessage* CommandMessage::createSetLayerStartColor(const sLayerColor& color)
{
    return createLayerColor(SetLayerStartColor, color);
}

CommandMessage* CommandMessage::createSetEndColor(const GlimUtils::sARGB& color)
{
    return createColor(SetEndColor, color);
}

CommandMessage* CommandMessage::createSetLayerEndColor(const sLayerColor& color)
{
    return createLayerColor(SetLayerEndColor, color);
}

CommandMessage* CommandMessage::createTouch(const GlimUtils::sTouch& touch)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(Touch, TouchSize, p);
    if (message)
        Writer(p).putTouch(touch);
    return message;
}

CommandMessage* CommandMessage::createLayerTouch(const sLayerTouch& touch)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(LayerTouch, LayerTouchSize, p);
    if (message) {
        Writer w(p);
        w.put(touch.layer);
        w.putTouch(touch.touch);
    }
    return message;
}

CommandMessage* CommandMessage::createPlay()
{
    return createEmpty(Play);
}

CommandMessage* CommandMessage::createPause()
{
    return createEmpty(Pause);
}

CommandMessage* CommandMessage::createSeek(std::uint32_t positionMs)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(Seek, SeekSize, p);
    if (message)
        Writer(p).put(positionMs);
    return message;
}

CommandMessage* CommandMessage::createSetRepeat(bool repeat)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetRepeat, SetRepeatSize, p);
    if (message)
        Writer(p).putFlag(repeat);
    return message;
}

CommandMessage* CommandMessage::createSetFx(const FxSettings& fx)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetFx, SetFxSize, p);
    if (message) {
        Writer w(p);
        w.put(fx.blur);
        w.put(fx.contrast);
        w.put(fx.brightness);
        w.put(fx.transform.translate.x);
        w.put(fx.transform.translate.y);
        w.put(fx.transform.scale.x);
        w.put(fx.transform.scale.y);
        w.put(fx.transform.rotate);
    }
    return message;
}

CommandMessage* CommandMessage::createSetTimelineScale(float scale)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetTimelineScale, SetTimelineScaleSize, p);
    if (message)
        Writer(p).put(scale);
    return message;
}

CommandMessage* CommandMessage::createSetRigInput(std::uint16_t universe, std::uint16_t port, std::uint8_t layers)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetRigInput, SetRigInputSize, p);
    if (message) {
        Writer w(p);
        w.put(universe);
        w.put(port);
        w.put(layers);
    }
    return message;
}

CommandMessage* CommandMessage::createSetOscPort(std::uint16_t port)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetOscPort, SetOscPortSize, p);
    if (message)
        Writer(p).put(port);
    return message;
}

CommandMessage* CommandMessage::createSetOffscreenSize(std::int32_t width, std::int32_t height)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(SetOffscreenSize, SetOffscreenSizeSize, p);
    if (message) {
        Writer w(p);
        w.put(width);
        w.put(height);
    }
    return message;
}

// ---------------------------------------------------------------- readers

const unsigned char* CommandMessage::fixedPayload(std::uint16_t expected, std::uint32_t minLength) const
{
    if (!m_buffer || type() != expected || payloadLength() < minLength)
        return nullptr;
    return payload();
}

bool CommandMessage::readIdListOf(std::uint16_t expected, sIdList& list) const
{
    if (!m_buffer || type() != expected)
        return false;
    list.count = payloadLength() / IdSize;
    list.ids = list.count ? payload() : nullptr;
    return true;
}

bool CommandMessage::readSegmentListOf(std::uint16_t expected, sSegmentList& list) const
{
    const unsigned char* p = fixedPayload(expected, SegmentTrackSize);
    if (!p)
        return false;
    const std::uint32_t count = (payloadLength() - SegmentTrackSize) / SegmentEntrySize;
    sSegmentEntry* entries = nullptr;
    if (count) {
        entries = new (std::nothrow) sSegmentEntry[count];
        if (!entries)
            return false;
    }
    Reader r(p);
    list.track = r.get<std::uint32_t>();
    for (std::uint32_t i = 0; i < count; ++i) {
        entries[i].id = r.get<std::uint32_t>();
        entries[i].start = r.get<std::uint32_t>();
        entries[i].duration = r.get<std::uint32_t>();
    }
    list.entries = entries;
    list.count = count;
    return true;
}

bool CommandMessage::readColorOf(std::uint16_t expected, GlimUtils::sARGB& color) const
{
    const unsigned char* p = fixedPayload(expected, ColorSize);
    if (!p)
        return false;
    color = Reader(p).getColor();
    return true;
}

bool CommandMessage::readLayerColorOf(std::uint16_t expected, sLayerColor& color) const
{
    const unsigned char* p = fixedPayload(expected, LayerColorSize);
    if (!p)
        return false;
    Reader r(p);
    color.layer = r.get<std::uint8_t>();
    color.color = r.getColor();
    return true;
}

bool CommandMessage::readIdList(sIdList& list) const
{
    return isIdListType(type()) && readIdListOf(type(), list);
}

bool CommandMessage::readSegmentList(sSegmentList& list) const
{
    return isSegmentListType(type()) && readSegmentListOf(type(), list);
}

bool CommandMessage::readColor(GlimUtils::sARGB& color) const
{
    const std::uint16_t t = type();
    return (t == SetStartColor || t == SetEndColor) && readColorOf(t, color);
}

bool CommandMessage::readLayerColor(sLayerColor& color) const
{
    const std::uint16_t t = type();
    return (t == SetLayerStartColor || t == SetLayerEndColor) && readLayerColorOf(t, color);
}

bool CommandMessage::readSetEffect(sIdList& list) const
{
    return readIdListOf(SetEffect, list);
}

bool CommandMessage::readSetLayerEffect(std::uint8_t& layer, std::uint32_t& pluginIndex) const
{
    const unsigned char* p = fixedPayload(SetLayerEffect, SetLayerEffectSize);
    if (!p)
        return false;
    Reader r(p);
    layer = r.get<std::uint8_t>();
    pluginIndex = r.get<std::uint32_t>();
    return true;
}

bool CommandMessage::readClipSelection(sIdList& list) const
{
    return readIdListOf(ClipSelection, list);
}

bool CommandMessage::readDeleteClips(sIdList& list) const
{
    return readIdListOf(DeleteClips, list);
}

bool CommandMessage::readEditClips(sClipEditList& list) const
{
    if (!m_buffer || type() != EditClips)
        return false;
    const std::uint32_t count = payloadLength() / ClipEditEntrySize;
    sClipEditEntry* entries = nullptr;
    if (count) {
        entries = new (std::nothrow) sClipEditEntry[count];
        if (!entries)
            return false;
    }
    Reader r(payload());
    for (std::uint32_t i = 0; i < count; ++i) {
        entries[i].clipId = r.get<std::uint32_t>();
        entries[i].colour = r.get<std::uint32_t>();
        entries[i].trimStart = r.get<std::uint32_t>();
        entries[i].trimEnd = r.get<std::uint32_t>();
    }
    list.entries = entries;
    list.count = count;
    return true;
}

bool CommandMessage::readAddClipSegments(sSegmentList& list) const
{
    return readSegmentListOf(AddClipSegments, list);
}

bool CommandMessage::readAddEffectSegments(sSegmentList& list) const
{
    return readSegmentListOf(AddEffectSegments, list);
}

bool CommandMessage::readSegmentSelection(sIdList& list) const
{
    return readIdListOf(SegmentSelection, list);
}

bool CommandMessage::readDeleteSegments(sIdList& list) const
{
    return readIdListOf(DeleteSegments, list);
}

bool CommandMessage::readMoveSegments(sSegmentList& list) const
{
    return readSegmentListOf(MoveSegments, list);
}

bool CommandMessage::readSetSegmentTiming(std::uint32_t& segmentId, std::uint32_t& start,
                                          std::uint32_t& duration) const
{
    const unsigned char* p = fixedPayload(SetSegmentTiming, SetSegmentTimingSize);
    if (!p)
        return false;
    Reader r(p);
    segmentId = r.get<std::uint32_t>();
    start = r.get<std::uint32_t>();
    duration = r.get<std::uint32_t>();
    return true;
}

bool CommandMessage::readTrackSelection(sIdList& list) const
{
    return readIdListOf(TrackSelection, list);
}

bool CommandMessage::readEditTracks(sTrackEditList& list) const
{
    if (!m_buffer || type() != EditTracks)
        return false;
    const std::uint32_t count = payloadLength() / TrackEditEntrySize;
    sTrackEditEntry* entries = nullptr;
    if (count) {
        entries = new (std::nothrow) sTrackEditEntry[count];
        if (!entries)
            return false;
    }
    Reader r(payload());
    for (std::uint32_t i = 0; i < count; ++i) {
        entries[i].trackId = r.get<std::uint32_t>();
        entries[i].repeat = r.getFlag();
    }
    list.entries = entries;
    list.count = count;
    return true;
}

bool CommandMessage::readReorderTracks(sIdList& list) const
{
    return readIdListOf(ReorderTracks, list);
}

bool CommandMessage::readDeleteTracks(sIdList& list) const
{
    return readIdListOf(DeleteTracks, list);
}

bool CommandMessage::readArmRecording(std::int32_t& clipId, std::uint32_t& colour) const
{
    const unsigned char* p = fixedPayload(ArmRecording, ArmRecordingSize);
    if (!p)
        return false;
    Reader r(p);
    clipId = r.get<std::int32_t>();
    colour = r.get<std::uint32_t>();
    return true;
}

bool CommandMessage::readStopRecording(bool& keep, bool& limit) const
{
    const unsigned char* p = fixedPayload(StopRecording, StopRecordingSize);
    if (!p)
        return false;
    Reader r(p);
    keep = r.getFlag();
    limit = r.getFlag();
    return true;
}

bool CommandMessage::readSetSlider(sSlider& slider) const
{
    const unsigned char* p = fixedPayload(SetSlider, SetSliderSize);
    if (!p)
        return false;
    Reader r(p);
    slider.slider = r.get<std::uint8_t>();
    slider.value = r.get<float>();
    return true;
}

bool CommandMessage::readSetLayerSlider(sLayerSlider& slider) const
{
    const unsigned char* p = fixedPayload(SetLayerSlider, SetLayerSliderSize);
    if (!p)
        return false;
    Reader r(p);
    slider.layer = r.get<std::uint8_t>();
    slider.slider.slider = r.get<std::uint8_t>();
    slider.slider.value = r.get<float>();
    return true;
}

bool CommandMessage::readSetStartColor(GlimUtils::sARGB& color) const
{
    return readColorOf(SetStartColor, color);
}

bool CommandMessage::readSetLayerStartColor(sLayerColor& color) const
{
    return readLayerColorOf(SetLayerStartColor, color);
}

bool CommandMessage::readSetEndColor(GlimUtils::sARGB& color) const
{
    return readColorOf(SetEndColor, color);
}

bool CommandMessage::readSetLayerEndColor(sLayerColor& color) const
{
    return readLayerColorOf(SetLayerEndColor, color);
}

bool CommandMessage::readTouch(GlimUtils::sTouch& touch) const
{
    const unsigned char* p = fixedPayload(Touch, TouchSize);
    if (!p)
        return false;
    touch = Reader(p).getTouch();
    return true;
}

bool CommandMessage::readLayerTouch(sLayerTouch& touch) const
{
    const unsigned char* p = fixedPayload(LayerTouch, LayerTouchSize);
    if (!p)
        return false;
    Reader r(p);
    touch.layer = r.get<std::uint8_t>();
    touch.touch = r.getTouch();
    return true;
}

bool CommandMessage::readSeek(std::uint32_t& positionMs) const
{
    const unsigned char* p = fixedPayload(Seek, SeekSize);
    if (!p)
        return false;
    positionMs = Reader(p).get<std::uint32_t>();
    return true;
}

bool CommandMessage::readSetRepeat(bool& repeat) const
{
    const unsigned char* p = fixedPayload(SetRepeat, SetRepeatSize);
    if (!p)
        return false;
    repeat = Reader(p).getFlag();
    return true;
}

bool CommandMessage::readSetFx(FxSettings& fx) const
{
    const unsigned char* p = fixedPayload(SetFx, SetFxSize);
    if (!p)
        return false;
    Reader r(p);
    fx.blur = r.get<float>();
    fx.contrast = r.get<float>();
    fx.brightness = r.get<float>();
    fx.transform.translate.x = r.get<float>();
    fx.transform.translate.y = r.get<float>();
    fx.transform.scale.x = r.get<float>();
    fx.transform.scale.y = r.get<float>();
    fx.transform.rotate = r.get<float>();
    return true;
}

bool CommandMessage::readSetTimelineScale(float& scale) const
{
    const unsigned char* p = fixedPayload(SetTimelineScale, SetTimelineScaleSize);
    if (!p)
        return false;
    scale = Reader(p).get<float>();
    return true;
}

bool CommandMessage::readSetRigInput(std::uint16_t& universe, std::uint16_t& port, std::uint8_t& layers) const
{
    const unsigned char* p = fixedPayload(SetRigInput, SetRigInputSize);
    if (!p)
        return false;
    Reader r(p);
    universe = r.get<std::uint16_t>();
    port = r.get<std::uint16_t>();
    layers = r.get<std::uint8_t>();
    return true;
}

bool CommandMessage::readSetOscPort(std::uint16_t& port) const
{
    const unsigned char* p = fixedPayload(SetOscPort, SetOscPortSize);
    if (!p)
        return false;
    port = Reader(p).get<std::uint16_t>();
    return true;
}

bool CommandMessage::readSetOffscreenSize(std::int32_t& width, std::int32_t& height) const
{
    const unsigned char* p = fixedPayload(SetOffscreenSize, SetOffscreenSizeSize);
    if (!p)
        return false;
    Reader r(p);
    width = r.get<std::int32_t>();
    height = r.get<std::int32_t>();
    return true;
}

// ---------------------------------------------------------------- drag and drop

QMimeData* commandToMimeData(CommandMessage* message)
{
    if (!message)
        return nullptr;
    QByteArray bytes;
    if (message->data())
        bytes = QByteArray(reinterpret_cast<const char*>(message->data()), int(message->size()));
    delete message;
    QMimeData* mime = new QMimeData();
    mime->setData(QString::fromLatin1(CommandMimeFormat), bytes);
    return mime;
}

CommandMessage* commandFromMimeData(const QMimeData* data)
{
    const QString format = QString::fromLatin1(CommandMimeFormat);
    if (!data || !data->hasFormat(format))
        return nullptr;
    const QByteArray bytes = data->data(format);
    return CommandMessage::fromBytes(bytes.constData(), std::uint32_t(bytes.size()));
}
