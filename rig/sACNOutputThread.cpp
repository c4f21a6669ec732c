/*
 * Carries frames out as sACN and rig-input packets in. pushFrame fills the back one of two frame
 * buffers; in each pass of run, sendFrame swaps in a waiting frame, writes it through prepared
 * plans into the slot buffers and ticks the server. In the other direction, universeData filters
 * packets by start code, universe and source priority and passes the slots to the decoder.
 * m_frameLock guards the buffer swap, m_inputLock the source priorities. An object serves one run,
 * since its stop request is never reset.
 */
#include "sACNOutputThread.h"

#include "CIPAddr.h"
#include "DMXInterface.h"
#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNCli.h"
#include "IStreamACNSrv.h"
#include "LampWriter.h"
#include "Patch.h"
#include "Stopwatch.h"
#include "StreamClock.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr int kThreadPriority = 0;
constexpr uint16_t kReserved = 0;
constexpr uint8_t kOptions = 0;
constexpr int kNoHandle = -1;

// Returns a service that has started or null, so open and close need to test only the pointer.
IWinAsyncSocketServ* startSocketService()
{
    IWinAsyncSocketServ* serv = createAsyncSocketServ();
    if (serv && !serv->startup(kThreadPriority)) {
        destroyAsyncSocketServ(serv);
        serv = nullptr;
    }
    return serv;
}

} // namespace

sACNOutputThread::sACNOutputThread(Patch* patch, DMXInterface* rigInput, const QString& interfaceAddress)
    : m_patch(patch),
      m_rigInput(rigInput),
      m_interfaceAddress(interfaceAddress),
      m_inputUniverse(rigInput ? rigInput->universe() : 0),
      m_inputPort(rigInput ? rigInput->port() : 0)
{
    // A frame length of 0 stands for nothing to send: pushFrame drops its frames and open creates
    // no server. The length is set only after both buffers exist, so a failed allocation ends in
    // the same state and the rig input can still run.
    if (!patch || patch->universes().empty() || patch->frameSize() <= 0)
        return;
    try {
        m_frames[0].assign(size_t(patch->frameSize()), 0);
        m_frames[1].assign(size_t(patch->frameSize()), 0);
        m_frameLength = patch->frameSize();
    } catch (const std::bad_alloc&) {
        m_frames[0] = std::vector<uint8_t>();
        m_frames[1] = std::vector<uint8_t>();
        m_frameLength = 0;
    }
}

sACNOutputThread::~sACNOutputThread()
{
    // run uses this object's members, and a QThread must not be destroyed while it is running.
    stop();
}

void sACNOutputThread::stop()
{
    m_stopRequested = true;
    wait();
}

void sACNOutputThread::pushFrame(const uint8_t* rgb, int length)
{
    if (!rgb || m_frameLength == 0 || length != m_frameLength)
        return;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        // The copy goes to the buffer sendFrame is not reading. With m_front 0 it fills
        // m_frames[1]; the next pass sets m_front to 1 and reads that one, and the following copy
        // fills m_frames[0]. Two frames between passes land in the same buffer, so the later one
        // wins.
        std::memcpy(m_frames[1 - m_front].data(), rgb, size_t(m_frameLength));
        m_newFrame = true;
    }
    m_frameReceived = true;
}

void sACNOutputThread::run()
{
    sConnections connections;
    // close follows a failed open as well, because open may have started part of the connections
    // and has already called beginTimePeriod.
    if (open(connections)) {
        Stopwatch sinceReceiverTick;
        sinceReceiverTick.restart();
        while (!m_stopRequested) {
            sendFrame(connections);
            // Passes come about every 5 ms and the client's tick only after more than 299 ms, so
            // at most some sixty passes lie between two ticks.
            if (connections.client && sinceReceiverTick.elapsed() > kReceiverTickMs) {
                connections.client->tick();
                sinceReceiverTick.restart();
            }
            msleep(kPassSleepMs);
        }
    }
    close(connections);
}

