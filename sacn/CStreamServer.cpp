/*
 * Sends DMX universes from packets that are built once and then changed in place. createUniverse
 * gives the caller a handle and a pointer to the slots inside the packet; the caller writes levels
 * there and passes the handle to tick, which sends changes at once, repeats them a few times and
 * then falls back to the keep-alive interval. Ending a stream is a mark in the packet, and tick
 * frees the universe after enough marked sends. Handles are indexes into m_universes, so records
 * are emptied and reused, not removed. Streams of the same universe number share one sequence
 * counter.
 */
#include "CStreamServer.h"

#include <cstdlib>
#include <cstring>

#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "StreamClock.h"

CStreamServer::CStreamServer(const IStreamClock* clock)
    : m_clock(clock ? clock : SystemStreamClock::instance())
{
}

CStreamServer::~CStreamServer()
{
    shutdownServer();
}

bool CStreamServer::startupServer(IAsyncSocketServ* serv)
{
    m_serv = serv;
    // Running without a service is allowed: universes can be created and their packets numbered,
    // but nothing is sent.
    if (!serv)
        return true;
    const int count = serv->netIntfCount();
    if (count <= 0)
        return true;
    std::vector<NetIntfInfo> intfs(static_cast<size_t>(count));
    serv->copyNetIntfs(intfs.data());
    for (const NetIntfInfo& info : intfs) {
        int socketId = IAsyncSocketServ::kNoSocket;
        uint16_t port = 0;
        // An interface whose socket can't be made is left out of the map, and createUniverse then
        // refuses a call that names it.
        if (serv->createSocket(this, info.id, &socketId, &port, kSendSocketBufferSize, false))
            m_sockets[info.id] = socketId;
    }
    return true;
}

void CStreamServer::shutdownServer()
{
    // The records stay but lose their packets, so old handles no longer pass live(). Their
    // sequence pointers are cleared here because the counters are deleted below. A second call, as
    // from the destructor, finds nothing left to free.
    for (SendUniverse& u : m_universes) {
        std::free(u.packet);
        u.packet = nullptr;
        u.sequence = nullptr;
        u.sockets.clear();
    }
    if (m_serv)
        for (const auto& entry : m_sockets)
            m_serv->destroySocket(entry.second);
    m_sockets.clear();
    for (auto& entry : m_sequences)
        delete entry.second.counter;
    m_sequences.clear();
    m_serv = nullptr;
}

CStreamServer::SendUniverse* CStreamServer::record(int handle)
{
    if (handle < 0 || handle >= int(m_universes.size()))
        return nullptr;
    return &m_universes[size_t(handle)];
}

// A record without a packet is a free place, so its handle counts as invalid here.
CStreamServer::SendUniverse* CStreamServer::live(int handle)
{
    SendUniverse* u = record(handle);
    return u && u->packet ? u : nullptr;
}

bool CStreamServer::createUniverse(const CID& cid, const int* interfaceIds, int interfaceCount,
                                   const char* sourceName, uint8_t priority, uint16_t reserved, uint8_t options,
                                   uint8_t startCode, uint16_t universe, uint16_t slotCount, uint8_t** slotsOut,
                                   int* handleOut, bool noQuickResend, int keepAliveMs)
{
    if (universe == 0 || slotCount > E131::kMaxSlots)
        return false;

    // The interfaces are checked before any record is touched, so a refused
    // call leaves a live universe of the same number and start code, and its
    // sequence counter, as they were.
    std::vector<int> sockets;
    if (interfaceIds && interfaceCount > 0) {
        for (int i = 0; i < interfaceCount; ++i) {
            auto it = m_sockets.find(interfaceIds[i]);
            if (it == m_sockets.end())
                return false;
            sockets.push_back(it->second);
        }
    } else {
        for (const auto& entry : m_sockets)
            sockets.push_back(entry.second);
    }

    const int length = int(slotCount) + E131::kHeaderSize;
    // Allocated before the old universe is destroyed, so a failure here leaves that one running
    // too.
    auto* packet = static_cast<uint8_t*>(std::calloc(size_t(length), 1));
    if (!packet)
        return false;

    int chosen = -1;
    int firstFree = -1;
    for (size_t i = 0; i < m_universes.size(); ++i) {
        SendUniverse& u = m_universes[i];
        // The same universe and start code replaces its own record, even an emptied one, and so
        // keeps its handle. Otherwise the first free record is used, and the table grows only when
        // there is none.
        if (u.universe == universe && u.startCode == startCode) {
            CStreamServer::destroyUniverseNow(int(i));
            chosen = int(i);
            break;
        }
        if (firstFree < 0 && !u.packet)
            firstFree = int(i);
    }
    if (chosen < 0)
        chosen = firstFree;
    if (chosen < 0) {
        m_universes.emplace_back(m_clock);
        chosen = int(m_universes.size()) - 1;
    }

    SendUniverse& u = m_universes[size_t(chosen)];
    u.universe = universe;
    u.handle = chosen;
    u.startCode = startCode;
    u.sendNow = false;
    u.dirty = false;
    u.terminatedSends = 0;
    u.noQuickResend = noQuickResend;
    u.quickResends = 0;
    u.keepAlive.setInterval(keepAliveMs);

    // Streams with different start codes but the same universe number count on together; users
    // says how many records still need the counter.
    SequenceCounter& seq = m_sequences[universe];
    if (!seq.counter)
        seq.counter = new uint8_t(0);
    ++seq.users;
    u.sequence = seq.counter;

    universeGroupAddress(universe, u.destination);
    u.sockets = std::move(sockets);

    writeDataPacket(packet, cid, sourceName, priority, reserved, options, startCode, universe, slotCount);
    u.packet = packet;
    u.packetLength = length;
    // The pointer leads into the packet itself and is valid only until the universe is destroyed
    // or replaced, or the server is shut down.
    if (slotsOut)
        *slotsOut = packet + E131::kOffsetSlots;
    if (handleOut)
        *handleOut = chosen;
    return true;
}

