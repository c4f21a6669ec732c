/*
 * Keeps one sending and receiving thread in step with the installed patch, the rig-input settings
 * and the output address. The thread uses the patch and the decoder by pointer and copies the
 * address, universe and port when it is built, so a change of patch or rig input first stops it
 * and then relies on a new one to pick the change up. Loading and saving move the same state from
 * and to a show document, and changes are announced through the engine's notification manager
 * while an engine exists.
 */
#include "sACNOutput.h"

#include "Configuration.h"
#include "Engine.h"
#include "GlimUtils.h"
#include "NotificationManager.h"
#include "Patch.h"
#include "sACNOutputThread.h"

#include <QDomDocument>
#include <QDomElement>

namespace {

const QString kRigInputTag = QStringLiteral("RigInput");
const QString kRigOutputTag = QStringLiteral("RigOutput");
const QString kUniverseAttr = QStringLiteral("Universe");
const QString kPortAttr = QStringLiteral("Port");
const QString kLayersAttr = QStringLiteral("Layers");
constexpr int kDecimal = 10;

void post(uint16_t code)
{
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(code);
}

} // namespace

sACNOutput::sACNOutput() = default;

sACNOutput::~sACNOutput()
{
    dropPatch();
    stopThread();
}

void sACNOutput::reloadInterfaceAddress()
{
    // Without an engine the earlier address stays in place.
    if (Engine* engine = Engine::instance())
        engine->configuration()->rigOutputIP(m_interfaceAddress);
}

// The thread must end first because it reads the patch by pointer. The result lets clearPatch and
// load announce a change only when a patch was really removed.
bool sACNOutput::dropPatch()
{
    stopThread();
    if (!m_patch)
        return false;
    delete m_patch;
    m_patch = nullptr;
    return true;
}

void sACNOutput::clearPatch()
{
    if (dropPatch())
        post(NotificationManager::PatchChanged);
    // A new show empties the patch, not the rig input: that belongs to the
    // settings and must go on driving the engine.
    if (isRigInputActive())
        startThread();
}

void sACNOutput::shutdown()
{
    dropPatch();
}

bool sACNOutput::flushRigInput()
{
    return m_rigInput.flush();
}

bool sACNOutput::isVideoOutputEnabled() const
{
    return m_videoOutputEnabled;
}

void sACNOutput::setVideoOutputEnabled(bool enabled)
{
    // Setting the current value again posts nothing, so listeners hear of real changes only.
    if (enabled == m_videoOutputEnabled)
        return;
    m_videoOutputEnabled = enabled;
    post(NotificationManager::VideoOutputChanged);
}

void sACNOutput::setPatch(Patch* patch)
{
    stopThread();
    // This object owns the patch. Handing in the one already installed is allowed, so the old
    // patch is deleted only when the pointers differ.
    if (patch != m_patch)
        delete m_patch;
    m_patch = patch;
    if (m_patch) {
        // Name, rate and CID are overwritten whatever the patch held. This has to happen before
        // startThread, since the thread reads name and CID once, while it opens its universes.
        m_patch->setSourceName(kSourceName);
        if (Engine* engine = Engine::instance()) {
            Configuration* config = engine->configuration();
            m_patch->setRate(config->rigOutputRate());
            QString cid;
            config->rigOutputSourceCID(cid);
            m_patch->setSourceCID(cid.toLatin1().constData());
        }
    }
    // Started for a null patch too: the thread then sends nothing but can still listen for the rig
    // input.
    startThread();
    post(NotificationManager::PatchChanged);
}

const Patch* sACNOutput::patch() const
{
    return m_patch;
}

bool sACNOutput::isRigInputActive() const
{
    return m_rigInput.isActive();
}

void sACNOutput::rigInput(uint16_t& universe, uint16_t& port, uint8_t& layers) const
{
    universe = m_rigInput.universe();
    port = m_rigInput.port();
    layers = m_rigInput.layerCount();
}

void sACNOutput::setRigInput(uint16_t universe, uint16_t port, uint8_t layers)
{
    // Clamped before the comparison, so repeating the same oversized layer count compares equal
    // and does not restart the thread.
    layers = std::min<uint8_t>(layers, DMXInterface::kLayerCount);
    if (universe == m_rigInput.universe() && port == m_rigInput.port() && layers == m_rigInput.layerCount())
        return;
    stopThread();
    m_rigInput.setUniverse(universe);
    m_rigInput.setPort(port);
    m_rigInput.setLayerCount(layers);
    startThread();
}

