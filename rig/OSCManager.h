#pragma once

#include "ShowData.h"

#include <cstdint>

// The OSC control input as the engine sees it today: its port.  The listener
// and its thread come with the OSC input itself, so no socket is opened yet.
class OSCManager : public ShowData
{
public:
    OSCManager();
    virtual ~OSCManager();

    OSCManager(const OSCManager&) = delete;
    OSCManager& operator=(const OSCManager&) = delete;

    // The OSC input has no settings to take up at start; the engine gives it
    // the same call as the rig output all the same.
    virtual void reloadInterfaceAddress();
    virtual void clear();
    virtual bool flush();
    virtual bool isActive() const;
    virtual uint16_t port() const;
    virtual void setPort(uint16_t port);

    // The OSCInput element of a show file.
    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;

private:
    uint16_t m_port = 0;
};
