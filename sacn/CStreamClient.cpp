/*
 * Receives streaming ACN data for the universes listened to and passes on the packets that survive
 * its per-source checks. listenUniverse joins the multicast groups and starts a sampling period; a
 * receive thread runs receiveLoop, which gives each datagram to handleDatagram; tick, called
 * regularly, turns expired timers into loss and end-of-sampling events. The lock guards the tables
 * of sockets, groups, sources and listens, and the target is called only after these methods have
 * released it. startupClient has to succeed before a universe can be joined.
 */
#include "CStreamClient.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "E131Packet.h"
#include "IStreamACNCliNotify.h"
#include "StreamClock.h"

namespace
{
// Unlocks on every way out of a scope that took the receiver's lock.
class ScopedLock
{
public:
    explicit ScopedLock(CStreamClient& c) : m_client(c) { m_client.lock(); }
    ~ScopedLock() { m_client.unlock(); }

private:
    CStreamClient& m_client;
};

// The low 16 bits of 239.255.<high>.<low> are the universe number.
uint16_t universeOfGroup(const CIPAddr& group)
{
    return uint16_t(group.ipv4());
}
} // namespace

CStreamClient::CStreamClient(const IStreamClock* clock)
    : m_clock(clock ? clock : SystemStreamClock::instance())
{
}

CStreamClient::~CStreamClient() = default;

bool CStreamClient::startupClient(IAsyncSocketServ* serv, IStreamACNCliNotify* notify, int protocolMode)
{
    std::vector<NetIntfInfo> netIntfs;
    if (serv) {
        const int count = serv->netIntfCount();
        if (count > 0) {
            try {
                netIntfs.resize(size_t(count));
            } catch (const std::bad_alloc&) {
                // Without room for the interface list the start is treated like one without a
                // service and returns false.
                serv = nullptr;
            }
            if (serv)
                serv->copyNetIntfs(netIntfs.data());
        }
    }
    m_serv = serv;
    m_notify = notify;
    m_protocolMode = protocolMode;
    ScopedLock guard(*this);
    // The list is filled before the lock is taken, so only this swap happens under it.
    m_netIntfs.swap(netIntfs);
    m_running = serv != nullptr;
    return m_running;
}

void CStreamClient::shutdownClient()
{
    // Cleared first, so that work still running on other threads finds no target from here on.
    m_notify = nullptr;
    std::vector<int> sockets;
    lock();
    // From here on no listen can make a socket (or a receive thread) that
    // this shutdown would miss.
    m_running = false;
    // The ids are moved out under the lock and destroyed after it is released, so a receive thread
    // waiting for the lock in handleDatagram can finish while its socket is being closed.
    sockets.swap(m_sockets);
    m_groups.clear();
    m_joined.clear();
    m_sources.clear();
    m_listens.clear();
    m_netIntfs.clear();
    unlock();
    if (m_serv)
        for (int s : sockets)
            m_serv->destroySocket(s);
}

// Makes sure that one group is subscribed on one interface. It tries, in order, an existing
// subscription, the socket that carried the group before, a socket with room on that interface,
// and finally a new socket with its own receive thread.
bool CStreamClient::joinUniverse(uint16_t universe, int netIntf)
{
    ScopedLock guard(*this);
    if (!m_serv || !m_running)
        return false;
    CIPAddr group;
    universeGroupAddress(universe, group);
    // The interface is part of the key, so the same universe on two interfaces makes two separate
    // entries.
    group.setNetInterface(netIntf);

    // Listening again to a joined universe holds no second subscription, so
    // that one endUniverse always leaves the group.
    if (m_joined.count(group) != 0)
        return true;
    auto known = m_groups.find(group);
    if (known != m_groups.end()) {
        // The group was left by endUniverse but its socket was kept, so it is subscribed there
        // again.
        if (!m_serv->subscribe(known->second, group))
            return false;
        m_joined.insert(group);
        return true;
    }

    // One socket serves every group of its interface, up to the service's
    // limit of groups per socket.
    int socketId = IAsyncSocketServ::kNoSocket;
    for (int s : m_sockets) {
        CIPAddr local;
        if (m_serv->socketAddress(s, &local) && local.port() == E131::kPort && local.netInterface() == netIntf &&
            m_serv->canSubscribe(s, group)) {
            socketId = s;
            break;
        }
    }
    if (socketId == IAsyncSocketServ::kNoSocket) {
        uint16_t port = E131::kPort;
        if (!m_serv->createSocket(this, netIntf, &socketId, &port, kReceiveBufferSize, true))
            return false;
        // A socket without a thread would never be read, so it is destroyed before it gets into
        // m_sockets.
        if (!startReceiveThread(socketId)) {
            m_serv->destroySocket(socketId);
            return false;
        }
        // Recorded before subscribing: if the subscription fails, the socket and its thread stay
        // available for a later join.
        m_sockets.push_back(socketId);
    }
    if (!m_serv->subscribe(socketId, group))
        return false;
    m_groups.emplace(group, socketId);
    m_joined.insert(group);
    return true;
}

