#include "sACNOutput.h"

#include "Configuration.h"
#include "Engine.h"
#include "NotificationManager.h"
#include "Patch.h"

sACNOutput::sACNOutput() = default;

sACNOutput::~sACNOutput()
{
    clearPatch();
}

void sACNOutput::reloadInterfaceAddress()
{
    if (Engine* engine = Engine::instance())
        engine->configuration()->rigOutputIP(m_interfaceAddress);
}

void sACNOutput::clearPatch()
{
    if (!m_patch)
        return;
    delete m_patch;
    m_patch = nullptr;
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::PatchChanged);
}

bool sACNOutput::flushRigInput()
{
    return false;
}

bool sACNOutput::isVideoOutputEnabled() const
{
    return m_videoOutputEnabled;
}

void sACNOutput::setVideoOutputEnabled(bool enabled)
{
    if (enabled == m_videoOutputEnabled)
        return;
    m_videoOutputEnabled = enabled;
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::VideoOutputChanged);
}

const Patch* sACNOutput::patch() const
{
    return m_patch;
}

bool sACNOutput::isRigInputActive() const
{
    return m_inputUniverse != 0 && m_inputPort != 0;
}

void sACNOutput::rigInput(uint16_t& universe, uint16_t& port, uint8_t& layers) const
{
    universe = m_inputUniverse;
    port = m_inputPort;
    layers = m_inputLayers;
}

void sACNOutput::setRigInput(uint16_t universe, uint16_t port, uint8_t layers)
{
    if (universe == m_inputUniverse && port == m_inputPort && layers == m_inputLayers)
        return;
    if (layers > kMaxInputLayers)
        layers = kMaxInputLayers;
    m_inputUniverse = universe;
    m_inputPort = port;
    m_inputLayers = layers;
}

bool sACNOutput::patchPriority(uint16_t& priority) const
{
    if (!m_patch)
        return false;
    priority = m_patch->priority();
    return true;
}

bool sACNOutput::load(ShowFile* file, const QDomElement& parent)
{
    // Until the rig elements are read, a show only empties the patch.
    clearPatch();
    return true;
}

bool sACNOutput::save(ShowFile* file, QDomElement& parent)
{
    return true;
}

void sACNOutput::pushFrame(const unsigned char*, std::size_t)
{
}
