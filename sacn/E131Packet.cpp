/*
 * Builds and parses E1.31 data packets in buffers the caller owns. writeDataPacket lays down the
 * whole header once; the setters then patch single bytes of it, so a packet can be sent again
 * without a rebuild. For input, readDataPacket picks a reader by root vector, and that reader
 * checks the fixed fields before it writes an output. The pack and unpack helpers go byte by byte,
 * so host byte order and alignment don't matter. Nothing here keeps state between calls.
 */
#include "E131Packet.h"

#include <cstring>

#include "CID.h"
#include "CIPAddr.h"

namespace
{
constexpr uint16_t kPreambleSize = 0x0010;
constexpr uint8_t kAcnIdentifier[12] = {'A', 'S', 'C', '-', 'E', '1', '.', '1', '7', 0, 0, 0};
constexpr uint32_t kFramingVectorData = 2;
constexpr uint8_t kDmpVectorSetProperty = 2;
constexpr uint8_t kDmpAddressDataType = 0xA1;
constexpr uint16_t kDmpAddressIncrement = 1;

constexpr uint8_t kFlagExtendedLength = 0x80;
constexpr uint8_t kFlagVector = 0x40;
constexpr uint8_t kFlagHeader = 0x20;
constexpr uint8_t kFlagData = 0x10;
// The largest length that fits the 12 bits of the two-byte form.
constexpr uint32_t kMaxShortLength = 0x0FFF;

// Lengths of each layer past the slots: from its flags-and-length field to
// the start code inclusive.
constexpr uint32_t kRootLengthBase = 110;
// Bytes 38 to 125 make 88; in the same way the DMP layer's bytes 115 to 125 make 11.
constexpr uint32_t kFramingLengthBase = 88;
constexpr uint32_t kDmpLengthBase = 11;

namespace pub
{
constexpr int kPreamble = 0;
constexpr int kPostamble = 2;
constexpr int kIdentifier = 4;
constexpr int kRootFlagsLength = 16;
constexpr int kRootVector = E131::kOffsetRootVector;
constexpr int kCid = 22;
constexpr int kFramingFlagsLength = 38;
constexpr int kFramingVector = 40;
constexpr int kSourceName = 44;
constexpr int kPriority = 108;
constexpr int kReserved = 109;
constexpr int kDmpFlagsLength = 115;
constexpr int kDmpVector = 117;
constexpr int kAddressType = 118;
constexpr int kFirstAddress = 119;
constexpr int kAddressIncrement = 121;
constexpr int kValueCount = 123;
constexpr int kStartCode = 125;
} // namespace pub

namespace draft
{
// The name field starts at 44 in both forms but is 32 bytes here, not 64, so priority moves from
// 108 to 44 + 32 = 76. Preamble, identifier and CID are read through the pub offsets.
constexpr int kFramingVector = 40;
constexpr int kSourceName = 44;
constexpr int kPriority = 76;
constexpr int kSequence = 77;
constexpr int kUniverse = 78;
constexpr int kDmpVector = 82;
constexpr int kAddressType = 83;
// Sits ahead of the increment and count, not in front of the slots as in the published form.
constexpr int kStartCode = 85;
constexpr int kAddressIncrement = 86;
constexpr int kValueCount = 88;
constexpr int kSlots = 90;
} // namespace draft

// Sets all three flags, then the length. For 512 slots the root length is 622 (0x26E), which gives
// the bytes 0x72 0x6E.
void writeLayerHeader(uint8_t* field, uint32_t length)
{
    writeFlags(field, false, false, false);
    writeFlagsLength(field, length);
}

// Touches one option bit and keeps the others, so preview and terminated can be switched
// independently.
void setOption(uint8_t* packet, uint8_t option, bool on)
{
    if (!packet)
        return;
    if (on)
        packet[E131::kOffsetOptions] |= option;
    else
        packet[E131::kOffsetOptions] &= uint8_t(~option);
}
} // namespace