// Sending and receiving are set up independently, each on its own socket service, so a failure on
// one side leaves the other working. A step that fails is undone at once and leaves a null pointer
// for close to skip. A rig-input universe or port of 0 means there is nothing to listen to.
bool sACNOutputThread::open(sConnections& connections)
{
    beginTimePeriod();
    connections.sendSockets = startSocketService();
    if (connections.sendSockets && m_patch && m_frameLength > 0) {
        connections.server = createStreamServer();
        if (connections.server && !connections.server->startup(connections.sendSockets)) {
            destroyStreamServer(connections.server);
            connections.server = nullptr;
        }
        if (connections.server)
            openUniverses(connections);
    }

    connections.receiveSockets = startSocketService();
    if (connections.receiveSockets && m_inputUniverse != 0 && m_inputPort != 0) {
        connections.client = createStreamClient();
        if (connections.client &&
            !connections.client->startup(connections.receiveSockets, this, kThreadPriority, IStreamACNCli::kModeBoth)) {
            destroyStreamClient(connections.client);
            connections.client = nullptr;
        }
        if (connections.client)
            connections.client->listenUniverse(m_inputUniverse, nullptr, 0);
    }
    return !m_openUniverses.empty() || connections.receiveSockets;
}

void sACNOutputThread::openUniverses(sConnections& connections)
{
    const char* name = m_patch->sourceName() ? m_patch->sourceName() : "";
    const char* cidText = m_patch->sourceCID();
    // A text shorter than 36 characters is not parsed; the default CID is used instead.
    const CID cid = (cidText && std::strlen(cidText) >= kMinCIDTextLength) ? CID::fromString(cidText) : CID();
    const uint8_t priority = m_patch->priority();

    // The interface whose listed address equals the setting exactly; any
    // other text (or none) sends on every interface.
    int chosen = CIPAddr::kAnyInterface;
    if (!m_interfaceAddress.isEmpty()) {
        const CIPAddr wanted = CIPAddr::fromString(m_interfaceAddress.toLatin1().constData());
        // copyNetIntfs is given no size, so the vector must already hold netIntfCount entries.
        std::vector<NetIntfInfo> intfs(size_t(std::max(0, connections.sendSockets->netIntfCount())));
        if (!intfs.empty())
            connections.sendSockets->copyNetIntfs(intfs.data());
        for (const NetIntfInfo& intf : intfs) {
            if (intf.address == wanted) {
                chosen = intf.id;
                break;
            }
        }
    }

    for (auto& entry : m_patch->universes()) {
        Patch::sUniverse* universe = entry.second;
        // This handle is an index into m_openUniverses, not the server's own handle. Of three
        // universes whose second has no slots, the handles become 0, -1 and 1, and sendFrame skips
        // the negative one.
        universe->handle = kNoHandle;
        const int slotCount = LampWriter::slotCount(*universe);
        if (slotCount == 0)
            continue;
        uint8_t* slotData = nullptr;
        int handle = kNoHandle;
        const bool created = connections.server->createUniverse(
            cid, chosen == CIPAddr::kAnyInterface ? nullptr : &chosen, chosen == CIPAddr::kAnyInterface ? 0 : 1,
            name, priority, kReserved, kOptions, E131::kStartCodeDmx, entry.first, uint16_t(slotCount), &slotData,
            &handle, false, kKeepAliveMs);
        if (!created || !slotData)
            continue;
        std::memset(slotData, 0, size_t(slotCount));
        universe->handle = int32_t(m_openUniverses.size());
        // The plan is made once per run and reused for each fresh frame.
        m_openUniverses.push_back({handle, slotData, LampWriter::plan(*universe, m_frameLength, slotCount)});
    }
}

void sACNOutputThread::close(sConnections& connections)
{
    // Client and server go before the socket services they were started on. The slot pointers came
    // from the server, so m_openUniverses is emptied as well.
    if (connections.client) {
        connections.client->shutdown();
        destroyStreamClient(connections.client);
        connections.client = nullptr;
    }
    if (connections.server) {
        connections.server->shutdown();
        destroyStreamServer(connections.server);
        connections.server = nullptr;
    }
    if (connections.receiveSockets) {
        connections.receiveSockets->shutdown();
        destroyAsyncSocketServ(connections.receiveSockets);
        connections.receiveSockets = nullptr;
    }
    if (connections.sendSockets) {
        connections.sendSockets->shutdown();
        destroyAsyncSocketServ(connections.sendSockets);
        connections.sendSockets = nullptr;
    }
    endTimePeriod();
    m_openUniverses.clear();
    m_frameReceived = false;
}

