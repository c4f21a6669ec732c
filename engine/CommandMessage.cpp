/*
 * Packs commands into one byte buffer, unpacks them again and carries the buffer through Qt drag
 * and drop. A header with the total length and a 16-bit type comes first, then the payload.
 * Builders compute the payload size, get a zeroed buffer through newMessage and write the fields
 * in order; the matching reader must take the same fields in the same order. Builders return a
 * heap object that the receiver must delete, or null on failure. Id lists are read as views into
 * the buffer, while other lists are copied into arrays that clear() frees.
 */
#include "CommandMessage.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

// The wire format is little-endian and the fields are copied with memcpy, so
// the in-memory order must match.  Id-list views hand out payload bytes as
// they stand, which only works on a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "command messages assume a little-endian host");
// put and get move sizeof(T) bytes, while the size constants below count four bytes for each
// float.
static_assert(sizeof(float) == 4, "command messages carry IEEE single floats");

namespace {

// The drag-and-drop format name of a command message.
const char* const CommandMimeFormat = "9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F";

// The stored length covers header and payload together. The type follows directly after its four
// bytes.
constexpr std::uint32_t LengthOffset = 0;
constexpr std::uint32_t TypeOffset = 4;
// Keeps header plus payload within 32 bits, so the total computed in allocate cannot wrap round.
constexpr std::uint32_t MaxPayload = std::numeric_limits<std::uint32_t>::max() - CommandMessage::HeaderSize;

// Fixed payload sizes of the types that are not lists.
constexpr std::uint32_t SetLayerEffectSize = 5;
// Builders reserve exactly these sizes and readers demand at least as much, so a change to a
// message's fields needs a change here as well. This one is three 32-bit values: 3 * 4 = 12.
constexpr std::uint32_t SetSegmentTimingSize = 12;
constexpr std::uint32_t ArmRecordingSize = 8;
constexpr std::uint32_t StopRecordingSize = 2;
constexpr std::uint32_t SetSliderSize = 5;
// One byte for the layer, one for the slider and four for the float value.
constexpr std::uint32_t SetLayerSliderSize = 6;
constexpr std::uint32_t ColorSize = 4;
constexpr std::uint32_t LayerColorSize = 5;
constexpr std::uint32_t LayerTouchSize = 1 + CommandMessage::TouchSize;
constexpr std::uint32_t SeekSize = 4;
constexpr std::uint32_t SetRepeatSize = 1;
constexpr std::uint32_t FxValueCount = 8;
constexpr std::uint32_t SetFxSize = FxValueCount * 4;
constexpr std::uint32_t SetTimelineScaleSize = 4;
// Two 16-bit values and one byte: 2 + 2 + 1 = 5. Fields are packed without padding.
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

    // The number of bytes written follows from the argument's type, so changing the type of a
    // field changes the wire format. memcpy is needed because fields can sit at unaligned
    // addresses, such as a float behind a single byte. There is no bounds check: the sizes put
    // must not add up to more than the payload.
    template <typename T>
    void put(T value)
    {
        std::memcpy(m_at, &value, sizeof(T));
        m_at += sizeof(T);
    }
    void putFlag(bool flag) { put<std::uint8_t>(flag ? 1 : 0); }
    // The order is alpha, red, green, blue, and getColor must match it.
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

    // The caller names T, since nothing in the payload tells the type; it must have the width that
    // the builder wrote.
    template <typename T>
    T get()
    {
        T value;
        std::memcpy(&value, m_at, sizeof(T));
        m_at += sizeof(T);
        return value;
    }
    // Any non-zero byte counts as true, although putFlag writes only 0 or 1.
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
    // Takes ten bytes: two single bytes, then two floats.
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
    // Set only on success. With an empty payload this points just past the header and must not be
    // read or written through.
    payload = buffer + CommandMessage::HeaderSize;
    return message;
}

// Largest record count whose payload still fits a u32 length field.
std::uint32_t maxRecords(std::uint32_t recordSize, std::uint32_t fixedPart = 0)
{
    // Dividing instead of multiplying keeps the limit itself from overflowing. Callers compare
    // their count with it before they compute count * recordSize.
    return (MaxPayload - fixedPart) / recordSize;
}

// Shared path of the builders with typed fields. fill runs before build returns, so the lambdas
// may capture the caller's arguments by reference. It is not called when the allocation fails, and
// null is returned.
template <typename Fill>
CommandMessage* build(std::uint16_t type, std::uint32_t payloadLength, Fill fill)
{
    unsigned char* p = nullptr;
    CommandMessage* message = newMessage(type, payloadLength, p);
    if (message) {
        Writer w(p);
        fill(w);
    }
    return message;
}

