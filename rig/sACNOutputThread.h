#pragma once

#include "CID.h"
#include "IStreamACNCliNotify.h"
#include "LampWriter.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class DMXInterface;
class IWinAsyncSocketServ;
class IWinStreamACNCli;
class IWinStreamACNSrv;
class Patch;

// One run of the rig output: opens the sACN sender with one universe per
// patched universe and the receiver of the rig-input universe, turns each new
// frame into DMX slotData, and ticks both until it is stopped.  The patch and
// the DMXInterface are read here while the thread runs; the GUI thread
// changes neither before stop() has returned.
class sACNOutputThread : public QThread, public IStreamACNCliNotify
{
public:
    static constexpr int kKeepAliveMs = 850;
    static constexpr int kPassSleepMs = 5;
    static constexpr uint32_t kReceiverTickMs = 299;
    // Texts this short cannot hold a component identifier.
    static constexpr size_t kMinCIDTextLength = 36;

    struct sConnections
    {
        IWinStreamACNSrv* server = nullptr;
        IWinAsyncSocketServ* sendSockets = nullptr;
        IWinStreamACNCli* client = nullptr;
        IWinAsyncSocketServ* receiveSockets = nullptr;
    };

    sACNOutputThread(Patch* patch, DMXInterface* rigInput, const QString& interfaceAddress);
    ~sACNOutputThread() override;

    sACNOutputThread(const sACNOutputThread&) = delete;
    sACNOutputThread& operator=(const sACNOutputThread&) = delete;

    // Safe from any thread and at any time, also before run() has begun:
    // the request is never overwritten.  Waits for run() to end.
    virtual void stop();
    // Takes a copy of the frame when its byte count matches the patch's
    // frame; any other frame is dropped.  GUI thread.
    virtual void pushFrame(const uint8_t* rgb, int length);

    int frameLength() const { return m_frameLength; }

    // IStreamACNCliNotify, called by the receiver.
    void sourceLost(const SourceKey& source, uint16_t universe) override;
    void perAddressPriorityLost(const SourceKey& source, uint16_t universe) override {}
    void samplingStarted(uint16_t universe) override {}
    void samplingEnded(uint16_t universe) override {}
    void universeData(const CID& cid, const char* sourceName, const CIPAddr& from, uint16_t universe,
                      uint16_t reserved, uint8_t sequence, uint8_t options, uint8_t priority, uint8_t startCode,
                      uint16_t slotCount, const uint8_t* slotData) override;
    void socketBad(uint16_t universe, int netIntf) override {}

    // The priority that currently drives the rig input (0 without sources).
    uint8_t highestInputPriority();

protected:
    void run() override;
    virtual bool open(sConnections& connections);
    virtual void close(sConnections& connections);
    virtual void sendFrame(sConnections& connections);

private:
    struct sOpenUniverse
    {
        int handle;
        uint8_t* slotData;
        LampWriter::Plan plan;
    };

    void openUniverses(sConnections& connections);
    void recomputeHighestPriority();

    Patch* m_patch;
    DMXInterface* m_rigInput;
    QString m_interfaceAddress;
    int m_frameLength = 0;
    uint8_t m_front = 0;
    std::vector<uint8_t> m_frames[2];
    std::vector<sOpenUniverse> m_openUniverses;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_frameReceived{false};
    std::mutex m_frameLock;
    std::mutex m_inputLock;
    uint16_t m_inputUniverse;
    uint16_t m_inputPort;
    // The latest priority each source sent; the highest of them decides.
    std::map<CID, uint8_t> m_inputSources;
    uint8_t m_highestInputPriority = 0;
    bool m_newFrame = false;
};
