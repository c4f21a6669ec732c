/*
 * Lets a test run code written against IAsyncSocketServ and then inspect what that code did. The
 * test adds interfaces and may name some in refuseSocketsOn, the code under test opens sockets and
 * joins groups through the overrides, and the results show in sent, sockets and destroyed. Nothing
 * arrives through this class: receiveFrom returns -1 for each call, so input has to reach the
 * client by another path.
 */
#pragma once

// A socket service that keeps everything in memory: the transport's sender
// and receiver logic run against it without any socket.

#include <map>
#include <mutex>
#include <set>
#include <vector>

#include "IAsyncSocketServ.h"

class FakeSocketServ : public IAsyncSocketServ
{
public:
    // One record per sendTo call, holding its own copy of destination and bytes.
    struct Sent
    {
        int socketId;
        CIPAddr dest;
        std::vector<uint8_t> data;
    };

    struct Socket
    {
        IAsyncSocketClient* client = nullptr;
        int netIntf = -1;
        uint16_t port = 0;
        bool manualReceive = false;
        // Number of joins per group. An entry exists only while its count is at least 1, and
        // subscribe keeps the number of entries within kMaxGroupsPerSocket.
        std::map<CIPAddr, int> groups;
    };

    // Adds an interface a.b.c.d with mask 255.255.255.0.
    int addInterface(uint32_t ipv4);

    // Grows in sending order until takeSent empties it. Reading it directly takes no lock, so use
    // takeSent while another thread may send.
    std::vector<Sent> sent;
    // Keyed by the id that createSocket gave out.
    std::map<int, Socket> sockets;
    std::set<int> refuseSocketsOn; // interface ids whose createSocket fails
    // Counts sockets really removed, not calls to destroySocket.
    int destroyed = 0;

    std::vector<Sent> takeSent();

    bool bindsMulticastGroups() override { return false; }
    bool needsSocketPerGroup() override { return false; }
    int netIntfCount() override { return int(m_intfs.size()); }
    void copyNetIntfs(NetIntfInfo* out) override;
    bool copyNetIntf(int index, NetIntfInfo* out) override;
    // The first interface added is the default; -1 means there is none.
    int defaultNetIntf() override { return m_intfs.empty() ? -1 : 0; }
    int netIntfForAddress(const CIPAddr* address, bool* usedDefault) override;
    // Blocks passed here must come from new uint8_t[], to match delete[].
    void releaseBuffer(uint8_t* block) override { delete[] block; }
    bool createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                      bool manualReceive) override;
    bool createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut, int bufferSize,
                               bool manualReceive) override;
    bool canSubscribe(int socketId, const CIPAddr& group) override;
    bool isSubscribed(int socketId, const CIPAddr& group) override;
    bool subscribe(int socketId, const CIPAddr& group) override;
    bool unsubscribe(int socketId, const CIPAddr& group, bool* out) override;
    // Goes through createSocket, so refuseSocketsOn and the port choice apply here as well.
    bool openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int bufferSize,
                    bool manualReceive) override
    {
        return createSocket(client, netIntf, socketOut, port, bufferSize, manualReceive);
    }
    void destroySocket(int socketId) override;
    int receiveFrom(int, CIPAddr*, uint8_t*, int) override { return -1; }
    bool netIntfAddress(int netIntf, CIPAddr* out) override;
    bool socketAddressNoPort(int socketId, CIPAddr* out) override;
    bool socketAddress(int socketId, CIPAddr* out) override;
    int socketBufferSize(int) override { return kBlockSize; }
    bool capability22() override { return false; }
    // Gathered sends are dropped and leave no trace in sent.
    void sendToGather(int, const CIPAddr*, const AsyncSendBuffer*, bool) override {}
    void sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length, bool closeOnError) override;

private:
    // Not recursive: a method that holds it must not call another one that locks.
    std::mutex m_lock;
    std::vector<NetIntfInfo> m_intfs;
    // Only counts up, so the id of a destroyed socket is not given out again.
    int m_nextId = 0;
};
