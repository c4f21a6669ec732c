#include "OSCInputThread.h"

#include "OSCInterface.h"

#include <oscpack/ip/IpEndpointName.h>
#include <oscpack/ip/UdpSocket.h>

namespace {

// A break that reaches the loop before it has begun waiting may be lost, so
// the stopping thread repeats it at this interval until the thread has ended.
constexpr unsigned long kBreakRetryMs = 20;

} // namespace

OSCInputThread::OSCInputThread(OSCInterface* listener) : m_listener(listener)
{
}

OSCInputThread::~OSCInputThread()
{
    stop();
    delete m_socket;
    m_socket = nullptr;
}

void OSCInputThread::stop()
{
    // Once set the request stays: run() checks it right after making its
    // socket, so a stop that comes first keeps the loop from ever starting.
    m_stopRequested = true;
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_socketLock);
            if (m_socket)
                m_socket->AsynchronousBreak();
        }
        if (wait(kBreakRetryMs))
            return;
    }
}

bool OSCInputThread::isListening() const
{
    std::lock_guard<std::mutex> guard(m_socketLock);
    return m_socket != nullptr && isRunning();
}

void OSCInputThread::run()
{
    if (!m_listener || m_stopRequested)
        return;
    UdpListeningReceiveSocket* socket = nullptr;
    try {
        socket = new UdpListeningReceiveSocket(IpEndpointName(IpEndpointName::ANY_ADDRESS, m_listener->port()),
                                               m_listener);
    } catch (...) {
        // A port that cannot be bound leaves the input off until the port is
        // set again.
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_socketLock);
        if (m_stopRequested) {
            delete socket;
            return;
        }
        m_socket = socket;
    }
    try {
        while (!m_stopRequested)
            socket->Run();
    } catch (...) {
        // The loop's own failures end the input quietly; the socket is
        // released when the thread is stopped.
    }
}