// Returns how many universes held a packet when reached. One freed during this call is still
// counted, so a caller waiting for the streams to end sees 0 one tick later.
int CStreamServer::tick(const int* handles, int count)
{
    CStreamServer::setUniversesDirty(handles, count);
    int held = 0;
    for (size_t i = 0; i < m_universes.size(); ++i) {
        SendUniverse& u = m_universes[i];
        if (u.packet)
            ++held;
        // Checked before sending, so the universe is freed on the tick after its last terminated
        // packet.
        if (u.terminatedSends >= kTerminatedSends)
            CStreamServer::destroyUniverseNow(int(i));
        if (!u.packet)
            continue;
        // A changed universe goes out at once, then on each of the next kQuickResends ticks, and
        // after that when the keep-alive timer expires. A universe not yet marked dirty isn't sent
        // at all.
        const bool quickDue = !u.noQuickResend && u.quickResends < kQuickResends;
        if (!(u.sendNow || (u.dirty && (quickDue || u.keepAlive.isExpired()))))
            continue;
        if (u.sendNow)
            u.quickResends = 0;
        else if (u.quickResends < kQuickResends)
            ++u.quickResends;
        send(u);
        if (isPacketTerminated(u.packet))
            ++u.terminatedSends;
        u.sendNow = false;
        u.keepAlive.reset();
    }
    return held;
}

void CStreamServer::setUniversesDirty(const int* handles, int count)
{
    if (!handles || count <= 0)
        return;
    for (int i = 0; i < count; ++i) {
        if (SendUniverse* u = record(handles[i])) {
            u->sendNow = true;
            u->dirty = true;
        }
    }
}

// Sends outside the schedule: the keep-alive timer, the quick resends and the count of terminated
// sends stay as they are.
void CStreamServer::sendUniversesNow(const int* handles, int count)
{
    if (!handles || count <= 0)
        return;
    for (int i = 0; i < count; ++i)
        if (SendUniverse* u = live(handles[i]))
            send(*u);
}

void CStreamServer::send(SendUniverse& u)
{
    if (!u.packet)
        return;
    if (u.sequence) {
        setPacketSequence(u.packet, *u.sequence);
        // Advances once per packet, not per socket, so all interfaces carry the same number. The
        // 8-bit counter goes from 255 to 0.
        ++*u.sequence;
    } else {
        setPacketSequence(u.packet, 0);
    }
    if (!m_serv)
        return;
    for (int socketId : u.sockets)
        m_serv->sendTo(socketId, &u.destination, u.packet, u.packetLength, false);
}

// Only marks the stream as ended, so that receivers are told; tick goes on sending the packet and
// frees it after kTerminatedSends of those sends.
void CStreamServer::destroyUniverse(int handle)
{
    if (SendUniverse* u = live(handle))
        setPacketTerminated(u->packet, true);
}

void CStreamServer::setPreview(int handle, bool preview)
{
    if (SendUniverse* u = live(handle))
        setPacketPreview(u->packet, preview);
}

void CStreamServer::setStreamTerminated(int handle, bool terminated)
{
    if (SendUniverse* u = live(handle))
        setPacketTerminated(u->packet, terminated);
}

void CStreamServer::releaseSequence(SendUniverse& u)
{
    if (!u.sequence)
        return;
    auto it = m_sequences.find(u.universe);
    if (it != m_sequences.end() && it->second.counter == u.sequence) {
        // The last user deletes the counter, so a universe created again after that starts at 0.
        if (--it->second.users <= 0) {
            delete it->second.counter;
            m_sequences.erase(it);
        }
    }
    u.sequence = nullptr;
}

// Frees at once without sending anything. An already emptied record is left alone, which lets
// createUniverse call this on any match.
void CStreamServer::destroyUniverseNow(int handle)
{
    SendUniverse* u = live(handle);
    if (!u)
        return;
    u->terminatedSends = 0;
    std::free(u->packet);
    u->packet = nullptr;
    u->packetLength = 0;
    u->sockets.clear();
    releaseSequence(*u);
}

void CStreamServer::rewindSequence(int handle, uint8_t count)
{
    SendUniverse* u = live(handle);
    // Wraps like the counter itself: 3 rewound by 5 gives 254. Other streams of the same universe
    // number are affected too.
    if (u && u->sequence)
        *u->sequence = uint8_t(*u->sequence - count);
}

// Incoming data is of no use to the sender, but the block must go back to the service.
void CStreamServer::receiveData(int /*socketId*/, const CIPAddr* /*from*/, uint8_t* block, int /*length*/)
{
    if (m_serv)
        m_serv->releaseBuffer(block);
}

void CStreamServer::socketBad(int /*socketId*/)
{
}
