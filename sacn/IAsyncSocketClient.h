#pragma once

#include <cstdint>

class CIPAddr;

// Whoever owns sockets of the socket service: it is handed received blocks
// (which it must give back with IAsyncSocketServ::releaseBuffer) and told
// when one of its sockets went bad. Both calls come without the service's
// lock, so the client may use the service from inside them (destroying the
// very socket included). Once destroySocket has returned, no call for that
// socket is under way any more, except the one destroySocket came from.
class IAsyncSocketClient
{
public:
    virtual ~IAsyncSocketClient() = default;
    virtual void receiveData(int socketId, const CIPAddr* from, uint8_t* block, int length) = 0;
    virtual void socketBad(int socketId) = 0;
};
