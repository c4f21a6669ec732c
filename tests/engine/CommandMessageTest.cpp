/*
 * Tests how CommandMessage writes its commands as bytes and reads them back. A message is a
 * six-byte header, holding the total length as u32 and the type as u16, both little-endian,
 * followed by a payload packed without gaps. The round-trip tests build a message, pass it through
 * viaBytes() and read the result, while the byte tests compare against vectors put together by
 * hand. The reader tests use raw() to pair a type with payloads that are short, long or of another
 * layout. The last tests carry messages through QMimeData.
 */
#include "CommandMessage.h"

#include <gtest/gtest.h>

#include <QMimeData>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Msg = std::unique_ptr<CommandMessage>;
using Bytes = std::vector<unsigned char>;

// Has to equal the format name that commandToMimeData() stores under, since the tests look the
// data up by it.
const char* const MimeFormat = "9700A017-EC3B-4f2a-AB5C-9CEE97C02D3F";

// Copies the whole message, header included. A message without a buffer has null data() and gives
// an empty vector.
Bytes bytesOf(const CommandMessage& m)
{
    return m.data() ? Bytes(m.data(), m.data() + m.size()) : Bytes();
}

// Sends a freshly built message through its byte form, as drag and drop does.
Msg viaBytes(CommandMessage* built)
{
    // Takes ownership of the built message. Both it and the byte vector are gone once this
    // function returns, so the later reads in the tests work only if fromBytes() made its own
    // copy. A refused message comes back as null.
    Msg original(built);
    if (!original)
        return nullptr;
    const Bytes bytes = bytesOf(*original);
    return Msg(CommandMessage::fromBytes(bytes.data(), std::uint32_t(bytes.size())));
}

// A message with the given type and raw payload bytes.
Msg raw(std::uint16_t type, const Bytes& payload)
{
    Msg m(new CommandMessage());
    // allocate() is given the payload size without the header: 4 payload bytes make a 10-byte
    // message.
    unsigned char* buffer = m->allocate(type, std::uint32_t(payload.size()));
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (!payload.empty())
        std::memcpy(buffer + CommandMessage::HeaderSize, payload.data(), payload.size());
    return m;
}

// Shifting puts the lowest byte first whatever the host's byte order: 0x0A0B0C0D is appended as 0D
// 0C 0B 0A.
void le32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// memcpy takes over the float's bit pattern without breaking aliasing rules: 1.0f is 0x3F800000
// and is appended as 00 00 80 3F.
void leFloat(Bytes& b, float f)
{
    std::uint32_t v;
    std::memcpy(&v, &f, 4);
    le32(b, v);
}

// The total counts the six header bytes too, so a bare command has a total of 6. It is written as
// given and not checked, which lets tests state a false length.
Bytes header(std::uint32_t total, std::uint16_t type)
{
    Bytes b;
    le32(b, total);
    b.push_back(std::uint8_t(type));
    b.push_back(std::uint8_t(type >> 8));
    return b;
}

// Builds an edit-list message over `entries`, sends it through its byte form
// and reads it back into `out`.
template <typename List, typename Entry, std::size_t N>
void editListRoundTrip(CommandMessage* (*create)(const List&), bool (CommandMessage::*read)(List&) const,
                       Entry (&entries)[N], std::uint32_t payloadSize, List& out)
{
    List in;
    // The list only points at the caller's array, so it is not cleared here.
    in.entries = entries;
    in.count = N;
    // The message is destroyed when this helper returns, yet callers go on to read out.entries.
    // The records must therefore be a copy of their own and not point into the message, unlike the
    // ids of an sIdList.
    Msg m = viaBytes(create(in));
    ASSERT_TRUE(m);
    // The expected size leaves out the header: two 16-byte clip records make 32, three 5-byte
    // track records make 15.
    EXPECT_EQ(m->size() - CommandMessage::HeaderSize, payloadSize);
    ASSERT_TRUE(((*m).*read)(out));
    ASSERT_EQ(out.count, std::uint32_t(N));
}

GlimUtils::sARGB argb(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return GlimUtils::sARGB(a, r, g, b);
}

} // namespace

// ---------------------------------------------------------------- round trips

