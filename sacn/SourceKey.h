#pragma once

#include <cstdint>
#include <cstring>

#include "CID.h"

// One source of one universe, as the receiver tracks it.
struct SourceKey
{
    CID cid;
    uint16_t universe = 0;

    // The receiver looks a key up for every packet, and one source usually
    // sends many universes: a single byte comparison settles the CID part,
    // in the same unsigned byte order as CID::operator<.
    bool operator<(const SourceKey& other) const
    {
        const int byCid = std::memcmp(cid.bytes(), other.cid.bytes(), CID::kSize);
        if (byCid != 0)
            return byCid < 0;
        return universe < other.universe;
    }
    bool operator==(const SourceKey& other) const
    {
        return cid == other.cid && universe == other.universe;
    }
};
