#pragma once

#include <cstdint>

#include "SourceKey.h"

class CIPAddr;

// Implemented by the receiver's owner. universeData comes on a receive thread,
// sourceLost, perAddressPriorityLost and samplingEnded on the thread that
// ticks (samplingEnded also on the one that ends a universe), samplingStarted
// on the one that listens, socketBad on a socket-service worker; none of them
// under the receiver's lock, so the owner may take its own lock in them while
// another of its threads calls the receiver. The data handed to universeData
// is valid only during the call.
class IStreamACNCliNotify
{
public:
    virtual ~IStreamACNCliNotify() = default;
    virtual void sourceLost(const SourceKey& source, uint16_t universe) = 0;
    virtual void perAddressPriorityLost(const SourceKey& source, uint16_t universe) = 0;
    virtual void samplingStarted(uint16_t universe) = 0;
    virtual void samplingEnded(uint16_t universe) = 0;
    virtual void universeData(const CID& cid, const char* sourceName, const CIPAddr& from,
                              uint16_t universe, uint16_t reserved, uint8_t sequence,
                              uint8_t options, uint8_t priority, uint8_t startCode,
                              uint16_t slotCount, const uint8_t* slots) = 0;
    virtual void socketBad(uint16_t universe, int netIntf) = 0;
};
