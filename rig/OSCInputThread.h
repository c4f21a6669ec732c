#pragma once

#include <QThread>

#include <atomic>
#include <mutex>

class OSCInterface;
class UdpListeningReceiveSocket;

// Runs the OSC library's UDP receive loop on the listener's port, on every
// local address.  stop() may come at any moment, also before run() has made
// its socket, and always returns once the thread has ended.
class OSCInputThread : public QThread
{
public:
    explicit OSCInputThread(OSCInterface* listener);
    ~OSCInputThread() override;

    OSCInputThread(const OSCInputThread&) = delete;
    OSCInputThread& operator=(const OSCInputThread&) = delete;

    virtual void stop();

    // True while run() holds a bound socket (for the settings page and tests).
    bool isListening() const;

protected:
    void run() override;

private:
    OSCInterface* m_listener;
    mutable std::mutex m_socketLock;
    UdpListeningReceiveSocket* m_socket = nullptr;
    std::atomic<bool> m_stopRequested{false};
};
