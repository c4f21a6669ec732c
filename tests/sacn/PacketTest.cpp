// E1.31 packet layout: the writer byte for byte, the setters, the group of a
// universe, and the readers' checks in their order with one malformed packet
// per refusal.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "CID.h"
#include "CIPAddr.h"
#include "E131Packet.h"

namespace
{
// All sixteen bytes differ, so a shifted, swapped or shortened copy of the CID shows up in a
// comparison.
const uint8_t kCidBytes[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,
                               0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};

// Builds a packet with the writer under test. The argument order differs from writeDataPacket:
// slots come first, and reserved comes last instead of before options.
std::vector<uint8_t> writePacket(uint16_t slots, uint8_t priority = 100, uint8_t options = 0,
                                 uint8_t startCode = 0, uint16_t universe = 1, const char* name = "lumaTile",
                                 uint16_t reserved = 0)
{
    std::vector<uint8_t> p(E131::kHeaderSize + slots, 0xEE); // slots must stay as they were
    writeDataPacket(p.data(), CID(kCidBytes), name, priority, reserved, options, startCode, universe, slots);
    return p;
}

// Collects what the reader returns. The 0xAA start values reveal a field the reader did not write,
// which the draft test relies on. slots points into the packet that was read, so that packet must
// outlive any use of it.
struct Read
{
    bool ok = false;
    CID cid;
    char name[E131::kSourceNameSize];
    uint8_t priority = 0xAA, startCode = 0xAA, sequence = 0xAA, options = 0xAA;
    uint16_t reserved = 0xAAAA, universe = 0, slotCount = 0;
    const uint8_t* slots = nullptr;
};

Read readPacket(const std::vector<uint8_t>& p, size_t length)
{
    Read r;
    // The name starts without a terminator, so a zero found in it later must have been written by
    // the reader.
    std::memset(r.name, 'x', sizeof r.name);
    r.ok = readDataPacket(p.data(), uint32_t(length), r.cid, r.name, r.priority, r.startCode, r.reserved,
                          r.sequence, r.options, r.universe, r.slotCount, r.slots);
    return r;
}

Read readPacket(const std::vector<uint8_t>& p)
{
    return readPacket(p, p.size());
}

// One byte of a good packet set to a wrong value, read with a given length.
struct Corruption
{
    const char* what;
    int offset; // -1: no byte change
    uint8_t value;
    size_t length;
};

// Each case is read from a heap block of exactly its length, so that a read
// past the datagram trips the address sanitizer instead of finding the rest
// of the good packet there.
void expectEachRefused(const std::vector<uint8_t>& good, std::initializer_list<Corruption> corruptions)
{
    // The unchanged packet must be accepted first; otherwise the refusals below could all have
    // some other cause.
    EXPECT_TRUE(readPacket(good).ok);
    for (const Corruption& c : corruptions) {
        // The memcpy below takes c.length bytes from p, so a longer length in a case would read
        // past it. ASSERT leaves the function before that can happen.
        ASSERT_LE(c.length, good.size()) << c.what;
        auto p = good;
        // An offset of -1 leaves the bytes alone, so such a case tests the length only.
        if (c.offset >= 0)
            p[size_t(c.offset)] = c.value;
        const std::unique_ptr<uint8_t[]> exact(new uint8_t[c.length]);
        std::memcpy(exact.get(), p.data(), c.length);
        Read r;
        EXPECT_FALSE(readDataPacket(exact.get(), uint32_t(c.length), r.cid, r.name, r.priority, r.startCode,
                                    r.reserved, r.sequence, r.options, r.universe, r.slotCount, r.slots))
            << c.what;
    }
}

// The draft form as the reader takes it.
std::vector<uint8_t> draftPacket(uint16_t slots, uint8_t priority, uint8_t startCode, uint8_t sequence,
                                 uint16_t universe)
{
    // Starts from zeros, so header bytes not set below, such as the post-amble at 2 and 3, read as
    // 0.
    std::vector<uint8_t> p(E131::kDraftHeaderSize + slots, 0);
    packU16BE(&p[0], 0x0010);
    std::memcpy(&p[4], "ASC-E1.17", 9);
    // The root vector is 3 here, where the published form has 4.
    packU32BE(&p[18], 3);
    std::memcpy(&p[22], kCidBytes, 16);
    packU32BE(&p[40], 2);
    // Forty bytes from 44 run up to byte 83, over the priority, sequence, universe and DMP fields.
    // The fill must therefore come before those fields are written.
    std::memset(&p[44], 'D', 40); // longer than the 32-byte field: the reader cuts it
    p[76] = priority;
    p[77] = sequence;
    packU16BE(&p[78], universe);
    p[82] = 2;
    p[83] = 0xA1;
    // The start code sits in the low byte of the two-byte field at 84, not in front of the slots
    // as in the published form.
    p[85] = startCode;
    packU16BE(&p[86], 1);
    // The count is the number of slots itself; the published form adds one for the start code.
    packU16BE(&p[88], slots);
    // Slots hold 1, 2, 3 and so on, starting right after the 90 header bytes.
    for (uint16_t i = 0; i < slots; ++i)
        p[90 + i] = uint8_t(i + 1);
    return p;
}
} // namespace

