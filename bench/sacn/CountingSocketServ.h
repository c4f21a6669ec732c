/*
 * Declares a socket service that stands between a sender and a real service and keeps running
 * totals of what passes through sendTo(). A bench starts the real service, wraps it, gives the
 * wrapper to the sender, and reads the totals before and after the timed stretch. Starting and
 * shutting down stay with the real service, as the wrapper has no calls for them.
 */
#pragma once

#include <atomic>
#include <cstdint>

#include "IAsyncSocketServ.h"

// A socket service that hands every call to a real one and counts the
// datagrams sent through it, so the bench knows what the sender put out.
class CountingSocketServ : public IAsyncSocketServ
{
public:
    // The pointer is kept but not owned, and it is used without a null check. The real service
    // must outlive the last call made through this object.
    explicit CountingSocketServ(IAsyncSocketServ* real) : m_real(real) {}

    // The totals are not reset, so a caller takes the difference of two readings. The two counters
    // are updated separately: read during a send, they may be one datagram apart.
    uint64_t sends() const { return m_sends.load(); }
    uint64_t bytes() const { return m_bytes.load(); }

    // Questions about how sockets and groups are arranged get the real service's answers, so the
    // code above makes the same choices with or without the counting.
    bool bindsMulticastGroups() override { return m_real->bindsMulticastGroups(); }
    bool needsSocketPerGroup() override { return m_real->needsSocketPerGroup(); }
    int netIntfCount() override { return m_real->netIntfCount(); }
    void copyNetIntfs(NetIntfInfo* out) override { m_real->copyNetIntfs(out); }
    bool copyNetIntf(int index, NetIntfInfo* out) override { return m_real->copyNetIntf(index, out); }
    int defaultNetIntf() override { return m_real->defaultNetIntf(); }
    int netIntfForAddress(const CIPAddr* address, bool* usedDefault) override;
    void releaseBuffer(uint8_t* block) override { m_real->releaseBuffer(block); }
    bool createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                      bool manualReceive) override;
    bool createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut, int bufferSize,
                               bool manualReceive) override;
    bool canSubscribe(int socketId, const CIPAddr& group) override { return m_real->canSubscribe(socketId, group); }
    bool isSubscribed(int socketId, const CIPAddr& group) override { return m_real->isSubscribed(socketId, group); }
    bool subscribe(int socketId, const CIPAddr& group) override { return m_real->subscribe(socketId, group); }
    bool unsubscribe(int socketId, const CIPAddr& group, bool* out) override;
    bool openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                    bool manualReceive) override;
    void destroySocket(int socketId) override { m_real->destroySocket(socketId); }
    int receiveFrom(int socketId, CIPAddr* from, uint8_t* buffer, int size) override;
    bool netIntfAddress(int netIntf, CIPAddr* out) override { return m_real->netIntfAddress(netIntf, out); }
    bool socketAddressNoPort(int socketId, CIPAddr* out) override;
    bool socketAddress(int socketId, CIPAddr* out) override { return m_real->socketAddress(socketId, out); }
    int socketBufferSize(int socketId) override { return m_real->socketBufferSize(socketId); }
    bool capability22() override { return m_real->capability22(); }
    void sendToGather(int socketId, const CIPAddr* dest, const AsyncSendBuffer* buffers, bool closeOnError) override;
    void sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length, bool closeOnError) override;

private:
    IAsyncSocketServ* m_real;
    // Atomic, so that sends from several threads are all counted and a reader needs no lock.
    std::atomic<uint64_t> m_sends{0};
    std::atomic<uint64_t> m_bytes{0};
};
