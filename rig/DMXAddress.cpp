/*
 * Packs, splits and steps universe and port pairs by plain integer arithmetic on the caller's
 * variables, with no state of its own.
 */
#include "DMXAddress.h"

#include <algorithm>

void packDMXAddress(uint16_t universe, uint16_t port, uint32_t& address)
{
    address = (uint32_t(universe) << 16) | port;
}

void unpackDMXAddress(uint32_t address, uint16_t& universe, uint16_t& port)
{
    universe = uint16_t(address >> 16);
    port = uint16_t(address & 0xFFFF);
}

bool fitsInUniverse(uint16_t port, int footprint)
{
    // Port 510 with footprint 3 ends at slot 512 and fits; port 511 would end at 513.
    return int64_t(port) + footprint - 1 <= kDMXSlotsPerUniverse;
}

void advanceDMXAddress(uint16_t& universe, uint16_t& port, int footprint)
{
    const int next = int(port) + footprint;
    if (next > kDMXSlotsPerUniverse) {
        ++universe;
        port = 1;
    } else {
        port = uint16_t(next);
    }
}

void lastDMXAddress(uint16_t& universe, uint16_t& port, int footprint)
{
    (void)universe;
    // A footprint below 1 counts as one slot.
    const int last = int(port) + std::max(footprint, 1) - 1;
    port = uint16_t(std::max<int>(port, std::min(last, kDMXSlotsPerUniverse)));
}