TEST(PacketWriter, WritesEveryHeaderByteOfAOneSlotPacket)
{
    const auto p = writePacket(1, 150, 0x80, 0x00, 0x1234, "Stage left");
    // Each layer length runs from that layer's own flags to the end of the 127-byte packet: 127 -
    // 16 = 111, 127 - 38 = 89 and 127 - 115 = 12. The high nibble 7 holds the flags. The value
    // count is 2 because the start code counts along with the one slot.
    const uint8_t expected[126] = {
        0x00, 0x10, 0x00, 0x00,                                                 // preamble, post-amble
        'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0,                   // identifier
        0x70, 0x6F,                                                             // root flags, length 111
        0x00, 0x00, 0x00, 0x04,                                                 // root vector
        0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF,                         // CID
        0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10,
        0x70, 0x59,                                                             // framing, length 89
        0x00, 0x00, 0x00, 0x02,                                                 // framing vector
        'S', 't', 'a', 'g', 'e', ' ', 'l', 'e', 'f', 't', 0, 0, 0, 0, 0, 0,     // source name (64)
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        150,                                                                    // priority
        0x00, 0x00,                                                             // reserved
        0x00,                                                                   // sequence
        0x80,                                                                   // options
        0x12, 0x34,                                                             // universe
        0x70, 0x0C,                                                             // DMP, length 12
        0x02, 0xA1, 0x00, 0x00, 0x00, 0x01,                                     // vector, types, address, step
        0x00, 0x02,                                                             // value count
        0x00,                                                                   // start code
    };
    ASSERT_EQ(p.size(), 127u);
    // Only the 126 header bytes are compared; the slot after them still holds the fill value.
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 126), std::vector<uint8_t>(expected, expected + 126));
    EXPECT_EQ(p[126], 0xEE) << "the writer leaves the slots alone";
}

TEST(PacketWriter, LengthsAndCountsFollowTheSlotCount)
{
    struct Case
    {
        uint16_t slots;
        uint8_t root[2], framing[2], dmp[2], count[2];
    };
    // With n slots the lengths are 110 + n, 88 + n and 11 + n, and the value count is n + 1. For
    // 3985 slots the root length is 4095, or 0xFFF, the most that fits in the twelve bits beside
    // the flags.
    const Case cases[] = {
        {0, {0x70, 0x6E}, {0x70, 0x58}, {0x70, 0x0B}, {0x00, 0x01}},
        {1, {0x70, 0x6F}, {0x70, 0x59}, {0x70, 0x0C}, {0x00, 0x02}},
        {512, {0x72, 0x6E}, {0x72, 0x58}, {0x72, 0x0B}, {0x02, 0x01}},   // 622, 600, 523, 513
        {3985, {0x7F, 0xFF}, {0x7F, 0xE9}, {0x7F, 0x9C}, {0x0F, 0x92}}, // the largest two-byte root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots);
        const auto p = writePacket(c.slots);
        EXPECT_EQ(p.size(), 126u + c.slots);
        EXPECT_EQ(p[16], c.root[0]);
        EXPECT_EQ(p[17], c.root[1]);
        EXPECT_EQ(p[38], c.framing[0]);
        EXPECT_EQ(p[39], c.framing[1]);
        EXPECT_EQ(p[115], c.dmp[0]);
        EXPECT_EQ(p[116], c.dmp[1]);
        EXPECT_EQ(p[123], c.count[0]);
        EXPECT_EQ(p[124], c.count[1]);
    }
}