TEST(CommandMessageRoundTrip, FixedLayoutsSurviveTheirByteForm)
{
    using CM = CommandMessage;
    {
        Msg m = viaBytes(CM::createSetLayerEffect(3, 0x01020304u));
        // Here and below the outputs start with values other than the expected ones, so a reader
        // that returns true without storing anything is caught.
        std::uint8_t layer = 0;
        std::uint32_t index = 0;
        // The null check comes first because viaBytes() returns null when the bytes are refused.
        ASSERT_TRUE(m && m->readSetLayerEffect(layer, index));
        EXPECT_EQ(m->type(), CM::SetLayerEffect);
        EXPECT_EQ(layer, 3);
        EXPECT_EQ(index, 0x01020304u);
    }
    {
        // The duration lies just below the 32-bit limit, so a signed or narrower step on the way
        // would change it.
        Msg m = viaBytes(CM::createSetSegmentTiming(7, 1500, 0xFFFFFFF0u));
        std::uint32_t id = 0, start = 0, duration = 0;
        ASSERT_TRUE(m && m->readSetSegmentTiming(id, start, duration));
        EXPECT_EQ(id, 7u);
        EXPECT_EQ(start, 1500u);
        EXPECT_EQ(duration, 0xFFFFFFF0u);
    }
    {
        Msg m = viaBytes(CM::createArmRecording(-1, 0xFF112233u));
        std::int32_t clip = 0;
        std::uint32_t colour = 0;
        ASSERT_TRUE(m && m->readArmRecording(clip, colour));
        EXPECT_EQ(clip, -1);
        EXPECT_EQ(colour, 0xFF112233u);
    }
    for (bool keep : {false, true})
        for (bool limit : {false, true}) {
            Msg m = viaBytes(CM::createStopRecording(keep, limit));
            // Each output starts as the opposite of what is expected, so all four combinations
            // prove that both flags are really stored.
            bool k = !keep, l = !limit;
            ASSERT_TRUE(m && m->readStopRecording(k, l));
            EXPECT_EQ(k, keep);
            EXPECT_EQ(l, limit);
        }
    {
        CM::sSlider in;
        in.slider = SliderFriction;
        in.value = 0.625f;
        Msg m = viaBytes(CM::createSetSlider(in));
        CM::sSlider out;
        ASSERT_TRUE(m && m->readSetSlider(out));
        EXPECT_EQ(out.slider, SliderFriction);
        EXPECT_FLOAT_EQ(out.value, 0.625f);
    }
    {
        CM::sLayerSlider in;
        in.layer = 2;
        in.slider.slider = SliderRate;
        in.slider.value = 0.25f;
        Msg m = viaBytes(CM::createSetLayerSlider(in));
        CM::sLayerSlider out;
        ASSERT_TRUE(m && m->readSetLayerSlider(out));
        EXPECT_EQ(out.layer, 2);
        EXPECT_EQ(out.slider.slider, SliderRate);
        EXPECT_FLOAT_EQ(out.slider.value, 0.25f);
    }
    {
        Msg start = viaBytes(CM::createSetStartColor(argb(1, 2, 3, 4)));
        Msg end = viaBytes(CM::createSetEndColor(argb(5, 6, 7, 8)));
        GlimUtils::sARGB c;
        ASSERT_TRUE(start && start->readSetStartColor(c));
        EXPECT_EQ(c, argb(1, 2, 3, 4));
        ASSERT_TRUE(end && end->readSetEndColor(c));
        EXPECT_EQ(c, argb(5, 6, 7, 8));
    }
    {
        CM::sLayerColor in;
        in.layer = 3;
        in.color = argb(9, 10, 11, 12);
        Msg start = viaBytes(CM::createSetLayerStartColor(in));
        // The start message has already been built from its own copy of the colour, so the same
        // struct can be reused for the end message.
        in.color = argb(13, 14, 15, 16);
        Msg end = viaBytes(CM::createSetLayerEndColor(in));
        CM::sLayerColor out;
        ASSERT_TRUE(start && start->readSetLayerStartColor(out));
        EXPECT_EQ(out.layer, 3);
        EXPECT_EQ(out.color, argb(9, 10, 11, 12));
        ASSERT_TRUE(end && end->readSetLayerEndColor(out));
        EXPECT_EQ(out.color, argb(13, 14, 15, 16));
    }
    {
        Msg m = viaBytes(CM::createTouch(GlimUtils::sTouch(4, GlimUtils::sTouch::Released, -0.5f, 0.75f)));
        GlimUtils::sTouch t;
        ASSERT_TRUE(m && m->readTouch(t));
        EXPECT_EQ(t.id, 4);
        EXPECT_EQ(t.state, GlimUtils::sTouch::Released);
        EXPECT_FLOAT_EQ(t.x, -0.5f);
        EXPECT_FLOAT_EQ(t.y, 0.75f);
    }
    {
        CM::sLayerTouch in;
        in.layer = 1;
        // An id of 200 does not fit a signed byte, where it would turn into -56.
        in.touch = GlimUtils::sTouch(200, GlimUtils::sTouch::Moved, 1.5f, -1.25f);
        Msg m = viaBytes(CM::createLayerTouch(in));
        CM::sLayerTouch out;
        ASSERT_TRUE(m && m->readLayerTouch(out));
        EXPECT_EQ(out.layer, 1);
        EXPECT_EQ(out.touch.id, 200);
        EXPECT_EQ(out.touch.state, GlimUtils::sTouch::Moved);
        EXPECT_FLOAT_EQ(out.touch.x, 1.5f);
        EXPECT_FLOAT_EQ(out.touch.y, -1.25f);
    }
    {
        Msg m = viaBytes(CM::createSeek(123456));
        std::uint32_t ms = 0;
        ASSERT_TRUE(m && m->readSeek(ms));
        EXPECT_EQ(ms, 123456u);
    }
    for (bool flag : {false, true}) {
        Msg m = viaBytes(CM::createSetRepeat(flag));
        bool out = !flag;
        ASSERT_TRUE(m && m->readSetRepeat(out));
        EXPECT_EQ(out, flag);
    }
    {
        // Eight different values fill the eight floats, so two swapped fields would fail the
        // comparison. Exact equality is fine here because the floats are carried as bits and not
        // recalculated.
        FxSettings in;
        in.blur = 0.1f;
        in.contrast = 0.2f;
        in.brightness = 0.3f;
        in.transform.translate = GlimUtils::sPoint(0.4f, 0.5f);
        in.transform.scale = GlimUtils::sPoint(0.6f, 0.7f);
        in.transform.rotate = 0.8f;
        Msg m = viaBytes(CM::createSetFx(in));
        FxSettings out;
        ASSERT_TRUE(m && m->readSetFx(out));
        EXPECT_TRUE(out == in);
    }
    {
        Msg m = viaBytes(CM::createSetTimelineScale(0.375f));
        float scale = 0;
        ASSERT_TRUE(m && m->readSetTimelineScale(scale));
        EXPECT_FLOAT_EQ(scale, 0.375f);
    }
    {
        // 63999 is above 32767, so the universe has to stay unsigned throughout.
        Msg m = viaBytes(CM::createSetRigInput(63999, 5568, 4));
        std::uint16_t universe = 0, port = 0;
        std::uint8_t layers = 0;
        ASSERT_TRUE(m && m->readSetRigInput(universe, port, layers));
        EXPECT_EQ(universe, 63999);
        EXPECT_EQ(port, 5568);
        EXPECT_EQ(layers, 4);
    }
    {
        Msg m = viaBytes(CM::createSetOscPort(9000));
        std::uint16_t port = 0;
        ASSERT_TRUE(m && m->readSetOscPort(port));
        EXPECT_EQ(port, 9000);
    }
    {
        Msg m = viaBytes(CM::createSetOffscreenSize(-2, 768));
        std::int32_t w = 0, h = 0;
        ASSERT_TRUE(m && m->readSetOffscreenSize(w, h));
        EXPECT_EQ(w, -2);
        EXPECT_EQ(h, 768);
    }
    // These commands have no payload, so the whole message is the six-byte header and there is no
    // reader to call.
    for (auto build : {&CM::createStartRecording, &CM::createPlay, &CM::createPause}) {
        Msg m = viaBytes(build());
        ASSERT_TRUE(m);
        EXPECT_EQ(m->size(), CM::HeaderSize);
    }
    EXPECT_EQ(Msg(CM::createStartRecording())->type(), CM::StartRecording);
    EXPECT_EQ(Msg(CM::createPlay())->type(), CM::Play);
    EXPECT_EQ(Msg(CM::createPause())->type(), CM::Pause);
}