// A head of headSize bytes, then one record of recordSize bytes per entry; a
// list without an entries array is sent empty.
template <typename List, typename PutHead, typename PutRecord>
CommandMessage* buildList(std::uint16_t type, const List& list, std::uint32_t headSize, std::uint32_t recordSize,
                          PutHead putHead, PutRecord putRecord)
{
    const std::uint32_t count = list.entries ? list.count : 0;
    // Must come before the size is computed below, because a wrapped product would give a buffer
    // too small for the records.
    if (count > maxRecords(recordSize, headSize))
        return nullptr;
    return build(type, headSize + count * recordSize, [&](Writer& w) {
        putHead(w);
        for (std::uint32_t i = 0; i < count; ++i)
            putRecord(w, list.entries[i]);
    });
}

// For lists whose records start at the first payload byte; their head size is 0.
void noHead(Writer&) {}

// `payload` is what fixedPayload found: null means the message does not fit.
template <typename Get>
bool readFrom(const unsigned char* payload, Get get)
{
    if (!payload)
        return false;
    // get runs only after the type and length have been checked, so a failed read leaves the
    // caller's output variables unchanged.
    Reader r(payload);
    get(r);
    return true;
}

// Fills a new entries array of `count` records; the list is left alone when
// the array cannot be had.
template <typename List, typename GetRecord>
bool readRecords(Reader& r, std::uint32_t count, List& list, GetRecord getRecord)
{
    using Entry = std::remove_pointer_t<decltype(list.entries)>;
    // Stays null for a count of 0, which is a successful read of an empty list.
    Entry* entries = nullptr;
    if (count) {
        entries = new (std::nothrow) Entry[count];
        if (!entries)
            return false;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        getRecord(r, entries[i]);
    // Assigned last, so a failed allocation changes nothing. The list's former pointer is
    // overwritten and not deleted, so a list that is used again needs clear() first.
    list.entries = entries;
    list.count = count;
    return true;
}

// Resetting the pointer makes a second call harmless, since deleting null does nothing. Other
// members, such as the track of a segment list, keep their values.
template <typename List>
void clearList(List& list)
{
    delete[] list.entries;
    list.entries = nullptr;
    list.count = 0;
}

} // namespace

// ---------------------------------------------------------------- records

std::uint32_t CommandMessage::sIdList::id(std::uint32_t index) const
{
    // The caller must keep index below count and ids non-null. The bytes are copied out because
    // ids may point into a payload at an address not aligned for a 32-bit read.
    std::uint32_t value = 0;
    std::memcpy(&value, static_cast<const unsigned char*>(ids) + std::size_t(index) * IdSize, IdSize);
    return value;
}

// Gives a copy that outlives the message. A list with a count but no ids gives that many zeros.
std::vector<std::uint32_t> CommandMessage::sIdList::toVector() const
{
    std::vector<std::uint32_t> out(count);
    if (count && ids)
        std::memcpy(out.data(), ids, std::size_t(count) * IdSize);
    return out;
}

void CommandMessage::sSegmentList::clear()
{
    clearList(*this);
}

void CommandMessage::sTrackEditList::clear()
{
    clearList(*this);
}

void CommandMessage::sClipEditList::clear()
{
    clearList(*this);
}

// ---------------------------------------------------------------- message

CommandMessage::~CommandMessage()
{
    release();
}

// Drops any earlier buffer first, so a failed call leaves the message without one. On success the
// header is complete and the payload is all zeros. The returned pointer is to the header, not the
// payload.
unsigned char* CommandMessage::allocate(std::uint16_t type, std::uint32_t payloadLength)
{
    release();
    if (payloadLength > MaxPayload)
        return nullptr;
    const std::uint32_t total = payloadLength + HeaderSize;
    m_buffer = new (std::nothrow) unsigned char[total];
    if (!m_buffer)
        return nullptr;
    // Clearing everything gives a defined value to each byte that a builder leaves unwritten, such
    // as the ids of a list that has a count but no array.
    std::memset(m_buffer, 0, total);
    std::memcpy(m_buffer + LengthOffset, &total, sizeof(total));
    std::memcpy(m_buffer + TypeOffset, &type, sizeof(type));
    return m_buffer;
}

void CommandMessage::release()
{
    // The pointer must be cleared, because allocate can return early after this and the destructor
    // calls release again.
    delete[] m_buffer;
    m_buffer = nullptr;
}