// With an explicit interface list every join must succeed, and the first failure ends the whole
// universe, including a listen it already had. Without a list the known interfaces are tried and
// single failures are ignored.
bool CStreamClient::listenUniverse(uint16_t universe, const int* interfaceIds, int count)
{
    if (interfaceIds && count > 0) {
        for (int i = 0; i < count; ++i) {
            if (!joinUniverse(universe, interfaceIds[i])) {
                endUniverse(universe);
                return false;
            }
        }
    } else {
        // The ids are copied because joinUniverse takes the lock itself, so it is not called with
        // the lock held here.
        std::vector<int> ids;
        {
            ScopedLock guard(*this);
            for (const NetIntfInfo& info : m_netIntfs)
                ids.push_back(info.id);
        }
        for (int id : ids)
            joinUniverse(universe, id);
    }

    {
        ScopedLock guard(*this);
        // A shutdown may have come between the joins and this point; no listen is recorded then.
        if (!m_running)
            return false;
        // A repeated listen keeps the entry and its source count but goes back to sampling.
        auto it = m_listens.find(universe);
        if (it == m_listens.end())
            it = m_listens.emplace(universe, ListenUniverse(m_clock)).first;
        it->second.sampling = true;
        it->second.timer.setInterval(kSamplingMs);
    }
    if (IStreamACNCliNotify* target = m_notify)
        target->samplingStarted(universe);
    return true;
}

void CStreamClient::endUniverse(uint16_t universe)
{
    bool wasSampling = false;
    {
        ScopedLock guard(*this);
        if (m_serv) {
            for (const NetIntfInfo& info : m_netIntfs) {
                CIPAddr group;
                universeGroupAddress(universe, group);
                group.setNetInterface(info.id);
                auto it = m_groups.find(group);
                // The erase from m_joined decides whether there is a subscription to return, so a
                // second call unsubscribes nothing. The m_groups entry stays, so a later join
                // finds the socket.
                if (it != m_groups.end() && m_joined.erase(group) != 0) {
                    bool ignored = false;
                    m_serv->unsubscribe(it->second, group, &ignored);
                }
            }
        }
        auto listen = m_listens.find(universe);
        if (listen != m_listens.end()) {
            wasSampling = listen->second.sampling;
            m_listens.erase(listen);
        }
        // A source's universe sorts after its CID, so the universe's records
        // are spread over the table.
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            if (it->first.universe == universe)
                it = m_sources.erase(it);
            else
                ++it;
        }
    }
    // The end is reported only if tick has not already reported it, so it is not told twice for
    // one sampling period.
    if (wasSampling)
        if (IStreamACNCliNotify* target = m_notify)
            target->samplingEnded(universe);
}

std::map<SourceKey, CStreamClient::SourceState>::iterator
CStreamClient::forgetSource(std::map<SourceKey, SourceState>::iterator it)
{
    // The count must drop with the record, since handleDatagram compares it with
    // kMaxSourcesPerUniverse before taking in a new source.
    auto listen = m_listens.find(it->first.universe);
    if (listen != m_listens.end() && listen->second.sources > 0)
        --listen->second.sources;
    return m_sources.erase(it);
}

