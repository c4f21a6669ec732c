#pragma once

#include <cstdint>

#include "CID.h"

// One source of one universe, as the receiver tracks it.
struct SourceKey
{
    CID cid;
    uint16_t universe = 0;

    bool operator<(const SourceKey& other) const
    {
        if (cid < other.cid)
            return true;
        if (other.cid < cid)
            return false;
        return universe < other.universe;
    }
    bool operator==(const SourceKey& other) const
    {
        return cid == other.cid && universe == other.universe;
    }
};
