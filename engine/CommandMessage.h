#pragma once

#include "FxSettings.h"
#include "GlimUtils.h"

#include <cstdint>
#include <vector>

class QMimeData;

// One self-contained command: a heap buffer holding the total length (u32),
// the command type (u16) and a packed little-endian payload.  Senders build a
// message through one of the static builders and hand it to the
// CommandProcessor, which takes it over; drag and drop carries the same bytes.
//
// The payload starts at offset 6, so nothing inside it is aligned: every
// multi-byte field is copied out byte-wise, never read through a cast pointer.
class CommandMessage
{
public:
    enum EnumCommandType : std::uint16_t
    {
        SetEffect = 1,
        SetLayerEffect = 2,
        ClipSelection = 3,
        DeleteClips = 4,
        EditClips = 5,
        AddClipSegments = 6,
        AddEffectSegments = 7,
        SegmentSelection = 8,
        DeleteSegments = 9,
        MoveSegments = 10,
        SetSegmentTiming = 11,
        TrackSelection = 12,
        EditTracks = 13,
        ReorderTracks = 14,
        DeleteTracks = 15,
        ArmRecording = 16,
        StartRecording = 17,
        StopRecording = 18,
        SetSlider = 19,
        SetLayerSlider = 20,
        SetStartColor = 21,
        SetLayerStartColor = 22,
        SetEndColor = 23,
        SetLayerEndColor = 24,
        Touch = 25,
        LayerTouch = 26,
        Play = 27,
        Pause = 28,
        Seek = 29,
        SetRepeat = 30,
        SetFx = 31,
        SetTimelineScale = 32,
        SetRigInput = 33,
        SetOscPort = 34,
        SetOffscreenSize = 35
    };

    // Length field (4) and type field (2) in front of every payload.
    static constexpr std::uint32_t HeaderSize = 6;
    static constexpr std::uint32_t IdSize = 4;
    static constexpr std::uint32_t SegmentEntrySize = 12;
    static constexpr std::uint32_t TrackEditEntrySize = 5;
    static constexpr std::uint32_t ClipEditEntrySize = 16;
    static constexpr std::uint32_t TouchSize = 10;

    // A list of u32 identifiers.  For building it may point at any array of
    // ids; the list readers return it as a view into the message's own
    // payload (valid while the message lives, null when the list is empty).
    // The view is unaligned: take the ids through id() or toVector().
    struct sIdList
    {
        sIdList() = default;
        sIdList(const std::uint32_t* first, std::uint32_t n) : ids(first), count(n) {}

        std::uint32_t id(std::uint32_t index) const;
        std::vector<std::uint32_t> toVector() const;

        const void* ids = nullptr;
        std::uint32_t count = 0;
    };

    struct sSegmentEntry
    {
        std::uint32_t id = 0; // clip id, plug-in index or segment id, by type
        std::uint32_t start = 0;
        std::uint32_t duration = 0;
    };

    // The entries array that a reader fills is allocated by the reader and
    // freed by clear(); for building, entries may point at any array.
    struct sSegmentList
    {
        void clear();

        std::uint32_t track = 0;
        sSegmentEntry* entries = nullptr;
        std::uint32_t count = 0;
    };

    struct sTrackEditEntry
    {
        std::uint32_t trackId = 0;
        bool repeat = false;
    };

    struct sTrackEditList
    {
        void clear();

        sTrackEditEntry* entries = nullptr;
        std::uint32_t count = 0;
    };

    struct sClipEditEntry
    {
        std::uint32_t clipId = 0;
        std::uint32_t colour = 0;
        std::uint32_t trimStart = 0;
        std::uint32_t trimEnd = 0;
    };

    struct sClipEditList
    {
        void clear();

        sClipEditEntry* entries = nullptr;
        std::uint32_t count = 0;
    };

    struct sSlider
    {
        std::uint8_t slider = 0;
        float value = 0.0f;
    };

    struct sLayerSlider
    {
        std::uint8_t layer = 0;
        sSlider slider;
    };

