#include "OSCManager.h"

OSCManager::OSCManager() = default;

OSCManager::~OSCManager()
{
    clear();
}

void OSCManager::reloadInterfaceAddress()
{
}

void OSCManager::clear()
{
    m_port = 0;
}

bool OSCManager::flush()
{
    return false;
}

bool OSCManager::isActive() const
{
    return m_port != 0;
}

uint16_t OSCManager::port() const
{
    return m_port;
}

void OSCManager::setPort(uint16_t port)
{
    m_port = port;
}

bool OSCManager::load(ShowFile* file, const QDomElement& parent)
{
    // Until the OSCInput element is read, a show only clears the port.
    clear();
    return true;
}

bool OSCManager::save(ShowFile* file, QDomElement& parent)
{
    return true;
}