TEST(CommandMessageRoundTrip, IdListsSurviveTheirByteFormForEveryListType)
{
    using CM = CommandMessage;
    using Builder = CommandMessage* (*)(const CM::sIdList&);
    using ReaderFn = bool (CM::*)(CM::sIdList&) const;
    // Ties each list type to its builder and reader. The builders are static functions and so
    // plain pointers, while the readers are member pointers that need a message to be called on.
    struct Case
    {
        CM::EnumCommandType type;
        Builder build;
        ReaderFn read;
    };
    const Case cases[] = {
        {CM::SetEffect, &CM::createSetEffect, &CM::readSetEffect},
        {CM::ClipSelection, &CM::createClipSelection, &CM::readClipSelection},
        {CM::DeleteClips, &CM::createDeleteClips, &CM::readDeleteClips},
        {CM::SegmentSelection, &CM::createSegmentSelection, &CM::readSegmentSelection},
        {CM::DeleteSegments, &CM::createDeleteSegments, &CM::readDeleteSegments},
        {CM::TrackSelection, &CM::createTrackSelection, &CM::readTrackSelection},
        {CM::ReorderTracks, &CM::createReorderTracks, &CM::readReorderTracks},
        {CM::DeleteTracks, &CM::createDeleteTracks, &CM::readDeleteTracks},
    };
    // Zero and 0xFFFFFFFF are included to show that neither is taken as an end mark or an invalid
    // id; the count alone sets the length.
    const std::uint32_t ids[] = {0xDEADBEEFu, 0, 42, 0xFFFFFFFFu};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The message has to stay alive while list is in use, because the list's ids point into
        // its buffer.
        Msg m = viaBytes(c.build(CM::sIdList(ids, 4)));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->type(), c.type);
        // Four ids of 4 bytes follow the header, 22 bytes in all.
        EXPECT_EQ(m->size(), CM::HeaderSize + 16);
        CM::sIdList list;
        ASSERT_TRUE(((*m).*c.read)(list));
        EXPECT_EQ(list.toVector(), std::vector<std::uint32_t>(ids, ids + 4));
        EXPECT_EQ(list.id(3), 0xFFFFFFFFu);
        CM::sIdList generic;
        ASSERT_TRUE(m->readIdList(generic));
        EXPECT_EQ(generic.count, 4u);

        Msg empty = viaBytes(c.build(CM::sIdList()));
        ASSERT_TRUE(empty);
        // Starts with a leftover pointer and count so the read has to replace both. A reader that
        // merely returned true would leave 9 here, which is also more than the array holds.
        CM::sIdList none(ids, 9);
        ASSERT_TRUE(((*empty).*c.read)(none));
        EXPECT_EQ(none.count, 0u);
        EXPECT_EQ(none.ids, nullptr);
    }

    // A single index is sent as a list of one id, so -1 comes back as 0xFFFFFFFF through the
    // ordinary list reader.
    Msg one = viaBytes(CM::createSetEffectIndex(-1));
    CM::sIdList list;
    ASSERT_TRUE(one && one->readSetEffect(list));
    EXPECT_EQ(list.toVector(), std::vector<std::uint32_t>{0xFFFFFFFFu});
}