TEST(PacketWriter, FieldsFromTheCaller)
{
    // Distinct values in neighbouring fields show whether two arguments were exchanged or a
    // two-byte field was written low byte first.
    const auto p = writePacket(3, 0, E131::kOptionTerminated, 0xDD, 0xFFFF, nullptr, 0x0102);
    EXPECT_EQ(p[108], 0);
    EXPECT_EQ(p[109], 0x01);
    EXPECT_EQ(p[110], 0x02);
    EXPECT_EQ(p[112], 0x40);
    EXPECT_EQ(p[113], 0xFF);
    EXPECT_EQ(p[114], 0xFF);
    EXPECT_EQ(p[125], 0xDD);
    // Bytes 44 to 107 are the 64-byte name field. The buffer was filled with 0xEE, so zeros here
    // prove that the writer clears the field.
    for (int i = 44; i < 108; ++i)
        EXPECT_EQ(p[size_t(i)], 0) << "a null name leaves the field empty";
}

TEST(PacketWriter, SourceNameIsCutAt63Characters)
{
    const std::string longName(100, 'N');
    const auto p = writePacket(0, 100, 0, 0, 1, longName.c_str());
    // Bytes 44 to 106 hold the 63 characters that fit; byte 107 is kept for the terminator.
    for (int i = 44; i < 107; ++i)
        EXPECT_EQ(p[size_t(i)], 'N');
    EXPECT_EQ(p[107], 0);
    EXPECT_EQ(p[108], 100) << "the name does not spill into the priority";
}

TEST(PacketWriter, RefusesNullAndOversizedPackets)
{
    writeDataPacket(nullptr, CID(), "x", 100, 0, 0, 0, 1, 10); // must not crash
    // The buffer is large enough for the refused count, so the refusal depends on the count alone.
    // An accepted packet would start with 0x00, so 0xEE in the first byte shows that nothing was
    // written there.
    std::vector<uint8_t> p(E131::kHeaderSize + E131::kMaxSlots + 1, 0xEE);
    writeDataPacket(p.data(), CID(), "x", 100, 0, 0, 0, 1, E131::kMaxSlots + 1);
    EXPECT_EQ(p[0], 0xEE) << "a count the two-byte lengths cannot carry writes nothing";
}

TEST(PacketWriter, FlagsAndLengthForms)
{
    uint8_t f[3] = {0x00, 0x00, 0x00};
    // All three arguments false sets the bits 0x40, 0x20 and 0x10, together 0x70. In the next call
    // the first and third are true, which clears 0x40 and 0x10 and leaves 0x20.
    writeFlags(f, false, false, false);
    EXPECT_EQ(f[0], 0x70);
    writeFlags(f, true, false, true);
    EXPECT_EQ(f[0], 0x20);

    uint8_t g[3] = {0x7F, 0xFF, 0xAA};
    // 4095 is 0xFFF, the largest length in the two-byte form: F goes into the low nibble and 0xFF
    // into the second byte.
    writeFlagsLength(g, 4095);
    EXPECT_EQ(g[0], 0x7F);
    EXPECT_EQ(g[1], 0xFF);
    EXPECT_EQ(g[2], 0xAA) << "the two-byte form leaves the next byte";
    // Above 4095 the length takes three bytes: 0x12345 splits into 1, 0x23 and 0x45. The first
    // byte is then 0x80 for the extended form, 0x70 for the kept flags and 1 for the length.
    writeFlagsLength(g, 0x12345);
    EXPECT_EQ(g[0], 0xF1) << "flags kept, extended length set, top length bits in the low nibble";
    EXPECT_EQ(g[1], 0x23);
    EXPECT_EQ(g[2], 0x45);
    // Going back to a short length must also clear the low nibble, or the 1 left from 0x12345
    // would add 256 to the length.
    writeFlagsLength(g, 10);
    EXPECT_EQ(g[0], 0x70) << "the extended-length bit goes again";
    EXPECT_EQ(g[1], 10);
}

TEST(PacketSetters, SequencePreviewAndTermination)
{
    // Starts with 0x40 set, so setting preview must add 0x80 and give 0xC0. Each setter may change
    // only its own bit of the shared options byte.
    auto p = writePacket(2, 100, E131::kOptionTerminated);
    EXPECT_TRUE(isPacketTerminated(p.data()));
    setPacketPreview(p.data(), true);
    EXPECT_EQ(p[112], 0xC0);
    setPacketTerminated(p.data(), false);
    EXPECT_EQ(p[112], 0x80) << "clearing termination keeps preview";
    EXPECT_FALSE(isPacketTerminated(p.data()));
    setPacketPreview(p.data(), false);
    EXPECT_EQ(p[112], 0x00);
    setPacketSequence(p.data(), 200);
    EXPECT_EQ(p[111], 200);

    // A null packet counts as terminated, and the setters must return without writing through the
    // pointer.
    EXPECT_TRUE(isPacketTerminated(nullptr));
    setPacketSequence(nullptr, 1);
    setPacketPreview(nullptr, true);
    setPacketTerminated(nullptr, true);
}

