/*
 * Passes socket calls on to the wrapped service with their arguments and results unchanged, so a
 * sender behaves as it would on the real one. The counters are touched in sendTo() alone;
 * sendToGather() and the receiving calls go through uncounted. Nothing is checked or buffered
 * here, so errors and blocking are those of the real service.
 */
#include "CountingSocketServ.h"

int CountingSocketServ::netIntfForAddress(const CIPAddr* address, bool* usedDefault)
{
    return m_real->netIntfForAddress(address, usedDefault);
}

bool CountingSocketServ::createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                                      int bufferSize, bool manualReceive)
{
    return m_real->createSocket(client, netIntf, socketOut, port, bufferSize, manualReceive);
}

bool CountingSocketServ::createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut,
                                               int bufferSize, bool manualReceive)
{
    return m_real->createMulticastSocket(client, group, socketOut, bufferSize, manualReceive);
}

bool CountingSocketServ::unsubscribe(int socketId, const CIPAddr& group, bool* out)
{
    return m_real->unsubscribe(socketId, group, out);
}

bool CountingSocketServ::openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                                    int bufferSize, bool manualReceive)
{
    return m_real->openSocket(client, netIntf, socketOut, port, bufferSize, manualReceive);
}

int CountingSocketServ::receiveFrom(int socketId, CIPAddr* from, uint8_t* buffer, int size)
{
    return m_real->receiveFrom(socketId, from, buffer, size);
}

bool CountingSocketServ::socketAddressNoPort(int socketId, CIPAddr* out)
{
    return m_real->socketAddressNoPort(socketId, out);
}

void CountingSocketServ::sendToGather(int socketId, const CIPAddr* dest, const AsyncSendBuffer* buffers,
                                      bool closeOnError)
{
    m_real->sendToGather(socketId, dest, buffers, closeOnError);
}

void CountingSocketServ::sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length,
                                bool closeOnError)
{
    // Counted before the call and whatever becomes of it, so the figures are sends asked for, not
    // datagrams delivered. Relaxed order is enough because the counters guard no other data. The
    // byte total is the payload length, without UDP or IP headers.
    m_sends.fetch_add(1, std::memory_order_relaxed);
    m_bytes.fetch_add(uint64_t(length), std::memory_order_relaxed);
    m_real->sendTo(socketId, dest, data, length, closeOnError);
}