TEST(CommandMessageRoundTrip, RecordListsSurviveTheirByteForm)
{
    using CM = CommandMessage;
    const CM::sSegmentEntry segments[] = {{5, 1000, 2000}, {0xFFFFFFFFu, 0, 1}};
    using Builder = CommandMessage* (*)(const CM::sSegmentList&);
    using ReaderFn = bool (CM::*)(CM::sSegmentList&) const;
    const std::pair<Builder, ReaderFn> segmentTypes[] = {
        {&CM::createAddClipSegments, &CM::readAddClipSegments},
        {&CM::createAddEffectSegments, &CM::readAddEffectSegments},
        {&CM::createMoveSegments, &CM::readMoveSegments},
    };
    for (const auto& t : segmentTypes) {
        CM::sSegmentList in;
        in.track = 0xFFFFFFFFu;
        // The cast is needed because the list's pointer is not const, as readers fill the same
        // struct. The array itself is const, so the builders may only read through it.
        in.entries = const_cast<CM::sSegmentEntry*>(segments);
        in.count = 2;
        Msg m = viaBytes(t.first(in));
        ASSERT_TRUE(m);
        // The payload is a 4-byte track followed by two 12-byte records of id, start and duration.
        EXPECT_EQ(m->size(), CM::HeaderSize + 4 + 24);
        CM::sSegmentList out;
        ASSERT_TRUE(((*m).*t.second)(out));
        EXPECT_EQ(out.track, 0xFFFFFFFFu);
        ASSERT_EQ(out.count, 2u);
        EXPECT_EQ(out.entries[0].id, 5u);
        EXPECT_EQ(out.entries[0].start, 1000u);
        EXPECT_EQ(out.entries[0].duration, 2000u);
        EXPECT_EQ(out.entries[1].id, 0xFFFFFFFFu);
        EXPECT_EQ(out.entries[1].duration, 1u);
        // Drops the records the reader supplied; afterwards the pointer is null and the entries
        // can no longer be used.
        out.clear();
        EXPECT_EQ(out.entries, nullptr);
    }

    CM::sClipEditEntry clips[] = {{0xFFFFFFFFu, 0xFF00FF00u, 10, 20}, {7, 0, 0, 900}};
    CM::sClipEditList clipsOut;
    // A fatal assertion inside the helper leaves only the helper. Without this wrapper the test
    // would carry on and index entries that were never read.
    ASSERT_NO_FATAL_FAILURE(editListRoundTrip(&CM::createEditClips, &CM::readEditClips, clips, 32u, clipsOut));
    EXPECT_EQ(clipsOut.entries[0].clipId, 0xFFFFFFFFu);
    EXPECT_EQ(clipsOut.entries[0].colour, 0xFF00FF00u);
    EXPECT_EQ(clipsOut.entries[0].trimStart, 10u);
    EXPECT_EQ(clipsOut.entries[0].trimEnd, 20u);
    EXPECT_EQ(clipsOut.entries[1].clipId, 7u);
    EXPECT_EQ(clipsOut.entries[1].trimEnd, 900u);
    clipsOut.clear();

    // Each record is a 4-byte id and one flag byte, which gives the 15 bytes expected below.
    CM::sTrackEditEntry tracks[] = {{3, true}, {4, false}, {0xFFFFFFFFu, true}};
    CM::sTrackEditList tracksOut;
    ASSERT_NO_FATAL_FAILURE(editListRoundTrip(&CM::createEditTracks, &CM::readEditTracks, tracks, 15u, tracksOut));
    EXPECT_EQ(tracksOut.entries[0].trackId, 3u);
    EXPECT_TRUE(tracksOut.entries[0].repeat);
    EXPECT_FALSE(tracksOut.entries[1].repeat);
    EXPECT_EQ(tracksOut.entries[2].trackId, 0xFFFFFFFFu);
    tracksOut.clear();

    // A null entries pointer writes no records, whatever the count says.
    CM::sSegmentList noEntries;
    noEntries.track = 9;
    noEntries.count = 5;
    Msg bare(CM::createMoveSegments(noEntries));
    ASSERT_TRUE(bare);
    // The track is still written when there are no records, so 4 payload bytes remain. The clip
    // and track edit lists have no such leading field and shrink to the bare header.
    EXPECT_EQ(bare->size(), CM::HeaderSize + 4);
    CM::sClipEditList noClips;
    noClips.count = 3;
    EXPECT_EQ(Msg(CM::createEditClips(noClips))->size(), CM::HeaderSize);
    CM::sTrackEditList noTracks;
    noTracks.count = 3;
    EXPECT_EQ(Msg(CM::createEditTracks(noTracks))->size(), CM::HeaderSize);
}