// Collects the events under the lock and reports them afterwards. The state changes even when
// there is no target, and those events are then dropped.
void CStreamClient::tick()
{
    std::vector<SourceKey> lost;
    std::vector<SourceKey> priorityLost;
    std::vector<uint16_t> samplingDone;
    {
        ScopedLock guard(*this);
        for (auto it = m_sources.begin(); it != m_sources.end();) {
            SourceState& s = it->second;
            if (s.loss.isExpired()) {
                // A source that never sent DMX data was never passed to the target, so it goes
                // without a loss report.
                if (s.hasData)
                    lost.push_back(it->first);
                it = forgetSource(it);
                continue;
            }
            // While per-address priority is active, wait measures the time since the last such
            // packet; for a source not yet ready the same timer measures the hold-back.
            if (s.perAddressPriority && s.wait.isExpired()) {
                s.perAddressPriority = false;
                priorityLost.push_back(it->first);
            }
            ++it;
        }
        for (auto& entry : m_listens) {
            if (entry.second.sampling && entry.second.timer.isExpired()) {
                entry.second.sampling = false;
                samplingDone.push_back(entry.first);
            }
        }
    }
    IStreamACNCliNotify* target = m_notify;
    if (!target)
        return;
    for (uint16_t universe : samplingDone)
        target->samplingEnded(universe);
    for (const SourceKey& key : lost)
        target->sourceLost(key, key.universe);
    for (const SourceKey& key : priorityLost)
        target->perAddressPriorityLost(key, key.universe);
}

void CStreamClient::setProtocolMode(int modeBit, bool enable)
{
    if (enable)
        m_protocolMode |= modeBit;
    else
        m_protocolMode &= ~modeBit;
}

int CStreamClient::protocolMode()
{
    return m_protocolMode;
}

// Returns the accepted value, or -1 and leaves the old one for anything outside 0 to
// kMaxSourceTimeoutMs. A known source's loss timer takes the new value with its next DMX or
// terminated packet.
int CStreamClient::setSourceTimeout(int ms)
{
    if (ms < 0 || ms > kMaxSourceTimeoutMs)
        return -1;
    m_sourceTimeout = ms;
    return ms;
}

int CStreamClient::sourceTimeout()
{
    return m_sourceTimeout;
}

// Datagrams are processed through receiveLoop; a block delivered this way is only given back to
// the service.
void CStreamClient::receiveData(int /*socketId*/, const CIPAddr* /*from*/, uint8_t* block, int /*length*/)
{
    if (m_serv)
        m_serv->releaseBuffer(block);
}

void CStreamClient::socketBad(int socketId)
{
    std::vector<std::pair<uint16_t, int>> gone;
    {
        ScopedLock guard(*this);
        for (auto it = m_groups.begin(); it != m_groups.end();) {
            if (it->second == socketId) {
                // Universe and interface are read from the key before the entry is erased, because
                // the report follows after the lock is released.
                gone.emplace_back(universeOfGroup(it->first), it->first.netInterface());
                m_joined.erase(it->first);
                it = m_groups.erase(it);
            } else {
                ++it;
            }
        }
        m_sockets.erase(std::remove(m_sockets.begin(), m_sockets.end(), socketId), m_sockets.end());
    }
    IStreamACNCliNotify* target = m_notify;
    if (!target)
        return;
    for (const auto& g : gone)
        target->socketBad(g.first, g.second);
}

void CStreamClient::receiveLoop(int socketId)
{
    uint8_t buffer[kReceiveBufferSize];
    for (;;) {
        CIPAddr from;
        const int n = m_serv->receiveFrom(socketId, &from, buffer, kReceiveBufferSize);
        // A negative result ends the thread's loop, while zero only means there is nothing to
        // process this time.
        if (n < 0)
            return;
        if (n == 0)
            continue;
        handleDatagram(buffer, n, from);
    }
}