    struct sLayerColor
    {
        std::uint8_t layer = 0;
        GlimUtils::sARGB color;
    };

    struct sLayerTouch
    {
        std::uint8_t layer = 0;
        GlimUtils::sTouch touch;
    };

    CommandMessage() = default;
    virtual ~CommandMessage();

    CommandMessage(const CommandMessage&) = delete;
    CommandMessage& operator=(const CommandMessage&) = delete;

    // Replaces the buffer by one of payloadLength + 6 bytes with the length
    // and the type written; the payload is left to the caller.  Null when the
    // buffer cannot be had.
    unsigned char* allocate(std::uint16_t type, std::uint32_t payloadLength);
    void release();

    // 0 when there is no buffer.
    std::uint16_t type() const;
    std::uint32_t size() const;
    // The whole buffer, header included; null when there is none.
    const unsigned char* data() const { return m_buffer; }

    // A copy of exactly the given bytes, or null when they are not a whole
    // message (shorter than the header, or a length field that disagrees).
    static CommandMessage* fromBytes(const void* bytes, std::uint32_t length);

    // --- builders: each returns a new message owned by the caller, or null.
    static CommandMessage* createEmpty(std::uint16_t type);
    static CommandMessage* createIdList(std::uint16_t type, const sIdList& list);
    // Only for the selections and DeleteSegments (3, 8, 9, 12), which their
    // senders collect into a vector.
    static CommandMessage* createFromIds(std::uint16_t type, const std::vector<std::uint32_t>& ids);
    static CommandMessage* createSegmentList(std::uint16_t type, const sSegmentList& list);
    static CommandMessage* createColor(std::uint16_t type, const GlimUtils::sARGB& color);
    static CommandMessage* createLayerColor(std::uint16_t type, const sLayerColor& color);

    static CommandMessage* createSetEffect(const sIdList& list);
    static CommandMessage* createSetEffectIndex(int pluginIndex);
    static CommandMessage* createSetLayerEffect(std::uint8_t layer, std::uint32_t pluginIndex);
    static CommandMessage* createClipSelection(const sIdList& list);
    static CommandMessage* createDeleteClips(const sIdList& list);
    static CommandMessage* createEditClips(const sClipEditList& list);
    static CommandMessage* createAddClipSegments(const sSegmentList& list);
    static CommandMessage* createAddEffectSegments(const sSegmentList& list);
    static CommandMessage* createSegmentSelection(const sIdList& list);
    static CommandMessage* createDeleteSegments(const sIdList& list);
    static CommandMessage* createMoveSegments(const sSegmentList& list);
    static CommandMessage* createSetSegmentTiming(std::uint32_t segmentId, std::uint32_t start,
                                                  std::uint32_t duration);
    static CommandMessage* createTrackSelection(const sIdList& list);
    static CommandMessage* createEditTracks(const sTrackEditList& list);
    static CommandMessage* createReorderTracks(const sIdList& list);
    static CommandMessage* createDeleteTracks(const sIdList& list);
    static CommandMessage* createArmRecording(std::int32_t clipId, std::uint32_t colour);
    static CommandMessage* createStartRecording();
    static CommandMessage* createStopRecording(bool keep, bool limit);
    static CommandMessage* createSetSlider(const sSlider& slider);
    static CommandMessage* createSetLayerSlider(const sLayerSlider& slider);
    static CommandMessage* createSetStartColor(const GlimUtils::sARGB& color);
    static CommandMessage* createSetLayerStartColor(const sLayerColor& color);
    static CommandMessage* createSetEndColor(const GlimUtils::sARGB& color);
    static CommandMessage* createSetLayerEndColor(const sLayerColor& color);
    static CommandMessage* createTouch(const GlimUtils::sTouch& touch);
    static CommandMessage* createLayerTouch(const sLayerTouch& touch);
    static CommandMessage* createPlay();
    static CommandMessage* createPause();
    static CommandMessage* createSeek(std::uint32_t positionMs);
    static CommandMessage* createSetRepeat(bool repeat);
    static CommandMessage* createSetFx(const FxSettings& fx);
    static CommandMessage* createSetTimelineScale(float scale);
    static CommandMessage* createSetRigInput(std::uint16_t universe, std::uint16_t port, std::uint8_t layers);
    static CommandMessage* createSetOscPort(std::uint16_t port);
    static CommandMessage* createSetOffscreenSize(std::int32_t width, std::int32_t height);