TEST(CommandMessageRoundTrip, FromIdsBuildsOnlyTheVectorTypes)
{
    using CM = CommandMessage;
    const std::vector<std::uint32_t> ids = {11, 22, 33};
    for (std::uint16_t type : {CM::ClipSelection, CM::SegmentSelection, CM::DeleteSegments, CM::TrackSelection}) {
        Msg m(CM::createFromIds(type, ids));
        ASSERT_TRUE(m) << type;
        EXPECT_EQ(m->type(), type);
        CM::sIdList list;
        ASSERT_TRUE(m->readIdList(list));
        EXPECT_EQ(list.toVector(), ids);

        // An empty vector still builds a message, just without payload; null is kept for types
        // that are not supported.
        Msg empty(CM::createFromIds(type, {}));
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->size(), CM::HeaderSize);
    }
    // DeleteClips carries an id list as well but is not among the types this factory takes. The
    // result is null, so there is nothing to delete.
    EXPECT_EQ(CM::createFromIds(CM::DeleteClips, ids), nullptr);
    EXPECT_EQ(CM::createFromIds(CM::SetFx, ids), nullptr);
}

// ---------------------------------------------------------------- golden bytes

TEST(CommandMessageBytes, SetFxIs38BytesOfLittleEndianFloats)
{
    FxSettings fx;
    fx.blur = 0.5f;
    fx.contrast = 1.0f;
    fx.brightness = -1.0f;
    fx.transform.translate = GlimUtils::sPoint(0.25f, -0.25f);
    fx.transform.scale = GlimUtils::sPoint(2.0f, 3.0f);
    fx.transform.rotate = 90.0f;
    Msg m(CommandMessage::createSetFx(fx));
    ASSERT_TRUE(m);

    // Six header bytes and eight 4-byte floats make 38. The order is blur, contrast, brightness,
    // translate x and y, scale x and y, then rotate.
    Bytes expected = header(38, 31);
    for (float f : {0.5f, 1.0f, -1.0f, 0.25f, -0.25f, 2.0f, 3.0f, 90.0f})
        leFloat(expected, f);
    EXPECT_EQ(bytesOf(*m), expected);
    EXPECT_EQ(m->size(), 38u);
    EXPECT_EQ(m->type(), 31);
}

TEST(CommandMessageBytes, FieldsArePackedWithoutGapsAndUnaligned)
{
    using CM = CommandMessage;
    // u8 then u32: the index sits at offset 7.
    EXPECT_EQ(bytesOf(*Msg(CM::createSetLayerEffect(2, 0x0A0B0C0Du))),
              (Bytes{11, 0, 0, 0, 2, 0, 2, 0x0D, 0x0C, 0x0B, 0x0A}));

    // sARGB goes alpha first.
    CM::sLayerColor color;
    // The total of 11 is the header, one layer byte and four colour bytes.
    color.layer = 1;
    color.color = argb(0xAA, 0x11, 0x22, 0x33);
    EXPECT_EQ(bytesOf(*Msg(CM::createSetLayerEndColor(color))),
              (Bytes{11, 0, 0, 0, 24, 0, 1, 0xAA, 0x11, 0x22, 0x33}));

    // Touch: id, state, x, y.
    Bytes touch = header(16, 25);
    touch.push_back(7);
    touch.push_back(1);
    leFloat(touch, 1.0f);
    leFloat(touch, -2.0f);
    EXPECT_EQ(bytesOf(*Msg(CM::createTouch(GlimUtils::sTouch(7, 1, 1.0f, -2.0f)))), touch);

    // Track edits are 5-byte records; flags are written as 0 or 1.
    CM::sTrackEditEntry tracks[] = {{0x01020304u, true}, {5, false}};
    CM::sTrackEditList list;
    list.entries = tracks;
    list.count = 2;
    EXPECT_EQ(bytesOf(*Msg(CM::createEditTracks(list))),
              (Bytes{16, 0, 0, 0, 13, 0, 4, 3, 2, 1, 1, 5, 0, 0, 0, 0}));

    // Header, track and one record of three u32 values add up to 22 bytes.
    Bytes segments = header(6 + 4 + 12, 6);
    le32(segments, 0xFFFFFFFFu);
    for (std::uint32_t v : {5u, 1000u, 2000u})
        le32(segments, v);
    CM::sSegmentEntry entry = {5, 1000, 2000};
    CM::sSegmentList segmentList;
    segmentList.track = 0xFFFFFFFFu;
    segmentList.entries = &entry;
    segmentList.count = 1;
    EXPECT_EQ(bytesOf(*Msg(CM::createAddClipSegments(segmentList))), segments);

    // The two 16-bit values are low byte first, so 0x0102 is expected as 2, 1 and 0x0304 as 4, 3.
    EXPECT_EQ(bytesOf(*Msg(CM::createSetRigInput(0x0102, 0x0304, 3))),
              (Bytes{11, 0, 0, 0, 33, 0, 2, 1, 4, 3, 3}));
    EXPECT_EQ(bytesOf(*Msg(CM::createStopRecording(true, false))), (Bytes{8, 0, 0, 0, 18, 0, 1, 0}));
    EXPECT_EQ(bytesOf(*Msg(CM::createPlay())), (Bytes{6, 0, 0, 0, 27, 0}));
}

