#pragma once

#include <cstdint>

// A DMX address packed into 32 bits: the universe in the high half, the
// 1-based port (the fixture's first slot, 1..512) in the low half.  The patch
// editor works in these; the Patch stores the 0-based slot, port - 1.
constexpr int kDMXSlotsPerUniverse = 512;

void packDMXAddress(uint16_t universe, uint16_t port, uint32_t& address);
void unpackDMXAddress(uint32_t address, uint16_t& universe, uint16_t& port);
// Whether a fixture of this footprint starting at port ends by slot 512.
bool fitsInUniverse(uint16_t port, int footprint);
// Moves past a fixture; wraps to port 1 of the next universe when the new
// port lies beyond slot 512.
void advanceDMXAddress(uint16_t& universe, uint16_t& port, int footprint);
// The fixture's last slot in the same universe.  For a fixture that runs past
// slot 512 (only a loaded show can hold one) the end is slot 512: the last
// slot that is ever sent, and never before the fixture's start.
void lastDMXAddress(uint16_t& universe, uint16_t& port, int footprint);