// A message without a buffer reports 0, so readers that compare types test the buffer separately.
std::uint16_t CommandMessage::type() const
{
    if (!m_buffer)
        return 0;
    std::uint16_t value;
    std::memcpy(&value, m_buffer + TypeOffset, sizeof(value));
    return value;
}

// Reads the length back from the header. It equals the size allocated, because allocate writes it
// and fromBytes accepts only bytes whose stored length agrees.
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
    // Without a buffer size() is 0, and the subtraction would wrap to a huge unsigned number.
    return total >= HeaderSize ? total - HeaderSize : 0;
}

const unsigned char* CommandMessage::payload() const
{
    return m_buffer ? m_buffer + HeaderSize : nullptr;
}

// Copies a serialized message into a new one, so the caller keeps its bytes. Null input, fewer
// bytes than a header, or a stored length that differs from the given one gives null. The type is
// not checked here; an unknown one is simply refused later by the readers.
CommandMessage* CommandMessage::fromBytes(const void* bytes, std::uint32_t length)
{
    // The header must be present in full before the length and type are read from it.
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
    // Copies the header as well; the length and type in it are the same as those allocate has just
    // written.
    if (message)
        std::memcpy(message->m_buffer, bytes, length);
    return message;
}

// Lists the types whose payload is nothing but ids. readIdList accepts only these, so a new type
// of this kind has to be added here to be readable through it.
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

// These three share one layout, a track id followed by segment records, and readSegmentList
// accepts no others.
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

// The ids are copied in one block, which works because their order in memory is also the wire
// order. A count without an ids pointer still gives a message with that many zero ids.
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

// Returns false when the payload has no room for exactly these ids. A null payload is acceptable
// only for an empty vector, which is how createFromIds calls it when there is nothing to copy.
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
    // Narrower than isIdListType: the other id-list types are refused with null and must be built
    // through createIdList or their own builders.
    if (type != ClipSelection && type != SegmentSelection && type != DeleteSegments && type != TrackSelection)
        return nullptr;
    // Compared as size_t before the cast below, which would otherwise cut a very large size down
    // to 32 bits.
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

// Writes the track id once and then id, start and duration for each entry. The records must come
// to SegmentEntrySize bytes each, as buildList sizes the payload from that.
CommandMessage* CommandMessage::createSegmentList(std::uint16_t type, const sSegmentList& list)
{
    return buildList(
        type, list, SegmentTrackSize, SegmentEntrySize, [&](Writer& w) { w.put(list.track); },
        [](Writer& w, const sSegmentEntry& entry) {
            w.put(entry.id);
            w.put(entry.start);
            w.put(entry.duration);
        });
}

CommandMessage* CommandMessage::createColor(std::uint16_t type, const GlimUtils::sARGB& color)
{
    return build(type, ColorSize, [&](Writer& w) { w.putColor(color); });
}

// The layer byte goes in front of the colour, so the four colour bytes start at payload offset 1.
CommandMessage* CommandMessage::createLayerColor(std::uint16_t type, const sLayerColor& color)
{
    return build(type, LayerColorSize, [&](Writer& w) {
        w.put(color.layer);
        w.putColor(color.color);
    });
}

CommandMessage* CommandMessage::createSetEffect(const sIdList& list)
{
    return createIdList(SetEffect, list);
}

CommandMessage* CommandMessage::createSetEffectIndex(int pluginIndex)
{
    // The cast keeps the bit pattern, so -1 travels as 4294967295. The list only borrows the
    // address of this local, which is enough because createIdList copies the id before returning.
    const std::uint32_t index = std::uint32_t(pluginIndex);
    return createIdList(SetEffect, sIdList(&index, 1));
}

CommandMessage* CommandMessage::createSetLayerEffect(std::uint8_t layer, std::uint32_t pluginIndex)
{
    // One byte plus four gives the five bytes of SetLayerEffectSize; the index therefore starts at
    // offset 1.
    return build(SetLayerEffect, SetLayerEffectSize, [&](Writer& w) {
        w.put(layer);
        w.put(pluginIndex);
    });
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
    // Has no head, so the number of entries is not stored and readEditClips derives it from the
    // payload length.
    return buildList(EditClips, list, 0, ClipEditEntrySize, noHead, [](Writer& w, const sClipEditEntry& entry) {
        w.put(entry.clipId);
        w.put(entry.colour);
        w.put(entry.trimStart);
        w.put(entry.trimEnd);
    });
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
    return build(SetSegmentTiming, SetSegmentTimingSize, [&](Writer& w) {
        w.put(segmentId);
        w.put(start);
        w.put(duration);
    });
}

