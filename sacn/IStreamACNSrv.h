#pragma once

#include <cstdint>

class CID;
class IAsyncSocketServ;
class IStreamClock;

// The sACN sender as its owner sees it. Handles are the ones createUniverse
// returned.
class IStreamACNSrv
{
public:
    virtual ~IStreamACNSrv() = default;

    // Marks the given handles (if any) and runs the send pass; returns the
    // number of live universes the pass met.
    virtual int tick(const int* handles, int count) = 0;
    // interfaceIds null or count 0: every interface. *slotsOut points at the
    // first slot of the universe's packet, to be written by the owner.
    virtual bool createUniverse(const CID& cid, const int* interfaceIds, int interfaceCount,
                                const char* sourceName, uint8_t priority, uint16_t reserved,
                                uint8_t options, uint8_t startCode, uint16_t universe,
                                uint16_t slotCount, uint8_t** slotsOut, int* handleOut,
                                bool noQuickResend, int keepAliveMs) = 0;
    virtual void setUniversesDirty(const int* handles, int count) = 0;
    virtual void sendUniversesNow(const int* handles, int count) = 0;
    // Goes after three more sends carrying the stream-terminated option.
    virtual void destroyUniverse(int handle) = 0;
    virtual void setPreview(int handle, bool preview) = 0;
    virtual void setStreamTerminated(int handle, bool terminated) = 0;
    virtual void destroyUniverseNow(int handle) = 0;
    virtual void rewindSequence(int handle, uint8_t count) = 0;
};

class IWinStreamACNSrv : public IStreamACNSrv
{
public:
    virtual bool startup(IAsyncSocketServ* serv) = 0;
    virtual void shutdown() = 0;
};

// A null clock means the system clock.
IWinStreamACNSrv* createStreamServer(const IStreamClock* clock = nullptr);
void destroyStreamServer(IWinStreamACNSrv* server);
