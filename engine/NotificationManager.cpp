#include "NotificationManager.h"

#include "NotificationClient.h"

#include <utility>

namespace {

// Only changes that end up in the show file mark the show as modified.
bool marksShowModified(std::uint16_t code)
{
    return (code >= NotificationManager::ClipAdded && code <= NotificationManager::SegmentChanged)
        || code == NotificationManager::PatchChanged;
}

} // namespace

NotificationManager::NotificationManager()
    : m_scheduler(nullptr), m_collectIndex(0), m_dispatchIndex(1), m_modified(false),
      m_delivering(false), m_flushRequested(false)
{
}

NotificationManager::~NotificationManager() = default;

NotificationManager::NotificationMap& NotificationManager::collecting()
{
    return m_buffers[m_collectIndex];
}

void NotificationManager::scheduleFlush()
{
    if (m_scheduler)
        m_scheduler->schedule();
}

void NotificationManager::post(std::uint16_t code)
{
    post(code, std::unique_ptr<ValueList>());
}

void NotificationManager::post(std::uint16_t code, std::nullptr_t)
{
    post(code, std::unique_ptr<ValueList>());
}

void NotificationManager::post(std::uint16_t code, const std::uint32_t* value)
{
    if (!value) {
        post(code);
        return;
    }
    NotificationMap& map = collecting();
    const auto it = map.find(code);
    if (it == map.end()) {
        map.emplace(code, std::make_unique<ValueList>(1, *value));
        onFirstPost(code);
    } else if (it->second) {
        it->second->push_back(*value);
    } else {
        it->second = std::make_unique<ValueList>(1, *value);
    }
    markIfModifying(code);
    scheduleFlush();
}

void NotificationManager::post(std::uint16_t code, std::unique_ptr<ValueList> values)
{
    NotificationMap& map = collecting();
    const auto it = map.find(code);
    if (it == map.end()) {
        map.emplace(code, std::move(values));
        onFirstPost(code);
    } else if (!it->second) {
        it->second = std::move(values);
    } else if (values) {
        it->second->insert(it->second->end(), values->begin(), values->end());
    }
    // With a list already there and none given, the list stays as it is.
    markIfModifying(code);
    scheduleFlush();
}

void NotificationManager::flush()
{
    // A flush asked for from inside notify() runs once the current delivery is over. Run there
    // and then, it would swap the buffers under the delivery in progress, hand the clients still
    // waiting the newer batch before the older one, and send posts into the buffer about to be
    // cleared.
    if (m_delivering) {
        m_flushRequested = true;
        return;
    }
    m_delivering = true;
    do {
        m_flushRequested = false;
        deliverOnce();
    } while (m_flushRequested);
    m_delivering = false;
}

void NotificationManager::deliverOnce()
{
    swapBuffers();
    const std::uint8_t dispatch = m_dispatchIndex;
    applyRegistrations();
    const NotificationMap& delivery = m_buffers[dispatch];
    // A client may shut the manager down from inside notify(), which empties the set; walk a
    // copy and skip whoever has left it since.
    const std::vector<NotificationClient*> clients(m_clients.begin(), m_clients.end());
    for (NotificationClient* client : clients) {
        if (m_clients.count(client) != 0)
            client->notify(delivery);
    }
    clearBuffer(dispatch);
}

void NotificationManager::subscribe(NotificationClient* client)
{
    queueRegistration(true, client);
}

void NotificationManager::unsubscribe(NotificationClient* client)
{
    // A client usually leaves from its destructor, possibly from inside another
    // client's notify(): it is out of the set at once, so the delivery in
    // progress (which checks the set before each call) never reaches it again.
    // The queued removal still cancels an add queued before it.
    m_clients.erase(client);
    queueRegistration(false, client);
}

void NotificationManager::setScheduler(Scheduler* scheduler)
{
    m_scheduler = scheduler;
}

bool NotificationManager::isModified() const
{
    return m_modified;
}

void NotificationManager::clearModified()
{
    m_modified = false;
}

void NotificationManager::shutdown()
{
    m_scheduler = nullptr;
    m_registrations = {};
    m_clients.clear();
    for (std::uint8_t i = 0; i < BufferCount; ++i)
        clearBuffer(i);
}

void NotificationManager::queueRegistration(bool add, NotificationClient* client)
{
    m_registrations.push(sRegistration{add, client});
}

void NotificationManager::clearBuffer(std::uint8_t index)
{
    m_buffers[index].clear();
}

void NotificationManager::swapBuffers()
{
    std::swap(m_collectIndex, m_dispatchIndex);
}

void NotificationManager::applyRegistrations()
{
    while (!m_registrations.empty()) {
        const sRegistration r = m_registrations.front();
        m_registrations.pop();
        if (r.add)
            m_clients.insert(r.client);
        else
            m_clients.erase(r.client);
    }
}

void NotificationManager::markIfModifying(std::uint16_t code)
{
    // Every post counts, not only a code's first in the cycle: the flag may
    // have been cleared (by a save) since that first post.
    if (marksShowModified(code))
        m_modified = true;
}

void NotificationManager::onFirstPost(std::uint16_t code)
{
    if (!m_modified && marksShowModified(code))
        m_modified = true;
}

bool hasNotification(const NotificationManager::NotificationMap& map, std::uint16_t code)
{
    return map.find(code) != map.end();
}
