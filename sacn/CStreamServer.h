#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "CIPAddr.h"
#include "CStreamTimer.h"
#include "IAsyncSocketClient.h"
#include "IStreamACNSrv.h"

class IAsyncSocketServ;
class IStreamClock;

// The logic of the sACN sender: one ready-built packet per universe, written
// in place by the owner, sent at once after a change, on the next three ticks
// and then at the keep-alive interval. Not thread-safe by itself: see
// CWinStreamServer.
class CStreamServer : public IStreamACNSrv, public IAsyncSocketClient
{
public:
    static constexpr int kQuickResends = 3;
    static constexpr int kTerminatedSends = 3;
    static constexpr int kSendSocketBufferSize = 1500;

    // A null clock means the system clock.
    explicit CStreamServer(const IStreamClock* clock = nullptr);
    ~CStreamServer() override;

    // Opens one send socket per interface of the service. True even when no
    // socket could be opened.
    bool startupServer(IAsyncSocketServ* serv);
    void shutdownServer();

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

    void receiveData(int socketId, const CIPAddr* from, uint8_t* block, int length) override;
    void socketBad(int socketId) override;

    // Interface id -> send socket id.
    const std::map<int, int>& sockets() const { return m_sockets; }

private:
    struct SequenceCounter
    {
        int users = 0;
        uint8_t* counter = nullptr;
    };

    struct SendUniverse
    {
        explicit SendUniverse(const IStreamClock* clock) : keepAlive(clock) {}
        uint16_t universe = 0;
        uint8_t startCode = 0;
        int handle = 0;
        uint8_t terminatedSends = 0;
        uint8_t* packet = nullptr;
        int packetLength = 0;
        bool sendNow = false;
        bool dirty = false;
        bool noQuickResend = false;
        int quickResends = 0;
        CStreamTimer keepAlive;
        uint8_t* sequence = nullptr;
        CIPAddr destination;
        std::vector<int> sockets;
    };

    SendUniverse* live(int handle);
    SendUniverse* record(int handle);
    void send(SendUniverse& u);
    void releaseSequence(SendUniverse& u);

    const IStreamClock* m_clock;
    IAsyncSocketServ* m_serv = nullptr;
    std::map<int, int> m_sockets;
    std::map<uint16_t, SequenceCounter> m_sequences;
    std::vector<SendUniverse> m_universes;
};
