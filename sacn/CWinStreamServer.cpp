/*
 * Puts one lock in front of the sender logic in CStreamServer. Each operation takes m_lock, then
 * calls the base version, which does the work and holds all stream state; the guard releases the
 * lock on return, exceptions included. A slow call in one thread therefore holds up the others.
 * The two free functions at the end create and delete the object behind its interface.
 */
#include "CWinStreamServer.h"

#include <new>

CWinStreamServer::CWinStreamServer(const IStreamClock* clock) : CStreamServer(clock)
{
}

CWinStreamServer::~CWinStreamServer()
{
    // Done here while m_lock still exists, since members go before the base class destructor runs.
    // It also runs after an explicit shutdown, so shutdownServer must bear being called twice.
    shutdown();
}

bool CWinStreamServer::startup(IAsyncSocketServ* serv)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return startupServer(serv);
}

void CWinStreamServer::shutdown()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    shutdownServer();
}

int CWinStreamServer::tick(const int* handles, int count)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    // The qualified name matters in this and the following forwarders: a plain tick would call
    // this override again without end, as the recursive lock would not stop it.
    return CStreamServer::tick(handles, count);
}

bool CWinStreamServer::createUniverse(const CID& cid, const int* interfaceIds, int interfaceCount,
                                      const char* sourceName, uint8_t priority, uint16_t reserved, uint8_t options,
                                      uint8_t startCode, uint16_t universe, uint16_t slotCount, uint8_t** slotsOut,
                                      int* handleOut, bool noQuickResend, int keepAliveMs)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return CStreamServer::createUniverse(cid, interfaceIds, interfaceCount, sourceName, priority, reserved, options,
                                         startCode, universe, slotCount, slotsOut, handleOut, noQuickResend,
                                         keepAliveMs);
}

void CWinStreamServer::setUniversesDirty(const int* handles, int count)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::setUniversesDirty(handles, count);
}

void CWinStreamServer::sendUniversesNow(const int* handles, int count)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::sendUniversesNow(handles, count);
}

void CWinStreamServer::destroyUniverse(int handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::destroyUniverse(handle);
}

void CWinStreamServer::setPreview(int handle, bool preview)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::setPreview(handle, preview);
}

void CWinStreamServer::setStreamTerminated(int handle, bool terminated)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::setStreamTerminated(handle, terminated);
}

void CWinStreamServer::destroyUniverseNow(int handle)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::destroyUniverseNow(handle);
}

void CWinStreamServer::rewindSequence(int handle, uint8_t count)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    CStreamServer::rewindSequence(handle, count);
}

// Returns null when memory runs out instead of throwing, so the caller must check the result.
IWinStreamACNSrv* createStreamServer(const IStreamClock* clock)
{
    return new (std::nothrow) CWinStreamServer(clock);
}

// Null is allowed, as delete ignores it.
void destroyStreamServer(IWinStreamACNSrv* server)
{
    delete server;
}