TEST(CommandMessageBytes, FromBytesRefusesAnythingButAWholeMessage)
{
    // The length would do for a bare header, so the null pointer is the reason for the refusal.
    EXPECT_EQ(CommandMessage::fromBytes(nullptr, 6), nullptr);

    // The length field says 5 and 5 bytes are given, so the two agree; it is refused because it is
    // shorter than a header.
    Bytes five = {5, 0, 0, 0, 1};
    EXPECT_EQ(CommandMessage::fromBytes(five.data(), 5), nullptr);

    // Claims 7 bytes but 8 are given: the length field has to match exactly, and surplus bytes are
    // not cut off.
    Bytes mismatch = header(7, 29);
    mismatch.push_back(0);
    mismatch.push_back(0);
    ASSERT_EQ(mismatch.size(), 8u);
    EXPECT_EQ(CommandMessage::fromBytes(mismatch.data(), 8), nullptr);

    // A length field that claims more than was given is refused too.
    Bytes claimsMore = header(1000, 29);
    EXPECT_EQ(CommandMessage::fromBytes(claimsMore.data(), std::uint32_t(claimsMore.size())), nullptr);

    // The smallest message accepted: a header alone whose total is its own size.
    Bytes six = header(6, 17);
    Msg m(CommandMessage::fromBytes(six.data(), 6));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->size(), 6u);
    EXPECT_EQ(m->type(), 17);

    // The type is not judged here.
    Bytes unknown = header(6, 999);
    Msg u(CommandMessage::fromBytes(unknown.data(), 6));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->type(), 999);
}

TEST(CommandMessageBytes, MessageWithoutBufferHasNoTypeOrSize)
{
    // Without a buffer the accessors give 0 or null and the readers return false, so such a
    // message can be queried like any other.
    CommandMessage m;
    EXPECT_EQ(m.type(), 0);
    EXPECT_EQ(m.size(), 0u);
    EXPECT_EQ(m.data(), nullptr);
    GlimUtils::sARGB c;
    EXPECT_FALSE(m.readColor(c));
    CommandMessage::sIdList list;
    EXPECT_FALSE(m.readIdList(list));

    // The size counts the header as well, so 4 payload bytes give 10. After release() it is back
    // to 0.
    ASSERT_NE(m.allocate(CommandMessage::Seek, 4), nullptr);
    EXPECT_EQ(m.size(), 10u);
    m.release();
    EXPECT_EQ(m.size(), 0u);
}

// ---------------------------------------------------------------- readers

TEST(CommandMessageReaders, FixedLayoutsRefuseShortPayloadsAndAcceptLongerOnes)
{
    using CM = CommandMessage;
    // size is the exact payload length the reader needs, without the header.
    struct Case
    {
        std::uint16_t type;
        std::uint32_t size;
        std::function<bool(const CM&)> read;
    };
    // Sizes are the sums of the packed fields: SetFx is 8 floats or 32 bytes, LayerTouch is a
    // layer byte plus the 10 of a touch, SetRigInput is 2 + 2 + 1. The two end colour types go
    // through readColor() and readLayerColor(), so the shared readers are held to the same limits.
    const std::vector<Case> cases = {
        {CM::SetLayerEffect, 5, [](const CM& m) { std::uint8_t l; std::uint32_t i; return m.readSetLayerEffect(l, i); }},
        {CM::SetSegmentTiming, 12, [](const CM& m) { std::uint32_t a, b, c; return m.readSetSegmentTiming(a, b, c); }},
        {CM::ArmRecording, 8, [](const CM& m) { std::int32_t a; std::uint32_t b; return m.readArmRecording(a, b); }},
        {CM::StopRecording, 2, [](const CM& m) { bool a, b; return m.readStopRecording(a, b); }},
        {CM::SetSlider, 5, [](const CM& m) { CM::sSlider s; return m.readSetSlider(s); }},
        {CM::SetLayerSlider, 6, [](const CM& m) { CM::sLayerSlider s; return m.readSetLayerSlider(s); }},
        {CM::SetStartColor, 4, [](const CM& m) { GlimUtils::sARGB c; return m.readSetStartColor(c); }},
        {CM::SetEndColor, 4, [](const CM& m) { GlimUtils::sARGB c; return m.readColor(c); }},
        {CM::SetLayerStartColor, 5, [](const CM& m) { CM::sLayerColor c; return m.readSetLayerStartColor(c); }},
        {CM::SetLayerEndColor, 5, [](const CM& m) { CM::sLayerColor c; return m.readLayerColor(c); }},
        {CM::Touch, 10, [](const CM& m) { GlimUtils::sTouch t; return m.readTouch(t); }},
        {CM::LayerTouch, 11, [](const CM& m) { CM::sLayerTouch t; return m.readLayerTouch(t); }},
        {CM::Seek, 4, [](const CM& m) { std::uint32_t v; return m.readSeek(v); }},
        {CM::SetRepeat, 1, [](const CM& m) { bool v; return m.readSetRepeat(v); }},
        {CM::SetFx, 32, [](const CM& m) { FxSettings fx; return m.readSetFx(fx); }},
        {CM::SetTimelineScale, 4, [](const CM& m) { float v; return m.readSetTimelineScale(v); }},
        {CM::SetRigInput, 5, [](const CM& m) { std::uint16_t u, p; std::uint8_t l; return m.readSetRigInput(u, p, l); }},
        {CM::SetOscPort, 2, [](const CM& m) { std::uint16_t p; return m.readSetOscPort(p); }},
        {CM::SetOffscreenSize, 8, [](const CM& m) { std::int32_t w, h; return m.readSetOffscreenSize(w, h); }},
    };
    // Each reader meets a payload one byte short, one that fits, one three bytes too long and one
    // under a wrong type. The wrong type is Seek, except for the Seek case itself, which uses
    // SetOscPort because Seek would be accepted there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_FALSE(c.read(*raw(c.type, Bytes(c.size - 1, 0))));
        EXPECT_TRUE(c.read(*raw(c.type, Bytes(c.size, 0))));
        EXPECT_TRUE(c.read(*raw(c.type, Bytes(c.size + 3, 0))));
        // The same bytes under another type are refused.
        EXPECT_FALSE(c.read(*raw(c.type == CM::Seek ? CM::SetOscPort : CM::Seek, Bytes(c.size + 3, 0))));
    }
}