CommandMessage* CommandMessage::createTrackSelection(const sIdList& list)
{
    return createIdList(TrackSelection, list);
}

CommandMessage* CommandMessage::createEditTracks(const sTrackEditList& list)
{
    // Each record is a track id and a flag byte, packed, so records after the first are not
    // aligned to four bytes.
    return buildList(EditTracks, list, 0, TrackEditEntrySize, noHead, [](Writer& w, const sTrackEditEntry& entry) {
        w.put(entry.trackId);
        w.putFlag(entry.repeat);
    });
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
    // clipId is signed and is written with its bits unchanged; readArmRecording takes it back as
    // signed, so negative values survive.
    return build(ArmRecording, ArmRecordingSize, [&](Writer& w) {
        w.put(clipId);
        w.put(colour);
    });
}

CommandMessage* CommandMessage::createStartRecording()
{
    return createEmpty(StartRecording);
}

CommandMessage* CommandMessage::createStopRecording(bool keep, bool limit)
{
    // Both flags are single bytes of the same kind, so swapping them here or in readStopRecording
    // would go unnoticed by the length check.
    return build(StopRecording, StopRecordingSize, [&](Writer& w) {
        w.putFlag(keep);
        w.putFlag(limit);
    });
}

CommandMessage* CommandMessage::createSetSlider(const sSlider& slider)
{
    return build(SetSlider, SetSliderSize, [&](Writer& w) {
        w.put(slider.slider);
        w.put(slider.value);
    });
}

CommandMessage* CommandMessage::createSetLayerSlider(const sLayerSlider& slider)
{
    // The layer comes first, then the same slider and value pair as in createSetSlider.
    return build(SetLayerSlider, SetLayerSliderSize, [&](Writer& w) {
        w.put(slider.layer);
        w.put(slider.slider.slider);
        w.put(slider.slider.value);
    });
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
    return build(Touch, TouchSize, [&](Writer& w) { w.putTouch(touch); });
}

CommandMessage* CommandMessage::createLayerTouch(const sLayerTouch& touch)
{
    // The layer byte comes first and the rest is laid out as in createTouch, so both readers can
    // use getTouch.
    return build(LayerTouch, LayerTouchSize, [&](Writer& w) {
        w.put(touch.layer);
        w.putTouch(touch.touch);
    });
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
    return build(Seek, SeekSize, [&](Writer& w) { w.put(positionMs); });
}

CommandMessage* CommandMessage::createSetRepeat(bool repeat)
{
    return build(SetRepeat, SetRepeatSize, [&](Writer& w) { w.putFlag(repeat); });
}

CommandMessage* CommandMessage::createSetFx(const FxSettings& fx)
{
    // Eight floats make 8 * 4 = 32 bytes. All have the same width, so a change of order here that
    // readSetFx does not follow would mix up the values without any error.
    return build(SetFx, SetFxSize, [&](Writer& w) {
        w.put(fx.blur);
        w.put(fx.contrast);
        w.put(fx.brightness);
        w.put(fx.transform.translate.x);
        w.put(fx.transform.translate.y);
        w.put(fx.transform.scale.x);
        w.put(fx.transform.scale.y);
        w.put(fx.transform.rotate);
    });
}

CommandMessage* CommandMessage::createSetTimelineScale(float scale)
{
    return build(SetTimelineScale, SetTimelineScaleSize, [&](Writer& w) { w.put(scale); });
}

CommandMessage* CommandMessage::createSetRigInput(std::uint16_t universe, std::uint16_t port, std::uint8_t layers)
{
    // The widths come from the parameter types: two bytes for universe, two for port and one for
    // layers.
    return build(SetRigInput, SetRigInputSize, [&](Writer& w) {
        w.put(universe);
        w.put(port);
        w.put(layers);
    });
}

CommandMessage* CommandMessage::createSetOscPort(std::uint16_t port)
{
    return build(SetOscPort, SetOscPortSize, [&](Writer& w) { w.put(port); });
}

CommandMessage* CommandMessage::createSetOffscreenSize(std::int32_t width, std::int32_t height)
{
    return build(SetOffscreenSize, SetOffscreenSizeSize, [&](Writer& w) {
        w.put(width);
        w.put(height);
    });
}

// ---------------------------------------------------------------- readers

