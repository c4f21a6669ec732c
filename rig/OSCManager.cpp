/*
 * Keeps the port, the listener and the thread that serves it in step. The thread is given a
 * pointer to m_listener, so clear() and setPort() stop it before they change the listener, and
 * setPort() starts a new one only for a port other than 0.
 */
#include "OSCManager.h"

#include "Engine.h"
#include "GlimUtils.h"
#include "NotificationManager.h"
#include "OSCInputThread.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

namespace {

const QString kOscInputTag = QStringLiteral("OSCInput");
const QString kPortAttribute = QStringLiteral("Port");
constexpr int kDecimal = 10;

} // namespace

OSCManager::OSCManager() = default;

OSCManager::~OSCManager()
{
    // m_listener is destroyed after this body has run, so the thread that points to it has to be
    // gone by then.
    clear();
}

// The input is switched off before anything is read, so a missing element or port leaves it off.
// port() is then 0, and only a stored port other than 0 starts the thread and posts the
// notification.
bool OSCManager::load(ShowFile*, const QDomElement& parent)
{
    clear();
    const QDomElement element = parent.firstChildElement(kOscInputTag);
    if (element.isNull())
        return false;
    std::uint16_t stored = 0;
    if (!GlimUtils::readUShortAttribute(element, kPortAttribute, stored, kDecimal))
        return false;
    if (stored != port()) {
        setPort(stored);
        if (Engine* engine = Engine::instance())
            engine->notificationManager()->post(NotificationManager::InputSettingsChanged);
    }
    return true;
}

bool OSCManager::save(ShowFile*, QDomElement& parent)
{
    QDomDocument document = parent.ownerDocument();
    QDomElement element;
    if (!GlimUtils::appendChildElement(document, parent, kOscInputTag, element))
        return false;
    element.setAttribute(kPortAttribute, QString::number(port()));
    return true;
}

void OSCManager::reloadInterfaceAddress()
{
}

void OSCManager::clear()
{
    stopThread();
    m_listener.reset();
    m_listener.setPort(0);
}

bool OSCManager::flush()
{
    return m_listener.flush();
}

bool OSCManager::isActive() const
{
    return m_listener.isActive();
}

uint16_t OSCManager::port() const
{
    return m_listener.port();
}

void OSCManager::setPort(uint16_t port)
{
    if (port == m_listener.port())
        return;
    stopThread();
    m_listener.setPort(port);
    if (port != 0)
        startThread();
}

void OSCManager::startThread()
{
    if (m_thread)
        return;
    m_thread = new OSCInputThread(&m_listener);
    m_thread->start(QThread::InheritPriority);
}

void OSCManager::stopThread()
{
    // The thread's destructor breaks its loop and joins it.
    delete m_thread;
    m_thread = nullptr;
}
