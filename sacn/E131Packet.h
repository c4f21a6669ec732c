#pragma once

// Byte layout of E1.31 data packets: the writer of the published form, the
// readers of the published (root vector 4) and draft (root vector 3) forms,
// the in-place setters the sender uses on a built packet, and the multicast
// group of a universe.

#include <cstdint>

class CID;
class CIPAddr;

namespace E131
{
constexpr uint16_t kPort = 5568;
constexpr int kHeaderSize = 126;       // published form, start code included
constexpr int kDraftHeaderSize = 90;
constexpr int kMaxSlots = 3985;        // largest count whose root length fits two bytes
constexpr int kSourceNameSize = 64;
constexpr int kDraftSourceNameSize = 32;
constexpr uint32_t kRootVectorPublished = 4;
constexpr uint32_t kRootVectorDraft = 3;
constexpr uint8_t kOptionPreview = 0x80;
constexpr uint8_t kOptionTerminated = 0x40;
constexpr uint8_t kStartCodeDmx = 0x00;
constexpr uint8_t kStartCodePerAddressPriority = 0xDD;
constexpr uint8_t kDraftDefaultPriority = 100;

// Offsets of the published form that the setters, the sender and the
// receiver touch; the root vector sits at the same place in the draft form.
constexpr int kOffsetRootVector = 18;
constexpr int kOffsetSequence = 111;
constexpr int kOffsetOptions = 112;
constexpr int kOffsetUniverse = 113;
constexpr int kOffsetSlots = 126;
} // namespace E131

void packU16BE(uint8_t* p, uint16_t v);
uint16_t unpackU16BE(const uint8_t* p);
void packU32BE(uint8_t* p, uint32_t v);
uint32_t unpackU32BE(const uint8_t* p);
void packU8(uint8_t* p, uint8_t v);
uint8_t unpackU8(const uint8_t* p);

// Keeps the flags nibble (except extended length) and writes the length in
// the two-byte form, or the three-byte form above 4095.
void writeFlagsLength(uint8_t* field, uint32_t length);
// Sets the vector/header/data flag when the matching argument is false.
void writeFlags(uint8_t* field, bool inheritVector, bool inheritHeader, bool inheritData);

// Writes bytes 0..125 of a published-form packet; the slots are left alone.
// The buffer must hold 126 + slotCount bytes. Does nothing for a null packet
// or more than E131::kMaxSlots slots (the layout cannot carry them).
void writeDataPacket(uint8_t* packet, const CID& cid, const char* sourceName, uint8_t priority,
                     uint16_t reserved, uint8_t options, uint8_t startCode, uint16_t universe,
                     uint16_t slotCount);

void setPacketSequence(uint8_t* packet, uint8_t sequence);
void setPacketPreview(uint8_t* packet, bool preview);
void setPacketTerminated(uint8_t* packet, bool terminated);
bool isPacketTerminated(const uint8_t* packet);

// 239.255.<high>.<low>, port 5568; the interface identifier is left as it was.
void universeGroupAddress(uint16_t universe, CIPAddr& out);

// Dispatches on the root vector (offset 18). sourceName receives up to 64
// bytes, always zero-terminated. reserved and options are left unchanged for
// draft packets. slots points into data.
bool readDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                    uint8_t& priority, uint8_t& startCode, uint16_t& reserved, uint8_t& sequence,
                    uint8_t& options, uint16_t& universe, uint16_t& slotCount, const uint8_t*& slots);
bool readRatifiedDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                            uint8_t& priority, uint8_t& startCode, uint16_t& reserved,
                            uint8_t& sequence, uint8_t& options, uint16_t& universe,
                            uint16_t& slotCount, const uint8_t*& slots);
bool readDraftDataPacket(const uint8_t* data, uint32_t length, CID& cid, char* sourceName,
                         uint8_t& priority, uint8_t& startCode, uint8_t& sequence,
                         uint16_t& universe, uint16_t& slotCount, const uint8_t*& slots);
