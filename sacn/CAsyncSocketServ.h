#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "CBlockPool.h"
#include "CReadWriteLock.h"
#include "CSubscriptions.h"
#include "IAsyncSocketServ.h"

// The Linux socket service: UDP sockets on POSIX, automatic receives run by
// epoll worker threads, manual receives by the owner's blocking call.
class CAsyncSocketServ : public IWinAsyncSocketServ
{
public:
    static constexpr int kReceiveBufferBytes = 0x1B000;
    static constexpr int kMulticastTtl = 20;
    static constexpr int kPreallocatedBlocks = 20;
    static constexpr int kWorkersPerProcessor = 2;
    static constexpr int kShutdownWaitMs = 500;

    CAsyncSocketServ();
    ~CAsyncSocketServ() override;

    bool startup(int threadPriority) override;
    void shutdown() override;

    bool bindsMulticastGroups() override { return false; }
    bool needsSocketPerGroup() override { return false; }
    int netIntfCount() override;
    void copyNetIntfs(NetIntfInfo* out) override;
    bool copyNetIntf(int index, NetIntfInfo* out) override;
    int defaultNetIntf() override;
    int netIntfForAddress(const CIPAddr* address, bool* usedDefault) override;
    void releaseBuffer(uint8_t* block) override;
    bool createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                      bool manualReceive) override;
    bool createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut, int bufferSize,
                               bool manualReceive) override;
    bool canSubscribe(int socketId, const CIPAddr& group) override;
    bool isSubscribed(int socketId, const CIPAddr& group) override;
    bool subscribe(int socketId, const CIPAddr& group) override;
    bool unsubscribe(int socketId, const CIPAddr& group, bool* out) override;
    bool openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                    bool manualReceive) override;
    void destroySocket(int socketId) override;
    int receiveFrom(int socketId, CIPAddr* from, uint8_t* buffer, int size) override;
    bool netIntfAddress(int netIntf, CIPAddr* out) override;
    bool socketAddressNoPort(int socketId, CIPAddr* out) override;
    bool socketAddress(int socketId, CIPAddr* out) override;
    int socketBufferSize(int socketId) override;
    bool capability22() override { return false; }
    void sendToGather(int socketId, const CIPAddr* dest, const AsyncSendBuffer* buffers, bool closeOnError) override;
    void sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length, bool closeOnError) override;

    virtual int capability27() { return -1; }

    // Number of sockets in the table, open or waiting to be freed.
    int socketCount();

protected:
    // Fills the interface list (one entry per IPv4 address of each adapter
    // that is up and multicast-capable, loopback included) and the default
    // interface. False when the system list cannot be read or is empty.
    virtual bool buildNetIntfList(std::vector<NetIntfInfo>& out, int& defaultId);
    void setNextSocketId(uint32_t id) { m_nextSocketId = id; }
    // Bounds the receive blocks the pool may ever make (the default has none).
    void limitReceiveBlocks(int count) { m_pool.setLimit(count); }

private:
    // The descriptor outlives the table entry while a receive still uses it,
    // so a number that the system hands out again is never read by mistake.
    struct Handle
    {
        explicit Handle(int f) : fd(f) {}
        ~Handle();
        int fd;
        std::atomic<bool> closed{false};
    };

    // The workers of one start-up with their epoll set and wake-up. Workers
    // that outlive a shut-down keep theirs, so a later start-up never shares
    // (or closes) descriptors that a late worker still waits on.
    struct WorkerSet
    {
        ~WorkerSet();
        int epoll = -1;
        int wake = -1;
        std::atomic<bool> stop{false};
        std::mutex exitLock;
        std::condition_variable exitCond;
        int running = 0;
    };

    struct SocketRecord
    {
        bool open = true;
        std::shared_ptr<Handle> handle;
        int bufferSize = 0;
        CIPAddr local;
        IAsyncSocketClient* client = nullptr;
        CSubscriptions subscriptions;
        bool manualReceive = false;
        // The worker set whose epoll holds the socket; a late worker of an
        // earlier start-up leaves a socket of a later one (same id) alone.
        const void* workerSet = nullptr;
    };

    // The record of an open socket, or null; the caller holds the table lock.
    SocketRecord* openRecord(int socketId);
    bool createUdpSocket(SocketRecord& record, uint16_t port);
    // Drops the memberships and shuts the descriptor down; the caller tells
    // the client if it has to.
    void closeRecord(SocketRecord& record);
    // Closes the socket of a receive that ended in failure, unless the id now
    // belongs to another socket.
    void socketFailure(uint32_t socketId, const std::shared_ptr<Handle>& handle);
    void workerLoop(std::shared_ptr<WorkerSet> set);
    void receiveReady(uint32_t socketId, const WorkerSet& set);
    void deliver(uint32_t socketId, const std::shared_ptr<Handle>& handle, const CIPAddr& from, uint8_t* block,
                 int length);
    bool armReceive(int epoll, uint32_t socketId, const Handle& handle, bool first);
    void stopWorkers();

    // Clients are called outside the table lock, so they may use the service
    // from inside the call; a call counts on its socket id from the moment it
    // is decided under the table lock, and destroySocket waits for the id's
    // calls (other than the caller's own) to end, so a client that has
    // destroyed its sockets is never called again. An id with calls under
    // way is not issued again.
    void beginCall(int socketId);
    void endCall(int socketId);
    void waitForCalls(int socketId);

    CBlockPool m_pool;
    std::vector<NetIntfInfo> m_netIntfs;
    int m_defaultNetIntf = -1;
    CReadWriteLock m_tableLock;
    std::map<int, std::unique_ptr<SocketRecord>> m_sockets;
    uint32_t m_nextSocketId = 0;
    int m_workerCount = 0;
    std::shared_ptr<WorkerSet> m_workerSet; // under the table lock
    std::vector<std::thread> m_workers;
    std::atomic<bool> m_shuttingDown{false};

    std::mutex m_callLock; // taken after the table lock, never before it
    std::condition_variable m_callDone;
    std::map<int, int> m_calls; // socket id -> client calls under way

    // Workers that outlived the shut-down wait are joined by the destructor,
    // so no thread ever runs on a freed service.
    std::vector<std::thread> m_lateWorkers;
};