TEST(PacketGroup, UniverseGroupAddress)
{
    CIPAddr a;
    // Set beforehand so that the check below can tell whether the call preserves the interface.
    a.setNetInterface(3);
    universeGroupAddress(1, a);
    EXPECT_EQ(a.ipv4(), 0xEFFF0001u);
    EXPECT_EQ(a.port(), 5568);
    EXPECT_EQ(a.netInterface(), 3) << "the interface is left as it was";
    EXPECT_TRUE(a.isIPv4());
    universeGroupAddress(0x1234, a);
    // The universe fills the last two address bytes, high byte first: 0x1234 gives 18 and 52, so
    // the group is 239.255.18.52.
    EXPECT_EQ(a.ipv4(), (239u << 24) | (255u << 16) | (18u << 8) | 52u);
}

TEST(PacketReader, ReadsBackWhatTheWriterWrote)
{
    auto p = writePacket(3, 180, 0x80, 0x00, 0x0203, "Rig");
    // The writer leaves the slots untouched and takes no sequence argument, so both are filled in
    // after it has run.
    p[126] = 10;
    p[127] = 20;
    p[128] = 30;
    setPacketSequence(p.data(), 77);
    const Read r = readPacket(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.cid, CID(kCidBytes));
    EXPECT_STREQ(r.name, "Rig");
    EXPECT_EQ(r.priority, 180);
    EXPECT_EQ(r.startCode, 0);
    EXPECT_EQ(r.reserved, 0);
    EXPECT_EQ(r.sequence, 77);
    EXPECT_EQ(r.options, 0x80);
    EXPECT_EQ(r.universe, 0x0203);
    ASSERT_EQ(r.slotCount, 3);
    // Equal pointers show that the reader points into the datagram and makes no copy.
    EXPECT_EQ(r.slots, p.data() + 126);
    EXPECT_EQ(r.slots[2], 30);
}

TEST(PacketReader, PublishedFormEdges)
{
    // Zero slots; priority 0 stays 0 in this form.
    const Read empty = readPacket(writePacket(0, 0));
    ASSERT_TRUE(empty.ok);
    EXPECT_EQ(empty.slotCount, 0);
    EXPECT_EQ(empty.priority, 0);

    // A full-length name comes back cut to 63 characters and terminated.
    auto named = writePacket(0);
    // Overwrites the whole field, terminator included, so the reader has to end the string itself.
    std::memset(&named[44], 'Z', 64);
    const Read r = readPacket(named);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(std::string(r.name), std::string(63, 'Z'));

    // The datagram length governs, not the layer lengths: trailing bytes are fine.
    auto longer = writePacket(2);
    // Grows the packet from 128 to 200 bytes while its layer lengths still describe 128.
    longer.resize(200, 0);
    EXPECT_TRUE(readPacket(longer).ok);
}

TEST(PacketReader, RefusesEachMalformedPublishedPacket)
{
    // The good packet is 127 bytes long, so that length in a row means only the named byte is
    // wrong. Cut to 126 bytes, the header is complete but the one slot is missing. A value count
    // of 3 announces two slots, which would need 128 bytes. A value count of 0 minus the start
    // code wraps to 65535 in sixteen bits.
    expectEachRefused(writePacket(1), {
        {"truncated below the header", -1, 0, 125},
        {"the one slot counted does not fit", -1, 0, 126},
        {"preamble size", 1, 0x11, 127},
        {"identifier", 8, 'X', 127},
        {"identifier padding", 15, 1, 127},
        {"root vector 5", 21, 5, 127},
        {"root vector 0", 21, 0, 127},
        {"framing vector", 43, 3, 127},
        {"DMP vector", 117, 1, 127},
        {"address and data type", 118, 0xA2, 127},
        {"first property address", 120, 1, 127},
        {"address increment", 122, 2, 127},
        {"value count beyond the datagram", 124, 3, 127},
        {"value count 0 wraps to 65535 slots", 124, 0, 127},
    });

    // 126 bytes: value count 2 is refused, 1 accepted with no slots.
    auto exact = writePacket(0);
    EXPECT_TRUE(readPacket(exact).ok);
    // A count of 2 means the start code and one slot, which would need 127 bytes.
    exact[124] = 2;
    EXPECT_FALSE(readPacket(exact).ok);
}