void CStreamClient::handleDatagram(const uint8_t* data, int length, const CIPAddr& from)
{
    if (!data || length <= 0)
        return;
    CID cid;
    char sourceName[E131::kSourceNameSize] = {};
    uint8_t priority = 0;
    uint8_t startCode = 0;
    uint16_t reserved = 0;
    uint8_t sequence = 0;
    uint8_t options = 0;
    uint16_t universe = 0;
    uint16_t slotCount = 0;
    const uint8_t* slots = nullptr;
    if (!readDataPacket(data, uint32_t(length), cid, sourceName, priority, startCode, reserved, sequence, options,
                        universe, slotCount, slots))
        return;
    // The root vector tells the published format from the draft one, and the packet is dropped
    // unless the matching mode bit is set. It is read only after readDataPacket has accepted the
    // packet.
    const bool published = unpackU32BE(data + E131::kOffsetRootVector) == E131::kRootVectorPublished;
    if (!(m_protocolMode & (published ? kModePublished : kModeDraft)))
        return;

    const int timeout = m_sourceTimeout;
    // With the default timeout this is 1000 + 2500 = 3500 ms without DMX data before a source
    // counts as lost.
    const int activeTimeout = timeout + kLossGraceMs;
    bool pass = true;
    {
        ScopedLock guard(*this);
        // The sockets are bound to the wildcard address: unicast for any
        // universe reaches them, and only listened universes are tracked.
        const auto listen = m_listens.find(universe);
        if (listen == m_listens.end())
            return;
        const bool terminated = published && (options & E131::kOptionTerminated);
        const SourceKey key{cid, universe};
        auto it = m_sources.find(key);
        SourceState* s = nullptr;
        if (it != m_sources.end()) {
            s = &it->second;
            if (terminated) {
                // The terminated packet is not delivered. The record stays until tick finds the
                // loss timer, now without the grace time, expired; a stream that resumes earlier
                // must become ready again.
                s->ready = false;
                s->loss.setInterval(timeout);
                if (s->perAddressPriority)
                    s->wait.setInterval(timeout);
                return;
            }
            if (startCode == E131::kStartCodeDmx) {
                s->hasData = true;
                // Only DMX packets renew the loss timer, and they do so before the sequence check,
                // so a late packet still shows that the source is alive.
                s->loss.setInterval(activeTimeout);
            } else if (startCode == E131::kStartCodePerAddressPriority && s->ready) {
                s->perAddressPriority = true;
                s->wait.reset();
            }
            // The signed 8-bit difference handles wrap-around: 5 after 250 gives 11 and is
            // accepted, 248 after 250 gives -2 and is dropped, as is a repeat with 0. 100 after
            // 130 gives -30, which is taken as a restarted stream.
            const int diff = int8_t(uint8_t(sequence - s->lastSequence));
            if (diff > 0 || diff <= kSequenceWindow)
                s->lastSequence = sequence;
            else
                pass = false;
        } else {
            // A stream that ends with its first packet carries nothing to
            // take; a full universe takes no one new until a source expires.
            if (terminated || listen->second.sources >= kMaxSourcesPerUniverse)
                return;
            it = m_sources.emplace(key, SourceState(m_clock)).first;
            ++listen->second.sources;
            s = &it->second;
            s->loss.setInterval(activeTimeout);
            s->lastSequence = sequence;
            s->hasData = startCode == E131::kStartCodeDmx;
            // Only a new source asks whether its universe is still sampling.
            if (listen->second.sampling) {
                // During sampling a new source is ready at once; one that appears later is held
                // back so that its per-address priorities can arrive before its levels.
                s->ready = true;
                s->perAddressPriority = startCode == E131::kStartCodePerAddressPriority;
                s->wait.setInterval(activeTimeout);
            } else {
                s->ready = false;
                s->perAddressPriority = false;
                s->wait.setInterval(kHoldBackMs);
            }
        }

        // Nothing is delivered before the first DMX packet, and resetting the timer keeps the
        // hold-back from running out before then.
        if (!s->hasData) {
            pass = false;
            s->wait.reset();
        } else if (!s->ready) {
            // A per-address priority packet ends the hold-back early; otherwise the source becomes
            // ready with the first packet after the wait has expired. From then on the timer runs
            // with the active timeout.
            if (startCode == E131::kStartCodePerAddressPriority) {
                s->ready = true;
                s->perAddressPriority = true;
                s->wait.setInterval(activeTimeout);
            } else if (s->wait.isExpired()) {
                s->ready = true;
                s->wait.setInterval(activeTimeout);
            } else {
                pass = false;
            }
        }
    }

    if (!pass)
        return;
    if (IStreamACNCliNotify* target = m_notify)
        target->universeData(cid, sourceName, from, universe, reserved, sequence, options, priority, startCode,
                             slotCount, slots);
}