bool sACNOutput::patchPriority(uint16_t& priority) const
{
    if (!m_patch)
        return false;
    priority = m_patch->priority();
    return true;
}

void sACNOutput::pushFrame(const uint8_t* rgb, int length)
{
    // The lock is held for the whole call, so stopThread cannot take the pointer and delete the
    // thread while the frame is being copied. Without a thread the frame is dropped.
    std::lock_guard<std::mutex> guard(m_threadLock);
    if (m_thread)
        m_thread->pushFrame(rgb, length);
}

void sACNOutput::startThread()
{
    std::lock_guard<std::mutex> guard(m_threadLock);
    // An existing thread is left alone with its old settings, so whoever changes them must call
    // stopThread first.
    if (m_thread)
        return;
    m_thread = new sACNOutputThread(m_patch, &m_rigInput, m_interfaceAddress);
    m_thread->start(QThread::InheritPriority);
    ++m_threadStarts;
}

void sACNOutput::stopThread()
{
    // Once m_thread is cleared under the lock, pushFrame drops its frames. A second call finds
    // null and deletes nothing.
    sACNOutputThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_threadLock);
        thread = m_thread;
        m_thread = nullptr;
    }
    // Deleted outside the lock: stopping waits for the thread, and a frame
    // pushed meanwhile must not wait with it.
    delete thread;
}

bool sACNOutput::isThreadRunning()
{
    std::lock_guard<std::mutex> guard(m_threadLock);
    return m_thread != nullptr;
}

bool sACNOutput::save(ShowFile* file, QDomElement& parent)
{
    QDomDocument document = parent.ownerDocument();
    bool ok = true;
    QDomElement input;
    // One element that cannot be added does not end the save: the other is still written and only
    // the result turns false. Without a patch, the output element stays empty.
    if (GlimUtils::appendChildElement(document, parent, kRigInputTag, input)) {
        input.setAttribute(kUniverseAttr, QString::number(m_rigInput.universe()));
        input.setAttribute(kPortAttr, QString::number(m_rigInput.port()));
        input.setAttribute(kLayersAttr, QString::number(m_rigInput.layerCount()));
    } else {
        ok = false;
    }
    QDomElement output;
    if (!GlimUtils::appendChildElement(document, parent, kRigOutputTag, output))
        ok = false;
    else if (m_patch && !m_patch->save(file, output))
        ok = false;
    return ok;
}

bool sACNOutput::load(ShowFile* file, const QDomElement& parent)
{
    // Needed for the path without an output element: setPatch is not reached there, so nothing
    // else would announce that the old patch is gone.
    const bool hadPatch = dropPatch();
    bool ok = true;

    const QDomElement input = parent.firstChildElement(kRigInputTag);
    if (input.isNull()) {
        ok = false;
    } else {
        // The thread is stopped here, so the decoder takes the values directly.
        bool changed = false;
        uint16_t value = 0;
        // An attribute that cannot be read keeps the decoder's previous value and makes the result
        // false, while the others are still taken. Each comparison must precede its setter, or a
        // change would go unnoticed.
        if (GlimUtils::readUShortAttribute(input, kUniverseAttr, value, kDecimal)) {
            changed |= value != m_rigInput.universe();
            m_rigInput.setUniverse(value);
        } else {
            ok = false;
        }
        if (GlimUtils::readUShortAttribute(input, kPortAttr, value, kDecimal)) {
            changed |= value != m_rigInput.port();
            m_rigInput.setPort(value);
        } else {
            ok = false;
        }
        if (GlimUtils::readUShortAttribute(input, kLayersAttr, value, kDecimal)) {
            const uint8_t layers = std::min<uint8_t>(uint8_t(value), DMXInterface::kLayerCount);
            changed |= layers != m_rigInput.layerCount();
            m_rigInput.setLayerCount(layers);
        } else {
            ok = false;
        }
        if (changed)
            post(NotificationManager::InputSettingsChanged);
    }

    const QDomElement output = parent.firstChildElement(kRigOutputTag);
    if (output.isNull()) {
        ok = false;
        if (hadPatch)
            post(NotificationManager::PatchChanged);
        // The show has no rig output, but the rig input still has its
        // settings: keep it listening.
        if (isRigInputActive())
            startThread();
        return ok;
    }
    Patch* patch = new Patch();
    // A patch that fails to load becomes null; setPatch then still restarts the thread for the rig
    // input and posts the change.
    if (!patch->load(file, output)) {
        delete patch;
        patch = nullptr;
    }
    setPatch(patch);
    return ok;
}