    // --- readers: true and the out-values filled, or false and nothing
    // touched when the type differs or the payload is too short.
    bool readIdList(sIdList& list) const;
    bool readSegmentList(sSegmentList& list) const;
    bool readColor(GlimUtils::sARGB& color) const;           // 21 and 23
    bool readLayerColor(sLayerColor& color) const;           // 22 and 24

    bool readSetEffect(sIdList& list) const;
    bool readSetLayerEffect(std::uint8_t& layer, std::uint32_t& pluginIndex) const;
    bool readClipSelection(sIdList& list) const;
    bool readDeleteClips(sIdList& list) const;
    bool readEditClips(sClipEditList& list) const;
    bool readAddClipSegments(sSegmentList& list) const;
    bool readAddEffectSegments(sSegmentList& list) const;
    bool readSegmentSelection(sIdList& list) const;
    bool readDeleteSegments(sIdList& list) const;
    bool readMoveSegments(sSegmentList& list) const;
    bool readSetSegmentTiming(std::uint32_t& segmentId, std::uint32_t& start, std::uint32_t& duration) const;
    bool readTrackSelection(sIdList& list) const;
    bool readEditTracks(sTrackEditList& list) const;
    bool readReorderTracks(sIdList& list) const;
    bool readDeleteTracks(sIdList& list) const;
    bool readArmRecording(std::int32_t& clipId, std::uint32_t& colour) const;
    bool readStopRecording(bool& keep, bool& limit) const;
    bool readSetSlider(sSlider& slider) const;
    bool readSetLayerSlider(sLayerSlider& slider) const;
    bool readSetStartColor(GlimUtils::sARGB& color) const;
    bool readSetLayerStartColor(sLayerColor& color) const;
    bool readSetEndColor(GlimUtils::sARGB& color) const;
    bool readSetLayerEndColor(sLayerColor& color) const;
    bool readTouch(GlimUtils::sTouch& touch) const;
    bool readLayerTouch(sLayerTouch& touch) const;
    bool readSeek(std::uint32_t& positionMs) const;
    bool readSetRepeat(bool& repeat) const;
    bool readSetFx(FxSettings& fx) const;
    bool readSetTimelineScale(float& scale) const;
    bool readSetRigInput(std::uint16_t& universe, std::uint16_t& port, std::uint8_t& layers) const;
    bool readSetOscPort(std::uint16_t& port) const;
    bool readSetOffscreenSize(std::int32_t& width, std::int32_t& height) const;

private:
    static bool fillIds(const std::vector<std::uint32_t>& ids, unsigned char* payload, std::uint32_t count);

    static bool isIdListType(std::uint16_t type);
    static bool isSegmentListType(std::uint16_t type);

    std::uint32_t payloadLength() const;
    const unsigned char* payload() const;
    // The payload when the type matches and it holds at least minLength
    // bytes, else null.
    const unsigned char* fixedPayload(std::uint16_t type, std::uint32_t minLength) const;
    bool readIdListOf(std::uint16_t type, sIdList& list) const;
    bool readSegmentListOf(std::uint16_t type, sSegmentList& list) const;
    bool readColorOf(std::uint16_t type, GlimUtils::sARGB& color) const;
    bool readLayerColorOf(std::uint16_t type, sLayerColor& color) const;

    unsigned char* m_buffer = nullptr;
};

// Drag and drop between the program's own panels carries a whole message.
// The message is consumed; the mime data belongs to the drag.  Null for null.
QMimeData* commandToMimeData(CommandMessage* message);
// A new message owned by the caller, or null when the data holds none.
CommandMessage* commandFromMimeData(const QMimeData* data);