TEST(CommandMessageReaders, FailedReadLeavesTheOutValuesAlone)
{
    // One byte short of the 32 needed. Four 0xFF bytes read as a float are NaN, so even a partial
    // copy into blur would show up.
    Msg shortFx = raw(CommandMessage::SetFx, Bytes(31, 0xFF));
    FxSettings fx;
    fx.blur = 0.5f;
    EXPECT_FALSE(shortFx->readSetFx(fx));
    EXPECT_FLOAT_EQ(fx.blur, 0.5f);

    // Three bytes cannot hold the track id, so the read has to fail before anything is stored in
    // the list.
    Msg shortSegments = raw(CommandMessage::MoveSegments, Bytes(3, 0xFF));
    CommandMessage::sSegmentList list;
    list.track = 77;
    EXPECT_FALSE(shortSegments->readSegmentList(list));
    EXPECT_EQ(list.track, 77u);
    EXPECT_EQ(list.entries, nullptr);
}

TEST(CommandMessageReaders, SharedColorReadersAcceptExactlyTheirTwoTypes)
{
    using CM = CommandMessage;
    GlimUtils::sARGB c;
    Msg end(CM::createSetEndColor(argb(1, 2, 3, 4)));
    ASSERT_TRUE(end->readColor(c));
    EXPECT_EQ(c, argb(1, 2, 3, 4));
    // The shared reader took this end colour, but the reader for one type refuses the other
    // although the layout is the same.
    EXPECT_FALSE(end->readSetStartColor(c));

    CM::sLayerColor lc;
    lc.layer = 2;
    lc.color = argb(5, 6, 7, 8);
    Msg layerStart(CM::createSetLayerStartColor(lc));
    // The 5-byte payload would be long enough for a plain colour, so it is the type that is
    // refused and not the size.
    EXPECT_FALSE(layerStart->readColor(c));
    CM::sLayerColor out;
    ASSERT_TRUE(layerStart->readLayerColor(out));
    EXPECT_EQ(out.layer, 2);
    EXPECT_FALSE(layerStart->readSetLayerEndColor(out));
}

TEST(CommandMessageReaders, FlagsReadAnyNonZeroByteAsTrue)
{
    bool repeat = false;
    // 0x80 has its lowest bit clear, so a reader that looked only at that bit would return false.
    ASSERT_TRUE(raw(CommandMessage::SetRepeat, {0x80})->readSetRepeat(repeat));
    EXPECT_TRUE(repeat);
    // Both flags start as the opposite of the result expected from the bytes 0 and 2.
    bool keep = true, limit = false;
    ASSERT_TRUE(raw(CommandMessage::StopRecording, {0, 2})->readStopRecording(keep, limit));
    EXPECT_FALSE(keep);
    EXPECT_TRUE(limit);

    CommandMessage::sTrackEditList tracks;
    // The payload is one record, id 1 and flag 0x7F, so flags inside lists follow the same rule as
    // single ones.
    ASSERT_TRUE(raw(CommandMessage::EditTracks, {1, 0, 0, 0, 0x7F})->readEditTracks(tracks));
    ASSERT_EQ(tracks.count, 1u);
    EXPECT_TRUE(tracks.entries[0].repeat);
    tracks.clear();
}

TEST(CommandMessageReaders, ListCountsIgnoreTrailingPartialRecords)
{
    using CM = CommandMessage;
    // 10 bytes: two whole ids; the ids start at the unaligned offset 6.
    Msg ids = raw(CM::DeleteClips, {1, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 9, 9});
    CM::sIdList list;
    ASSERT_TRUE(ids->readDeleteClips(list));
    // 10 / 4 leaves two whole ids; the last two bytes are ignored and do not make the read fail.
    EXPECT_EQ(list.count, 2u);
    EXPECT_EQ(list.toVector(), (std::vector<std::uint32_t>{1, 0x12345678u}));
    // The ids are not copied: the pointer leads into the message's buffer, so it is valid only as
    // long as the message. As the address need not be aligned for u32, values are taken through
    // id() or toVector().
    EXPECT_EQ(list.ids, ids->data() + CM::HeaderSize);

    // A segment list of just the track reads as no records; 3 bytes fail.
    CM::sSegmentList segments;
    ASSERT_TRUE(raw(CM::AddEffectSegments, {2, 0, 0, 0})->readAddEffectSegments(segments));
    EXPECT_EQ(segments.track, 2u);
    EXPECT_EQ(segments.count, 0u);
    EXPECT_EQ(segments.entries, nullptr);
    // The track is required, so a payload too short for it fails, whereas a partial record after
    // it is merely left out.
    EXPECT_FALSE(raw(CM::AddEffectSegments, {2, 0, 0})->readAddEffectSegments(segments));

    // After the 4-byte track, 23 bytes remain: one 12-byte record and 11 bytes of a second, which
    // is not counted.
    Bytes segmentPayload(4 + 12 + 11, 0);
    ASSERT_TRUE(raw(CM::AddClipSegments, segmentPayload)->readSegmentList(segments));
    EXPECT_EQ(segments.count, 1u);
    segments.clear();

    CM::sClipEditList clips;
    // 31 / 16 gives one whole record, with 15 bytes left over.
    ASSERT_TRUE(raw(CM::EditClips, Bytes(31, 0))->readEditClips(clips));
    EXPECT_EQ(clips.count, 1u);
    // The list is cleared before it is reused, so the records of the first read are let go before
    // the next read sets the pointer again.
    clips.clear();
    // One byte short of a record is still a successful read, with a count of 0 and null entries.
    ASSERT_TRUE(raw(CM::EditClips, Bytes(15, 0))->readEditClips(clips));
    EXPECT_EQ(clips.count, 0u);
    EXPECT_EQ(clips.entries, nullptr);

    CM::sTrackEditList tracks;
    // 14 / 5 gives two records and 4 spare bytes.
    ASSERT_TRUE(raw(CM::EditTracks, Bytes(14, 0))->readEditTracks(tracks));
    EXPECT_EQ(tracks.count, 2u);
    tracks.clear();
}