void sACNOutputThread::sendFrame(sConnections& connections)
{
    // Nothing goes out until a first frame has arrived, so the zeroed slots of a newly opened
    // universe are not sent.
    if (!connections.server || !m_frameReceived)
        return;
    bool fresh = false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        if (m_newFrame) {
            m_front = uint8_t(1 - m_front);
            m_newFrame = false;
            fresh = true;
        }
    }
    // Read without the lock: pushFrame writes only the other buffer, and m_front changes only in
    // this method.
    if (fresh) {
        const uint8_t* frame = m_frames[m_front].data();
        for (const auto& entry : m_patch->universes()) {
            const Patch::sUniverse& universe = *entry.second;
            if (universe.handle < 0 || size_t(universe.handle) >= m_openUniverses.size())
                continue;
            const sOpenUniverse& open = m_openUniverses[size_t(universe.handle)];
            LampWriter::writePlan(open.plan, frame, open.slotData);
            connections.server->setUniversesDirty(&open.handle, 1);
        }
    }
    // Ticked without a fresh frame too, so the server can keep unchanged universes alive.
    connections.server->tick(nullptr, 0);
}

void sACNOutputThread::universeData(const CID& cid, const char* sourceName, const CIPAddr& from, uint16_t universe,
                                    uint16_t reserved, uint8_t sequence, uint8_t options, uint8_t priority,
                                    uint8_t startCode, uint16_t slotCount, const uint8_t* slotData)
{
    if (startCode != E131::kStartCodeDmx || m_inputUniverse == 0 || universe != m_inputUniverse ||
        m_inputPort == 0 || m_inputPort >= slotCount || !slotData)
        return;
    bool drives = false;
    {
        std::lock_guard<std::mutex> guard(m_inputLock);
        // Every packet carries its source's current priority, and the
        // highest current one wins: a winner that lowers its priority hands
        // over, and a source that raises it takes over outright rather than
        // sharing the input with the old winner.
        auto known = m_inputSources.find(cid);
        if (known == m_inputSources.end()) {
            m_inputSources.emplace(cid, priority);
            m_highestInputPriority = std::max(m_highestInputPriority, priority);
        } else if (known->second != priority) {
            known->second = priority;
            recomputeHighestPriority();
        }
        // With sources at 100 and 120 only the second drives. When it drops to 90, the highest
        // becomes 100, so this very packet is refused and the first source takes over. Sources of
        // equal priority both drive.
        drives = priority >= m_highestInputPriority;
    }
    // The port counts slots from 1: port 10 of a 512-slot packet passes on the data from index 9,
    // which is 512 - 10 + 1 = 503 slots.
    if (drives && m_rigInput)
        m_rigInput->receive(slotData + m_inputPort - 1, unsigned(slotCount - m_inputPort + 1));
}

void sACNOutputThread::sourceLost(const SourceKey& source, uint16_t universe)
{
    if (m_inputUniverse == 0 || universe != m_inputUniverse)
        return;
    std::lock_guard<std::mutex> guard(m_inputLock);
    auto known = m_inputSources.find(source.cid);
    if (known == m_inputSources.end())
        return;
    // Only losing a source at the top can lower the highest priority. If another one has the same
    // value, the recomputed result is unchanged.
    const bool wasHighest = known->second == m_highestInputPriority;
    m_inputSources.erase(known);
    if (wasHighest)
        recomputeHighestPriority();
}

uint8_t sACNOutputThread::highestInputPriority()
{
    std::lock_guard<std::mutex> guard(m_inputLock);
    return m_highestInputPriority;
}

// The caller must hold m_inputLock; taking it here again would deadlock. Without sources the
// result is 0, so the next source drives whatever its priority.
void sACNOutputThread::recomputeHighestPriority()
{
    uint8_t highest = 0;
    for (const auto& entry : m_inputSources)
        highest = std::max(highest, entry.second);
    m_highestInputPriority = highest;
}