void packU16BE(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

uint16_t unpackU16BE(const uint8_t* p)
{
    return uint16_t((uint16_t(p[0]) << 8) | p[1]);
}

void packU32BE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would
// overflow when shifted by 24.
uint32_t unpackU32BE(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void packU8(uint8_t* p, uint8_t v)
{
    *p = v;
}

uint8_t unpackU8(const uint8_t* p)
{
    return *p;
}

// Above 4095 the field takes three bytes, so the caller must have left room for the third. With
// flags 0x70, length 5000 (0x1388) becomes 0xF0 0x13 0x88.
void writeFlagsLength(uint8_t* field, uint32_t length)
{
    // Drops the old extended-length bit and length bits, so a field can be rewritten with a
    // shorter length.
    const uint8_t flags = uint8_t(field[0] & 0x70);
    if (length > kMaxShortLength) {
        field[0] = uint8_t(flags | kFlagExtendedLength | ((length >> 16) & 0x0F));
        field[1] = uint8_t(length >> 8);
        field[2] = uint8_t(length);
    } else {
        field[0] = uint8_t(flags | ((length >> 8) & 0x0F));
        field[1] = uint8_t(length);
    }
}

// Leaves the extended-length bit and the length nibble alone, so it can run before or after
// writeFlagsLength.
void writeFlags(uint8_t* field, bool inheritVector, bool inheritHeader, bool inheritData)
{
    uint8_t b = field[0];
    b = inheritVector ? uint8_t(b & ~kFlagVector) : uint8_t(b | kFlagVector);
    b = inheritHeader ? uint8_t(b & ~kFlagHeader) : uint8_t(b | kFlagHeader);
    b = inheritData ? uint8_t(b & ~kFlagData) : uint8_t(b | kFlagData);
    field[0] = b;
}

void writeDataPacket(uint8_t* packet, const CID& cid, const char* sourceName, uint8_t priority,
                     uint16_t reserved, uint8_t options, uint8_t startCode, uint16_t universe,
                     uint16_t slotCount)
{
    // 3985 slots give a root length of 4095. One more would need a third length byte at offset 18,
    // on top of the root vector.
    if (!packet || slotCount > E131::kMaxSlots)
        return;
    using namespace pub;
    // Zeroes the padding behind a short source name, and the whole name field when sourceName is
    // null. It stops at byte 125, so slot values already in the buffer survive.
    std::memset(packet, 0, E131::kHeaderSize);
    packU16BE(packet + kPreamble, kPreambleSize);
    packU16BE(packet + kPostamble, 0);
    std::memcpy(packet + kIdentifier, kAcnIdentifier, sizeof kAcnIdentifier);
    writeLayerHeader(packet + kRootFlagsLength, slotCount + kRootLengthBase);
    packU32BE(packet + kRootVector, E131::kRootVectorPublished);
    cid.copyTo(packet + kCid);
    writeLayerHeader(packet + kFramingFlagsLength, slotCount + kFramingLengthBase);
    packU32BE(packet + kFramingVector, kFramingVectorData);
    if (sourceName) {
        // The last byte of the name field always stays 0.
        const size_t n = strnlen(sourceName, E131::kSourceNameSize - 1);
        std::memcpy(packet + kSourceName, sourceName, n);
    }
    packU8(packet + kPriority, priority);
    packU16BE(packet + kReserved, reserved);
    packU8(packet + E131::kOffsetSequence, 0);
    packU8(packet + E131::kOffsetOptions, options);
    packU16BE(packet + E131::kOffsetUniverse, universe);
    writeLayerHeader(packet + kDmpFlagsLength, slotCount + kDmpLengthBase);
    packU8(packet + kDmpVector, kDmpVectorSetProperty);
    packU8(packet + kAddressType, kDmpAddressDataType);
    packU16BE(packet + kFirstAddress, 0);
    packU16BE(packet + kAddressIncrement, kDmpAddressIncrement);
    // The start code counts as a value: 512 slots are announced as 513.
    packU16BE(packet + kValueCount, uint16_t(slotCount + 1));
    packU8(packet + kStartCode, startCode);
}

void setPacketSequence(uint8_t* packet, uint8_t sequence)
{
    if (packet)
        packet[E131::kOffsetSequence] = sequence;
}

void setPacketPreview(uint8_t* packet, bool preview)
{
    setOption(packet, E131::kOptionPreview, preview);
}

void setPacketTerminated(uint8_t* packet, bool terminated)
{
    setOption(packet, E131::kOptionTerminated, terminated);
}

// A null packet counts as terminated.
bool isPacketTerminated(const uint8_t* packet)
{
    if (!packet)
        return true;
    return (packet[E131::kOffsetOptions] & E131::kOptionTerminated) != 0;
}

// Universe 258 (0x0102) gives 239.255.1.2. The number isn't range-checked here.
void universeGroupAddress(uint16_t universe, CIPAddr& out)
{
    // The IPv4 address takes the last four bytes; the rest stay 0.
    uint8_t bytes[CIPAddr::kAddressSize] = {};
    bytes[12] = 239;
    bytes[13] = 255;
    bytes[14] = uint8_t(universe >> 8);
    bytes[15] = uint8_t(universe);
    out.setAddress(bytes);
    out.setPort(E131::kPort);
}

bool readDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                    uint8_t& priority, uint8_t& startCode, uint16_t& reserved, uint8_t& sequence,
                    uint8_t& options, uint16_t& universe, uint16_t& slotCount, const uint8_t*& slots)
{
    if (!data)
        return false;
    // The root vector is read only when it lies inside the datagram; both
    // forms are longer than that anyway.
    if (length < uint32_t(pub::kRootVector + 4))
        return false;
    const uint32_t vector = unpackU32BE(data + pub::kRootVector);
    if (vector == E131::kRootVectorPublished)
        return readRatifiedDataPacket(data, length, cid, sourceName, priority, startCode, reserved,
                                      sequence, options, universe, slotCount, slots);
    if (vector == E131::kRootVectorDraft)
        return readDraftDataPacket(data, length, cid, sourceName, priority, startCode, sequence,
                                   universe, slotCount, slots);
    return false;
}

// A failed check of the fixed fields leaves the outputs untouched, but the final length check
// comes after they are filled. The caller must ignore them whenever the result is false.
bool readRatifiedDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                            uint8_t& priority, uint8_t& startCode, uint16_t& reserved,
                            uint8_t& sequence, uint8_t& options, uint16_t& universe,
                            uint16_t& slotCount, const uint8_t*& slots)
{
    using namespace pub;
    // The 126 bytes include the start code, so every fixed offset below lies inside the data.
    if (!data || length < uint32_t(E131::kHeaderSize))
        return false;
    if (unpackU16BE(data + kPreamble) != kPreambleSize)
        return false;
    if (std::memcmp(data + kIdentifier, kAcnIdentifier, sizeof kAcnIdentifier) != 0)
        return false;
    if (unpackU32BE(data + kFramingVector) != kFramingVectorData)
        return false;
    // Bytes 109-110 are the synchronization address of sources that use
    // universe synchronization; a receiver takes their data whatever it is.
    if (data[kDmpVector] != kDmpVectorSetProperty)
        return false;
    if (data[kAddressType] != kDmpAddressDataType)
        return false;
    if (unpackU16BE(data + kFirstAddress) != 0)
        return false;
    if (unpackU16BE(data + kAddressIncrement) != kDmpAddressIncrement)
        return false;

    cid.copyFrom(data + kCid);
    // The caller's buffer must hold 64 bytes, or be null to skip the name. The sender may have
    // filled all 64, so the last one is forced to 0.
    if (sourceName) {
        std::memcpy(sourceName, data + kSourceName, E131::kSourceNameSize);
        sourceName[E131::kSourceNameSize - 1] = 0;
    }
    priority = data[kPriority];
    startCode = data[kStartCode];
    reserved = unpackU16BE(data + kReserved);
    sequence = data[E131::kOffsetSequence];
    options = data[E131::kOffsetOptions];
    universe = unpackU16BE(data + E131::kOffsetUniverse);
    // Takes the start code off again. A count of 0 wraps to 65535, and the check below then fails
    // for anything shorter than 65661 bytes.
    slotCount = uint16_t(unpackU16BE(data + kValueCount) - 1);
    slots = data + E131::kOffsetSlots;
    // Added in 32 bits, so the sum can't wrap. Bytes after the last slot are tolerated.
    return uint32_t(E131::kHeaderSize) + slotCount <= length;
}

