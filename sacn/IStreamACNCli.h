#pragma once

#include <cstdint>

class IAsyncSocketServ;
class IStreamACNCliNotify;
class IStreamClock;

// The sACN receiver as its owner sees it.
class IStreamACNCli
{
public:
    static constexpr int kModeDraft = 1;     // accepts root vector 3
    static constexpr int kModePublished = 2; // accepts root vector 4
    static constexpr int kModeBoth = kModeDraft | kModePublished;

    virtual ~IStreamACNCli() = default;

    // Reports lost sources, ended per-address priority and ended sampling.
    virtual void tick() = 0;
    // interfaceIds null or count 0: every interface, failures skipped.
    virtual bool listenUniverse(uint16_t universe, const int* interfaceIds, int count) = 0;
    virtual void endUniverse(uint16_t universe) = 0;
    virtual void setProtocolMode(int modeBit, bool enable) = 0;
    virtual int protocolMode() = 0;
    // 0..65535000 ms are taken and returned; anything else returns -1.
    virtual int setSourceTimeout(int ms) = 0;
    virtual int sourceTimeout() = 0;
};

class IWinStreamACNCli : public IStreamACNCli
{
public:
    virtual bool startup(IAsyncSocketServ* serv, IStreamACNCliNotify* notify, int threadPriority,
                         int protocolMode) = 0;
    virtual void shutdown() = 0;
};

// A null clock means the system clock.
IWinStreamACNCli* createStreamClient(const IStreamClock* clock = nullptr);
void destroyStreamClient(IWinStreamACNCli* client);