const unsigned char* CommandMessage::fixedPayload(std::uint16_t expected, std::uint32_t minLength) const
{
    if (!m_buffer || type() != expected || payloadLength() < minLength)
        return nullptr;
    return payload();
}

// Makes list a view of the payload without copying. It must not be used after the message is
// deleted or allocated again; toVector gives a copy that may be kept. Nothing here is to be freed
// through the list.
bool CommandMessage::readIdListOf(std::uint16_t expected, sIdList& list) const
{
    if (!m_buffer || type() != expected)
        return false;
    // Whole ids only: leftover bytes at the end are dropped by the division. An empty payload
    // succeeds with count 0 and null ids.
    list.count = payloadLength() / IdSize;
    list.ids = list.count ? payload() : nullptr;
    return true;
}

bool CommandMessage::readSegmentListOf(std::uint16_t expected, sSegmentList& list) const
{
    const unsigned char* p = fixedPayload(expected, SegmentTrackSize);
    if (!p)
        return false;
    // fixedPayload has made sure that the track id is present, so the subtraction cannot wrap. The
    // lambda below takes three 32-bit values per record, twelve bytes, which SegmentEntrySize has
    // to cover.
    const std::uint32_t count = (payloadLength() - SegmentTrackSize) / SegmentEntrySize;
    Reader r(p);
    // Held in a local until the records are in, so a failed allocation leaves the whole list as it
    // was, track included.
    const std::uint32_t track = r.get<std::uint32_t>();
    if (!readRecords(r, count, list, [](Reader& in, sSegmentEntry& entry) {
            entry.id = in.get<std::uint32_t>();
            entry.start = in.get<std::uint32_t>();
            entry.duration = in.get<std::uint32_t>();
        }))
        return false;
    list.track = track;
    return true;
}

bool CommandMessage::readColorOf(std::uint16_t expected, GlimUtils::sARGB& color) const
{
    return readFrom(fixedPayload(expected, ColorSize), [&](Reader& r) { color = r.getColor(); });
}

bool CommandMessage::readLayerColorOf(std::uint16_t expected, sLayerColor& color) const
{
    return readFrom(fixedPayload(expected, LayerColorSize), [&](Reader& r) {
        color.layer = r.get<std::uint8_t>();
        color.color = r.getColor();
    });
}

// For callers that handle every id-list type alike; the caller can tell from type() which command
// it was. readSegmentList, readColor and readLayerColor do the same for their groups.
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
    return readFrom(fixedPayload(SetLayerEffect, SetLayerEffectSize), [&](Reader& r) {
        layer = r.get<std::uint8_t>();
        pluginIndex = r.get<std::uint32_t>();
    });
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
    Reader r(payload());
    // The record count comes from the length, and a partial record at the end is dropped. An empty
    // payload is a successful read of an empty list. The caller frees the entries with clear().
    return readRecords(r, payloadLength() / ClipEditEntrySize, list, [](Reader& in, sClipEditEntry& entry) {
        entry.clipId = in.get<std::uint32_t>();
        entry.colour = in.get<std::uint32_t>();
        entry.trimStart = in.get<std::uint32_t>();
        entry.trimEnd = in.get<std::uint32_t>();
    });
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
    // Start and duration have the same type, so only their order tells them apart; it follows
    // createSetSegmentTiming.
    return readFrom(fixedPayload(SetSegmentTiming, SetSegmentTimingSize), [&](Reader& r) {
        segmentId = r.get<std::uint32_t>();
        start = r.get<std::uint32_t>();
        duration = r.get<std::uint32_t>();
    });
}

bool CommandMessage::readTrackSelection(sIdList& list) const
{
    return readIdListOf(TrackSelection, list);
}

bool CommandMessage::readEditTracks(sTrackEditList& list) const
{
    if (!m_buffer || type() != EditTracks)
        return false;
    Reader r(payload());
    // Five bytes are read per record, four for the id and one for the flag. The entries array
    // belongs to the caller's list afterwards.
    return readRecords(r, payloadLength() / TrackEditEntrySize, list, [](Reader& in, sTrackEditEntry& entry) {
        entry.trackId = in.get<std::uint32_t>();
        entry.repeat = in.getFlag();
    });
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
    return readFrom(fixedPayload(ArmRecording, ArmRecordingSize), [&](Reader& r) {
        clipId = r.get<std::int32_t>();
        colour = r.get<std::uint32_t>();
    });
}

bool CommandMessage::readStopRecording(bool& keep, bool& limit) const
{
    return readFrom(fixedPayload(StopRecording, StopRecordingSize), [&](Reader& r) {
        keep = r.getFlag();
        limit = r.getFlag();
    });
}

