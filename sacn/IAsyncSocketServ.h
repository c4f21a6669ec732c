#pragma once

#include <cstdint>

#include "CIPAddr.h"

class IAsyncSocketClient;

// One IPv4 address of one network adapter.
struct NetIntfInfo
{
    static constexpr int kNameSize = 150;
    static constexpr int kHardwareAddressSize = 6;

    int id = -1; // position in the service's list
    CIPAddr address;
    CIPAddr mask;
    CIPAddr gateway;
    char name[kNameSize] = {};
    char description[kNameSize] = {};
    uint8_t hardwareAddress[kHardwareAddressSize] = {};
};

// One piece of a gathered send.
struct AsyncSendBuffer
{
    const uint8_t* data = nullptr;
    int length = 0;
    const AsyncSendBuffer* next = nullptr;
};

// The UDP socket service of the transport: interfaces, sockets bound to one
// interface each, counted multicast memberships, synchronous sends, and
// receives either delivered to the client by worker threads or read by the
// owner's own blocking call.
class IAsyncSocketServ
{
public:
    static constexpr int kNoSocket = -1;
    static constexpr int kBlockSize = 1500;
    static constexpr int kMaxGroupsPerSocket = 18;

    virtual ~IAsyncSocketServ() = default;

    virtual bool bindsMulticastGroups() = 0;
    virtual bool needsSocketPerGroup() = 0;
    virtual int netIntfCount() = 0;
    virtual void copyNetIntfs(NetIntfInfo* out) = 0;
    virtual bool copyNetIntf(int index, NetIntfInfo* out) = 0;
    virtual int defaultNetIntf() = 0;
    virtual int netIntfForAddress(const CIPAddr* address, bool* usedDefault) = 0;
    virtual void releaseBuffer(uint8_t* block) = 0;
    // *port: in the local port (0 = any), out the bound port.
    virtual bool createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                              int bufferSize, bool manualReceive) = 0;
    virtual bool createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut,
                                       int bufferSize, bool manualReceive) = 0;
    virtual bool canSubscribe(int socketId, const CIPAddr& group) = 0;
    virtual bool isSubscribed(int socketId, const CIPAddr& group) = 0;
    virtual bool subscribe(int socketId, const CIPAddr& group) = 0;
    virtual bool unsubscribe(int socketId, const CIPAddr& group, bool* out) = 0;
    virtual bool openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                            int bufferSize, bool manualReceive) = 0;
    // Returns once no call to the socket's client is under way (other than
    // the caller's own), so the client may then go.
    virtual void destroySocket(int socketId) = 0;
    // Blocking receive for sockets opened with manual receive. Returns the
    // byte count (0 when nothing usable arrived) or -1 once the socket is
    // closed or unknown.
    virtual int receiveFrom(int socketId, CIPAddr* from, uint8_t* buffer, int size) = 0;
    virtual bool netIntfAddress(int netIntf, CIPAddr* out) = 0;
    virtual bool socketAddressNoPort(int socketId, CIPAddr* out) = 0;
    virtual bool socketAddress(int socketId, CIPAddr* out) = 0;
    virtual int socketBufferSize(int socketId) = 0;
    virtual bool capability22() = 0;
    virtual void sendToGather(int socketId, const CIPAddr* dest, const AsyncSendBuffer* buffers,
                              bool closeOnError) = 0;
    virtual void sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length,
                        bool closeOnError) = 0;
};

class IWinAsyncSocketServ : public IAsyncSocketServ
{
public:
    virtual bool startup(int threadPriority) = 0;
    virtual void shutdown() = 0;
};

IWinAsyncSocketServ* createAsyncSocketServ();
void destroyAsyncSocketServ(IWinAsyncSocketServ* serv);
