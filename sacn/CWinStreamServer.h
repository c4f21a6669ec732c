/*
 * Declares the sender that owners use from several threads. It joins the owner's interface with
 * the logic of CStreamServer and overrides the operations only to hold a lock around the base
 * version. An operation added to the base needs an override here too, or it would run unlocked.
 */
#pragma once

#include <mutex>

#include "CStreamServer.h"

// The sender as the owner gets it: every operation serialised on one lock, so
// the owner may call it from any thread.
class CWinStreamServer : public IWinStreamACNSrv, public CStreamServer
{
public:
    explicit CWinStreamServer(const IStreamClock* clock = nullptr);
    ~CWinStreamServer() override;

    bool startup(IAsyncSocketServ* serv) override;
    void shutdown() override;

    int tick(const int* handles, int count) override;
    bool createUniverse(const CID& cid, const int* interfaceIds, int interfaceCount, const char* sourceName,
                        uint8_t priority, uint16_t reserved, uint8_t options, uint8_t startCode, uint16_t universe,
                        uint16_t slotCount, uint8_t** slotsOut, int* handleOut, bool noQuickResend,
                        int keepAliveMs) override;
    void setUniversesDirty(const int* handles, int count) override;
    void sendUniversesNow(const int* handles, int count) override;
    void destroyUniverse(int handle) override;
    void setPreview(int handle, bool preview) override;
    void setStreamTerminated(int handle, bool terminated) override;
    void destroyUniverseNow(int handle) override;
    void rewindSequence(int handle, uint8_t count) override;

private:
    // Recursive, so a thread already inside one operation can enter another without deadlocking on
    // itself.
    std::recursive_mutex m_lock;
};
