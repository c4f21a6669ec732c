#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "CIPAddr.h"
#include "CStreamTimer.h"
#include "IAsyncSocketClient.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNCli.h"
#include "SourceKey.h"

class IStreamACNCliNotify;
class IStreamClock;

// The logic of the sACN receiver: joins universes, tracks each source of each
// universe (sequence window, loss, hold-back after sampling, per-address
// priority) and hands accepted packets to its target. Locking and the receive
// threads come from the derived class.
class CStreamClient : public IStreamACNCli, public IAsyncSocketClient
{
public:
    static constexpr int kSamplingMs = 1500;
    static constexpr int kHoldBackMs = 1500;
    static constexpr int kLossGraceMs = 2500;
    static constexpr int kDefaultSourceTimeoutMs = 1000;
    static constexpr int kMaxSourceTimeoutMs = 65535000;
    static constexpr int kSequenceWindow = -20; // differences above this and up to 0 are stale
    static constexpr int kReceiveBufferSize = IAsyncSocketServ::kBlockSize;
    // A rig input has a handful of sources; the bound only stops a flood of
    // invented identifiers from growing the table (and tick's walk over it).
    static constexpr int kMaxSourcesPerUniverse = 64;

    struct SourceState
    {
        explicit SourceState(const IStreamClock* clock) : loss(clock), wait(clock) {}
        CStreamTimer loss;
        bool hasData = false;
        bool ready = false;
        bool perAddressPriority = false;
        CStreamTimer wait;
        uint8_t lastSequence = 0;
    };

    struct ListenUniverse
    {
        explicit ListenUniverse(const IStreamClock* clock) : timer(clock) {}
        bool sampling = false;
        CStreamTimer timer;
        int sources = 0; // records of this universe in the source table
    };

    // A null clock means the system clock.
    explicit CStreamClient(const IStreamClock* clock = nullptr);
    ~CStreamClient() override;

    bool startupClient(IAsyncSocketServ* serv, IStreamACNCliNotify* notify, int protocolMode);
    // Drops the target and destroys every socket, which ends the receive
    // threads' blocking receives.
    void shutdownClient();

    void tick() override;
    bool listenUniverse(uint16_t universe, const int* interfaceIds, int count) override;
    void endUniverse(uint16_t universe) override;
    void setProtocolMode(int modeBit, bool enable) override;
    int protocolMode() override;
    int setSourceTimeout(int ms) override;
    int sourceTimeout() override;

    void receiveData(int socketId, const CIPAddr* from, uint8_t* block, int length) override;
    void socketBad(int socketId) override;

    // What a receive thread does with one datagram.
    void handleDatagram(const uint8_t* data, int length, const CIPAddr& from);

    virtual bool lock() = 0;
    virtual void unlock() = 0;
    virtual bool startReceiveThread(int socketId) = 0;

protected:
    IAsyncSocketServ* service() const { return m_serv; }
    // The loop of one receive thread: ends when the socket is closed.
    void receiveLoop(int socketId);

private:
    bool joinUniverse(uint16_t universe, int netIntf);
    // Removes a source record and its count; the caller holds the lock.
    std::map<SourceKey, SourceState>::iterator forgetSource(std::map<SourceKey, SourceState>::iterator it);

    const IStreamClock* m_clock;
    IAsyncSocketServ* m_serv = nullptr;
    std::atomic<IStreamACNCliNotify*> m_notify{nullptr};
    std::atomic<int> m_protocolMode{kModeBoth};
    std::vector<NetIntfInfo> m_netIntfs;
    std::atomic<int> m_sourceTimeout{kDefaultSourceTimeoutMs};
    std::vector<int> m_sockets;
    std::map<CIPAddr, int> m_groups;
    // The groups this receiver holds one subscription of at the service. A
    // group entry outlives its universe (the socket is kept for later), so
    // this, not m_groups, says whether endUniverse has one to give back.
    std::set<CIPAddr> m_joined;
    // Between startupClient and shutdownClient; no socket is made outside.
    bool m_running = false;
    std::map<SourceKey, SourceState> m_sources;
    std::map<uint16_t, ListenUniverse> m_listens;
};