bool CommandMessage::readSetSlider(sSlider& slider) const
{
    // The slider number is passed on as stored, without a range check, and so is the value.
    return readFrom(fixedPayload(SetSlider, SetSliderSize), [&](Reader& r) {
        slider.slider = r.get<std::uint8_t>();
        slider.value = r.get<float>();
    });
}

bool CommandMessage::readSetLayerSlider(sLayerSlider& slider) const
{
    return readFrom(fixedPayload(SetLayerSlider, SetLayerSliderSize), [&](Reader& r) {
        slider.layer = r.get<std::uint8_t>();
        slider.slider.slider = r.get<std::uint8_t>();
        slider.slider.value = r.get<float>();
    });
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
    return readFrom(fixedPayload(Touch, TouchSize), [&](Reader& r) { touch = r.getTouch(); });
}

bool CommandMessage::readLayerTouch(sLayerTouch& touch) const
{
    return readFrom(fixedPayload(LayerTouch, LayerTouchSize), [&](Reader& r) {
        touch.layer = r.get<std::uint8_t>();
        touch.touch = r.getTouch();
    });
}

bool CommandMessage::readSeek(std::uint32_t& positionMs) const
{
    return readFrom(fixedPayload(Seek, SeekSize), [&](Reader& r) { positionMs = r.get<std::uint32_t>(); });
}

bool CommandMessage::readSetRepeat(bool& repeat) const
{
    return readFrom(fixedPayload(SetRepeat, SetRepeatSize), [&](Reader& r) { repeat = r.getFlag(); });
}

bool CommandMessage::readSetFx(FxSettings& fx) const
{
    // The order mirrors createSetFx field by field. The length is checked once for all 32 bytes,
    // so fx is either filled completely or not touched.
    return readFrom(fixedPayload(SetFx, SetFxSize), [&](Reader& r) {
        fx.blur = r.get<float>();
        fx.contrast = r.get<float>();
        fx.brightness = r.get<float>();
        fx.transform.translate.x = r.get<float>();
        fx.transform.translate.y = r.get<float>();
        fx.transform.scale.x = r.get<float>();
        fx.transform.scale.y = r.get<float>();
        fx.transform.rotate = r.get<float>();
    });
}

bool CommandMessage::readSetTimelineScale(float& scale) const
{
    return readFrom(fixedPayload(SetTimelineScale, SetTimelineScaleSize),
                    [&](Reader& r) { scale = r.get<float>(); });
}

bool CommandMessage::readSetRigInput(std::uint16_t& universe, std::uint16_t& port, std::uint8_t& layers) const
{
    return readFrom(fixedPayload(SetRigInput, SetRigInputSize), [&](Reader& r) {
        universe = r.get<std::uint16_t>();
        port = r.get<std::uint16_t>();
        layers = r.get<std::uint8_t>();
    });
}

bool CommandMessage::readSetOscPort(std::uint16_t& port) const
{
    return readFrom(fixedPayload(SetOscPort, SetOscPortSize), [&](Reader& r) { port = r.get<std::uint16_t>(); });
}

bool CommandMessage::readSetOffscreenSize(std::int32_t& width, std::int32_t& height) const
{
    // Read as signed, like the builder's parameters, so zero or negative sizes arrive as they were
    // sent.
    return readFrom(fixedPayload(SetOffscreenSize, SetOffscreenSizeSize), [&](Reader& r) {
        width = r.get<std::int32_t>();
        height = r.get<std::int32_t>();
    });
}

// ---------------------------------------------------------------- drag and drop

QMimeData* commandToMimeData(CommandMessage* message)
{
    // Takes over the message and deletes it, so the caller must not use it afterwards. The
    // returned QMimeData belongs to the caller.
    if (!message)
        return nullptr;
    QByteArray bytes;
    // This QByteArray constructor makes a deep copy, which is why the message can be deleted
    // straight after. A message without a buffer gives empty bytes, which commandFromMimeData
    // turns into null.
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
    // Drags from elsewhere normally lack this format and give null. The caller keeps data and owns
    // the message returned.
    if (!data || !data->hasFormat(format))
        return nullptr;
    const QByteArray bytes = data->data(format);
    // fromBytes compares the stored length with the number of bytes received, so a truncated or
    // extended drop is refused. It copies what it keeps, so the local array may go out of scope.
    return CommandMessage::fromBytes(bytes.constData(), std::uint32_t(bytes.size()));
}