TEST(CommandMessageReaders, GenericListReadersRefuseOtherLayouts)
{
    using CM = CommandMessage;
    CM::sIdList ids;
    // Eight bytes would make two ids, so these refusals rest on the type and not on the length.
    EXPECT_FALSE(raw(CM::Seek, Bytes(8, 0))->readIdList(ids));
    EXPECT_FALSE(raw(CM::AddClipSegments, Bytes(8, 0))->readIdList(ids));
    // Both types carry plain id lists, yet a reader made for one command does not take another's.
    EXPECT_FALSE(raw(CM::DeleteClips, Bytes(8, 0))->readDeleteTracks(ids));
    CM::sSegmentList segments;
    // 16 bytes would fit a track and one segment record exactly, so again only the type can be the
    // reason.
    EXPECT_FALSE(raw(CM::DeleteSegments, Bytes(16, 0))->readSegmentList(segments));
    EXPECT_FALSE(raw(CM::MoveSegments, Bytes(16, 0))->readAddClipSegments(segments));
    CM::sClipEditList clips;
    // 16 bytes are one whole clip record, and below they would hold three track records, so size
    // excuses neither refusal.
    EXPECT_FALSE(raw(CM::EditTracks, Bytes(16, 0))->readEditClips(clips));
    CM::sTrackEditList tracks;
    EXPECT_FALSE(raw(CM::EditClips, Bytes(16, 0))->readEditTracks(tracks));
}

// ---------------------------------------------------------------- drag and drop

TEST(CommandMessageMime, MessageTravelsWholeThroughMimeData)
{
    const std::uint32_t ids[] = {3, 1, 4};
    // Held by a bare pointer because commandToMimeData() takes the message over; a unique_ptr here
    // would delete it a second time.
    CommandMessage* message = CommandMessage::createClipSelection(CommandMessage::sIdList(ids, 3));
    // The bytes are copied now because the message must not be touched after the conversion.
    const Bytes sent = bytesOf(*message);

    std::unique_ptr<QMimeData> mime(commandToMimeData(message)); // consumes the message
    ASSERT_TRUE(mime);
    ASSERT_TRUE(mime->hasFormat(MimeFormat));
    const QByteArray carried = mime->data(MimeFormat);
    EXPECT_EQ(Bytes(carried.begin(), carried.end()), sent);

    // The message is rebuilt from the MIME data, and its ids are read from its own buffer, so it
    // stays in scope until the list has been compared.
    Msg back(commandFromMimeData(mime.get()));
    ASSERT_TRUE(back);
    CommandMessage::sIdList list;
    ASSERT_TRUE(back->readClipSelection(list));
    EXPECT_EQ(list.toVector(), (std::vector<std::uint32_t>{3, 1, 4}));
}

TEST(CommandMessageMime, EmptyOrForeignDataGivesNoMessage)
{
    // Null in gives null out, with no MIME object to delete.
    EXPECT_EQ(commandToMimeData(nullptr), nullptr);

    // A message without a buffer still yields a MIME object with the format present but no bytes.
    // Having the format is therefore no proof of a message, and reading it back gives null.
    std::unique_ptr<QMimeData> empty(commandToMimeData(new CommandMessage()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->hasFormat(MimeFormat));
    EXPECT_TRUE(empty->data(MimeFormat).isEmpty());
    EXPECT_EQ(commandFromMimeData(empty.get()), nullptr);

    // Holds text only, so the command format is absent and no attempt is made to read the text as
    // a command.
    QMimeData text;
    text.setText("SetEffect 1");
    EXPECT_EQ(commandFromMimeData(&text), nullptr);

    QMimeData forged;
    Bytes bad = header(40, 31); // claims a SetFx but carries no payload
    // The length is passed explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    forged.setData(MimeFormat, QByteArray(reinterpret_cast<const char*>(bad.data()), int(bad.size())));
    // The format is right, but the header claims 40 bytes and only 6 are present, so the length
    // check applies to dropped data too.
    EXPECT_EQ(commandFromMimeData(&forged), nullptr);
}
