#pragma once

#include "OSCInterface.h"
#include "ShowData.h"

#include <cstdint>

class OSCInputThread;

// The OSC control input as the engine owns it: the listener that stores what
// senders set, the thread that runs its socket, and the port (0 = off, no
// thread).  The port is kept in shows as the element "OSCInput".  GUI thread.
class OSCManager : public ShowData
{
public:
    OSCManager();

    // The OSCInput element of a show file.
    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;

    virtual ~OSCManager();

    OSCManager(const OSCManager&) = delete;
    OSCManager& operator=(const OSCManager&) = delete;

    // The OSC input has no settings to take up at start; the engine gives it
    // the same call as the rig output all the same.
    virtual void reloadInterfaceAddress();
    // Stops the thread, forgets every received value, port 0.
    virtual void clear();
    // Latches what arrived since the last flush and sends it as commands;
    // true when anything changed.  Called by the main window's OSC timer.
    virtual bool flush();
    virtual bool isActive() const;
    virtual uint16_t port() const;
    // A different port replaces the thread: the old socket is closed before
    // the new one binds.
    virtual void setPort(uint16_t port);
    virtual void startThread();
    virtual void stopThread();

    // The listener itself, so that packets can be handed in without a socket.
    OSCInterface& listener() { return m_listener; }
    // Null while no thread runs.
    const OSCInputThread* thread() const { return m_thread; }

private:
    OSCInputThread* m_thread = nullptr;
    OSCInterface m_listener;
};
