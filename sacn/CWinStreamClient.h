#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "CStreamClient.h"

// The receiver as the owner gets it: a re-entrant lock around the receiver's
// state and one receive thread per socket.
class CWinStreamClient : public IWinStreamACNCli, public CStreamClient
{
public:
    explicit CWinStreamClient(const IStreamClock* clock = nullptr);
    ~CWinStreamClient() override;

    bool startup(IAsyncSocketServ* serv, IStreamACNCliNotify* notify, int threadPriority, int protocolMode) override;
    // Returns once every receive thread has left its loop.
    void shutdown() override;

    void tick() override { CStreamClient::tick(); }
    bool listenUniverse(uint16_t universe, const int* interfaceIds, int count) override
    {
        return CStreamClient::listenUniverse(universe, interfaceIds, count);
    }
    void endUniverse(uint16_t universe) override { CStreamClient::endUniverse(universe); }
    void setProtocolMode(int modeBit, bool enable) override { CStreamClient::setProtocolMode(modeBit, enable); }
    int protocolMode() override { return CStreamClient::protocolMode(); }
    int setSourceTimeout(int ms) override { return CStreamClient::setSourceTimeout(ms); }
    int sourceTimeout() override { return CStreamClient::sourceTimeout(); }

    bool lock() override;
    void unlock() override;
    bool startReceiveThread(int socketId) override;

private:
    std::recursive_mutex m_lock;
    std::mutex m_threadsLock;
    std::vector<std::thread> m_threads;
    int m_threadPriority = 0;
    std::atomic<bool> m_started{false};
};