TEST(PacketReader, SynchronizationAddressDoesNotRefuseThePacket)
{
    // Bytes 109-110 carry the synchronization address of a source that uses
    // universe synchronization; a receiver takes the data whatever they hold.
    for (const uint16_t syncAddress : {uint16_t(1), uint16_t(0x0100), uint16_t(0xFFFF)}) {
        // The values set only the low byte, only the high byte, and both, so a check on either
        // byte would show up as a refusal.
        auto p = writePacket(2, 100, 0, 0, 5, "Sync", syncAddress);
        p[126] = 42;
        const Read r = readPacket(p);
        ASSERT_TRUE(r.ok) << syncAddress;
        // The field is still handed to the caller, although it has no influence on acceptance.
        EXPECT_EQ(r.reserved, syncAddress);
        EXPECT_EQ(r.universe, 5);
        ASSERT_EQ(r.slotCount, 2);
        EXPECT_EQ(r.slots[0], 42);
    }
}

TEST(PacketReader, CheckOrderPutsTheLengthFirst)
{
    // A datagram too short for either form is refused before any field is
    // read: the bytes past its length are never looked at.
    std::vector<uint8_t> tiny(10, 0);
    EXPECT_FALSE(readPacket(tiny).ok);
    Read r;
    // A length of 100 would be enough for the 90-byte draft header, so it is the null pointer that
    // has to cause the refusal.
    EXPECT_FALSE(readDataPacket(nullptr, 100, r.cid, r.name, r.priority, r.startCode, r.reserved, r.sequence,
                                r.options, r.universe, r.slotCount, r.slots));
}

TEST(PacketReader, DraftForm)
{
    const auto p = draftPacket(4, 0, 0x00, 9, 0x0102);
    const Read r = readPacket(p);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.cid, CID(kCidBytes));
    // Of the forty D characters written, the field takes 32 and the terminator replaces the last,
    // which leaves 31.
    EXPECT_EQ(std::string(r.name), std::string(31, 'D')) << "32-byte field, last byte forced to 0";
    EXPECT_EQ(r.priority, 100) << "a draft priority of 0 means the default";
    EXPECT_EQ(r.sequence, 9);
    EXPECT_EQ(r.universe, 0x0102);
    EXPECT_EQ(r.startCode, 0);
    ASSERT_EQ(r.slotCount, 4);
    EXPECT_EQ(r.slots, p.data() + 90);
    // The value is still the one Read starts with, so the reader left this output untouched.
    EXPECT_EQ(r.reserved, 0xAAAA) << "the draft form has no reserved field";
    EXPECT_EQ(r.options, 0xAA) << "nor options";

    // A nonzero draft priority is passed on unchanged; only 0 is replaced by 100.
    EXPECT_EQ(readPacket(draftPacket(0, 50, 0xDD, 0, 1)).priority, 50);
    EXPECT_EQ(readPacket(draftPacket(0, 50, 0xDD, 0, 1)).startCode, 0xDD);

    // The good packet has 90 + 2 = 92 bytes. At 89 the header is cut, and at 91 one of the two
    // slots is missing. The lowercase "a" shows that the identifier is compared with regard to
    // case.
    expectEachRefused(draftPacket(2, 100, 0, 0, 1), {
        {"truncated below the header", -1, 0, 89},
        {"slots beyond the datagram", -1, 0, 91},
        {"preamble size", 0, 1, 92},
        {"identifier", 4, 'a', 92},
        {"framing vector", 43, 1, 92},
        {"DMP vector", 82, 3, 92},
        {"address and data type", 83, 0xA0, 92},
        {"address increment", 87, 0, 92},
    });
}

TEST(PacketBytes, BigEndianHelpers)
{
    uint8_t b[4];
    // The high byte comes first whatever the byte order of the machine, so 0xABCD puts 0xAB in
    // b[0]; reading it back checks the inverse.
    packU16BE(b, 0xABCD);
    EXPECT_EQ(b[0], 0xAB);
    EXPECT_EQ(unpackU16BE(b), 0xABCD);
    packU32BE(b, 0x01020304);
    EXPECT_EQ(b[3], 0x04);
    EXPECT_EQ(unpackU32BE(b), 0x01020304u);
    packU8(b, 7);
    EXPECT_EQ(unpackU8(b), 7);
}
