#include "CWinStreamClient.h"

#include <new>

CWinStreamClient::CWinStreamClient(const IStreamClock* clock) : CStreamClient(clock)
{
}

CWinStreamClient::~CWinStreamClient()
{
    shutdown();
}

bool CWinStreamClient::startup(IAsyncSocketServ* serv, IStreamACNCliNotify* notify, int threadPriority,
                               int protocolMode)
{
    // Thread priorities of the original platform have no counterpart for
    // ordinary Linux threads; the value is kept for completeness.
    m_threadPriority = threadPriority;
    if (!startupClient(serv, notify, protocolMode))
        return false;
    m_started = true;
    return true;
}

void CWinStreamClient::shutdown()
{
    if (!m_started.exchange(false))
        return;
    // After this no listen makes a socket or a receive thread, so the threads
    // taken below are all there will be.
    shutdownClient();
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(m_threadsLock);
        threads.swap(m_threads);
    }
    for (auto& t : threads)
        if (t.joinable())
            t.join();
}

bool CWinStreamClient::lock()
{
    m_lock.lock();
    return true;
}

void CWinStreamClient::unlock()
{
    m_lock.unlock();
}

bool CWinStreamClient::startReceiveThread(int socketId)
{
    if (!service())
        return false;
    try {
        std::lock_guard<std::mutex> guard(m_threadsLock);
        m_threads.emplace_back(&CWinStreamClient::receiveLoop, this, socketId);
    } catch (...) {
        return false;
    }
    return true;
}

IWinStreamACNCli* createStreamClient(const IStreamClock* clock)
{
    return new (std::nothrow) CWinStreamClient(clock);
}

void destroyStreamClient(IWinStreamACNCli* client)
{
    delete client;
}