bool readDraftDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                         uint8_t& priority, uint8_t& startCode, uint8_t& sequence,
                         uint16_t& universe, uint16_t& slotCount, const uint8_t*& slots)
{
    if (!data || length < uint32_t(E131::kDraftHeaderSize))
        return false;
    if (unpackU16BE(data + pub::kPreamble) != kPreambleSize)
        return false;
    if (std::memcmp(data + pub::kIdentifier, kAcnIdentifier, sizeof kAcnIdentifier) != 0)
        return false;
    if (unpackU32BE(data + draft::kFramingVector) != kFramingVectorData)
        return false;
    if (data[draft::kDmpVector] != kDmpVectorSetProperty)
        return false;
    if (data[draft::kAddressType] != kDmpAddressDataType)
        return false;
    if (unpackU16BE(data + draft::kAddressIncrement) != kDmpAddressIncrement)
        return false;

    cid.copyFrom(data + pub::kCid);
    if (sourceName) {
        // The draft name fills only half of the 64-byte buffer; clearing it first leaves no
        // remains of an earlier name. At most 31 characters are kept.
        std::memset(sourceName, 0, E131::kSourceNameSize);
        std::memcpy(sourceName, data + draft::kSourceName, E131::kDraftSourceNameSize);
        sourceName[E131::kDraftSourceNameSize - 1] = 0;
    }
    priority = data[draft::kPriority];
    // A draft packet with priority 0 is reported as 100, so callers never see 0 from this form.
    if (priority == 0)
        priority = E131::kDraftDefaultPriority;
    startCode = data[draft::kStartCode];
    sequence = data[draft::kSequence];
    universe = unpackU16BE(data + draft::kUniverse);
    // No 1 is subtracted here, because the start code has its own place in the header and slots
    // begin right at byte 90.
    slotCount = unpackU16BE(data + draft::kValueCount);
    slots = data + draft::kSlots;
    return uint32_t(E131::kDraftHeaderSize) + slotCount <= length;
}
