/*
 * Provides UDP sockets whose datagrams are received by a pool of worker threads waiting on one
 * epoll set. A ready socket goes from workerLoop through receiveReady and deliver to its client,
 * and is armed again only afterwards. The socket table is guarded by m_tableLock, but clients are
 * called without it; a count of running calls per socket lets destroySocket wait for them instead.
 * Descriptors and worker sets are shared by reference, so they close with their last user. Sockets
 * can be opened after startup has listed the interfaces, and shutdown closes whatever is left.
 */
#include "CAsyncSocketServ.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ifaddrs.h>
#include <new>
#include <string>
#include <net/if.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "IAsyncSocketClient.h"

namespace
{
constexpr uint64_t kWakeKey = uint64_t(1) << 32; // above every socket id
constexpr int kSubscriptionLimit = 20;
constexpr int kSubscriptionReserve = 2; // leaves the 18 groups per socket
// Socket ids wrap to 0 before reaching this value, so it is never handed out.
constexpr uint32_t kNoSocketId = 0xFFFFFFFFu;
// Keeps a worker from spinning at full speed while epoll_wait goes on failing.
constexpr int kFailedWaitSleepMs = 10;

// CIPAddr keeps address and port in host order, the socket calls want network order; both
// conversions belong here and in toInAddr.
sockaddr_in toSockaddr(const CIPAddr& addr)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(addr.port());
    sa.sin_addr.s_addr = htonl(addr.ipv4());
    return sa;
}

in_addr toInAddr(const CIPAddr& addr)
{
    in_addr a{};
    a.s_addr = htonl(addr.ipv4());
    return a;
}

// Joins (IP_ADD_MEMBERSHIP) or leaves (IP_DROP_MEMBERSHIP) a group on the
// socket's own interface.
bool setMembership(int fd, int option, const CIPAddr& group, const CIPAddr& local)
{
    ip_mreq mreq{};
    mreq.imr_multiaddr = toInAddr(group);
    mreq.imr_interface = toInAddr(local);
    return ::setsockopt(fd, IPPROTO_IP, option, &mreq, sizeof mreq) == 0;
}

bool allZero(const uint8_t* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Errors after which the descriptor itself is unusable; every other receive
// error costs one datagram at most.
bool isFatalReceiveError(int err)
{
    return err == EBADF || err == ENOTSOCK || err == EFAULT || err == EINVAL;
}

void copyName(char* out, const char* in)
{
    // snprintf cuts a long name to the field and still ends it with a zero byte; a null name
    // becomes empty.
    std::snprintf(out, NetIntfInfo::kNameSize, "%s", in ? in : "");
}

struct RouteEntry
{
    std::string iface;
    uint32_t gateway = 0; // network order
    bool isDefault = false;
    long metric = 0;
};

// The kernel's IPv4 routes, for the default interface and the gateways.
std::vector<RouteEntry> readRoutes()
{
    std::vector<RouteEntry> routes;
    FILE* f = std::fopen("/proc/net/route", "r");
    if (!f)
        return routes;
    char line[512];
    bool header = true;
    while (std::fgets(line, sizeof line, f)) {
        if (header) {
            header = false;
            continue;
        }
        char iface[64] = {};
        unsigned dest = 0, gw = 0, flags = 0, refcnt = 0, use = 0, mask = 0;
        long metric = 0;
        // All eight fields must parse or the line is skipped. The width 63 leaves room for the
        // terminating zero in iface. The gateway is printed as the raw network-order word, which
        // is why it goes through ntohl only when it is used.
        if (std::sscanf(line, "%63s %x %x %x %u %u %ld %x", iface, &dest, &gw, &flags, &refcnt, &use, &metric,
                        &mask) == 8) {
            RouteEntry r;
            r.iface = iface;
            r.gateway = gw;
            // A default route has both destination and mask 0; a zero destination alone is not
            // enough.
            r.isDefault = dest == 0 && mask == 0;
            r.metric = metric;
            routes.push_back(r);
        }
    }
    std::fclose(f);
    return routes;
}
} // namespace

// The socket whose client this thread is calling, so that the client may
// destroy that socket from inside the call without waiting for itself.
static thread_local int t_callingFor = IAsyncSocketServ::kNoSocket;

// The descriptor closes when the last shared_ptr to the handle goes. A worker or receiveFrom that
// still holds one can therefore not end up reading from a new socket that was given the same
// number.
CAsyncSocketServ::Handle::~Handle()
{
    if (fd >= 0)
        ::close(fd);
}

CAsyncSocketServ::WorkerSet::~WorkerSet()
{
    if (wake >= 0)
        ::close(wake);
    if (epoll >= 0)
        ::close(epoll);
}

CAsyncSocketServ::CAsyncSocketServ() : m_pool(IAsyncSocketServ::kBlockSize)
{
}

// shutdown waits only a limited time for the workers; this wait has no limit. Late workers still
// use the pool and the table lock of this object, so they must end before its members are
// destroyed. A client call that does not return holds up the destructor.
CAsyncSocketServ::~CAsyncSocketServ()
{
    shutdown();
    for (auto& t : m_lateWorkers)
        if (t.joinable())
            t.join();
    m_lateWorkers.clear();
}

// Lists the interfaces, creates the epoll set with its wake descriptor and then starts the
// workers; each stage runs only if the one before succeeded. After a failure shutdown takes
// everything down again. The thread priority is not used.
bool CAsyncSocketServ::startup(int /*threadPriority*/)
{
    // Cleared here so that the service can be started again after a shutdown. Ids start from 0
    // again as well, which is why receiveReady also compares the worker set.
    m_shuttingDown = false;
    m_defaultNetIntf = -1;
    m_nextSocketId = 0;

    bool ok = true;
    m_netIntfs.clear();
    int defaultId = -1;
    // A machine without a usable IPv4 interface makes startup fail, since a socket needs an
    // interface to be opened on.
    if (!buildNetIntfList(m_netIntfs, defaultId) || m_netIntfs.empty()) {
        m_netIntfs.clear();
        ok = false;
    } else {
        m_defaultNetIntf = defaultId;
    }

    std::shared_ptr<WorkerSet> set;
    if (ok) {
        set = std::make_shared<WorkerSet>();
        set->epoll = ::epoll_create1(EPOLL_CLOEXEC);
        set->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        ok = set->epoll >= 0 && set->wake >= 0;
        if (ok) {
            epoll_event ev{};
            ev.events = EPOLLIN;
            ev.data.u64 = kWakeKey;
            ok = ::epoll_ctl(set->epoll, EPOLL_CTL_ADD, set->wake, &ev) == 0;
        }
    }
    // Stored even when its set-up failed; the shutdown at the end then removes it.
    if (set) {
        m_tableLock.writeLock();
        m_workerSet = set;
        m_tableLock.writeUnlock();
    }

    if (ok) {
        unsigned processors = std::thread::hardware_concurrency();
        // hardware_concurrency may return 0 when the number is unknown.
        if (processors == 0)
            processors = 1;
        m_workerCount = int(processors) * kWorkersPerProcessor;
        for (int i = 0; i < m_workerCount; ++i) {
            try {
                {
                    // Counted before the thread exists, so stopWorkers cannot read 0 while a
                    // worker is still on its way into its loop. If the thread cannot be created,
                    // the count is taken back.
                    std::lock_guard<std::mutex> guard(set->exitLock);
                    ++set->running;
                }
                // The worker gets its own reference to the set, so descriptors and exit lock
                // outlive the service's reference if the worker ends late.
                m_workers.emplace_back(&CAsyncSocketServ::workerLoop, this, set);
            } catch (...) {
                std::lock_guard<std::mutex> guard(set->exitLock);
                --set->running;
                ok = false;
                break;
            }
        }
    }

    m_pool.preallocate(kPreallocatedBlocks);
    if (!ok)
        shutdown();
    return ok;
}

// Sockets are closed first, which wakes blocked receivers, then the workers are stopped, then the
// records are freed. The table lock is released while stopWorkers waits, because workers need it
// to finish what they are doing. A second call finds no workers and an empty table.
void CAsyncSocketServ::shutdown()
{
    // Set before any socket is closed: socketFailure tests it and then does not report the closing
    // to clients as a broken socket.
    m_shuttingDown = true;

    m_tableLock.writeLock();
    for (auto& entry : m_sockets)
        if (entry.second->open)
            closeRecord(*entry.second);
    m_tableLock.writeUnlock();

    stopWorkers();

    m_tableLock.writeLock();
    m_sockets.clear();
    // The set's descriptors close with its last user: here, or with the last
    // late worker.
    m_workerSet.reset();
    m_tableLock.writeUnlock();
}

// Waits up to kShutdownWaitMs for the workers to count themselves out. If all have, the joins are
// short; if not, the whole list moves to m_lateWorkers and the destructor joins it. Must be called
// without the table lock.
void CAsyncSocketServ::stopWorkers()
{
    m_tableLock.writeLock();
    const std::shared_ptr<WorkerSet> set = m_workerSet;
    m_tableLock.writeUnlock();
    if (!set || m_workers.empty())
        return;
    // The flag has to be set before the wake-up is written, since a woken worker that finds it
    // unset goes back to waiting.
    set->stop = true;
    const uint64_t one = 1;
    // Level-triggered: every worker sees it until the descriptor closes.
    [[maybe_unused]] ssize_t n = ::write(set->wake, &one, sizeof one);
    std::unique_lock<std::mutex> guard(set->exitLock);
    set->exitCond.wait_for(guard, std::chrono::milliseconds(kShutdownWaitMs), [&] { return set->running == 0; });
    const bool allEnded = set->running == 0;
    guard.unlock();
    for (auto& t : m_workers) {
        if (allEnded)
            t.join();
        else
            m_lateWorkers.push_back(std::move(t));
    }
    m_workers.clear();
}

// Builds one entry for each IPv4 address of an interface that is up and can do multicast or is a
// loopback. An interface with two addresses therefore appears twice. Each id equals the position
// in the list, and netIntfAddress relies on that when it uses an id as an index.
bool CAsyncSocketServ::buildNetIntfList(std::vector<NetIntfInfo>& out, int& defaultId)
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return false;

    const std::vector<RouteEntry> routes = readRoutes();
    std::string defaultIface;
    long bestMetric = 0;
    // The default route with the lowest metric wins, the earlier one on a tie. With metrics 600,
    // 100 and 100 the second is kept.
    for (const auto& r : routes)
        if (r.isDefault && (defaultIface.empty() || r.metric < bestMetric)) {
            defaultIface = r.iface;
            bestMetric = r.metric;
        }

    defaultId = -1;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const unsigned flags = a->ifa_flags;
        if (!(flags & IFF_UP) || !((flags & IFF_MULTICAST) || (flags & IFF_LOOPBACK)))
            continue;
        NetIntfInfo info;
        info.id = int(out.size());
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        info.address.setIPv4(ntohl(sin->sin_addr.s_addr));
        if (a->ifa_netmask) {
            const auto* mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask);
            info.mask.setIPv4(ntohl(mask->sin_addr.s_addr));
        }
        // The first route of this interface with a gateway supplies it; without one, the entry's
        // gateway is left as constructed.
        for (const auto& r : routes)
            if (r.iface == a->ifa_name && r.gateway != 0) {
                info.gateway.setIPv4(ntohl(r.gateway));
                break;
            }
        copyName(info.name, a->ifa_name);
        copyName(info.description, a->ifa_name);
        // getifaddrs lists the hardware address separately, as an AF_PACKET entry of the same
        // name. An address of another length is not copied.
        for (ifaddrs* p = list; p; p = p->ifa_next) {
            if (!p->ifa_addr || p->ifa_addr->sa_family != AF_PACKET || std::strcmp(p->ifa_name, a->ifa_name) != 0)
                continue;
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(p->ifa_addr);
            if (ll->sll_halen == NetIntfInfo::kHardwareAddressSize)
                std::memcpy(info.hardwareAddress, ll->sll_addr, NetIntfInfo::kHardwareAddressSize);
            break;
        }
        // The first listed address of the default interface becomes the default entry.
        if (defaultId < 0 && !defaultIface.empty() && defaultIface == a->ifa_name)
            defaultId = info.id;
        out.push_back(info);
    }
    ::freeifaddrs(list);
    // Without a matching default route the first entry serves, so a list that is not empty has a
    // default.
    if (defaultId < 0 && !out.empty())
        defaultId = 0;
    return true;
}

int CAsyncSocketServ::netIntfCount()
{
    return int(m_netIntfs.size());
}

// No size is passed, so out must have room for netIntfCount entries.
void CAsyncSocketServ::copyNetIntfs(NetIntfInfo* out)
{
    if (!out)
        return;
    for (size_t i = 0; i < m_netIntfs.size(); ++i)
        out[i] = m_netIntfs[i];
}

bool CAsyncSocketServ::copyNetIntf(int index, NetIntfInfo* out)
{
    if (index < 0 || index >= int(m_netIntfs.size()) || !out)
        return false;
    *out = m_netIntfs[size_t(index)];
    return true;
}

int CAsyncSocketServ::defaultNetIntf()
{
    return m_defaultNetIntf;
}

// Finds the first interface whose network contains the address, comparing only the bits its mask
// covers: with a last mask byte of 0, hosts 5 and 9 of one network both match. If none fits, the
// default interface is returned and usedDefault set to true. The result is -1 without interfaces,
// address or default.
int CAsyncSocketServ::netIntfForAddress(const CIPAddr* address, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = false;
    if (m_netIntfs.empty() || !address)
        return -1;
    for (const auto& info : m_netIntfs) {
        const uint8_t* mask = info.mask.address();
        // An empty mask would match every address and hide the entries after it.
        if (allZero(mask, CIPAddr::kAddressSize))
            continue;
        bool same = true;
        for (int i = 0; i < CIPAddr::kAddressSize && same; ++i)
            same = (info.address.address()[i] & mask[i]) == (address->address()[i] & mask[i]);
        if (same)
            return info.id;
    }
    if (m_defaultNetIntf < 0)
        return -1;
    if (usedDefault)
        *usedDefault = true;
    return m_defaultNetIntf;
}

bool CAsyncSocketServ::netIntfAddress(int netIntf, CIPAddr* out)
{
    if (netIntf < 0 || netIntf >= int(m_netIntfs.size()) || !out)
        return false;
    *out = m_netIntfs[size_t(netIntf)].address;
    out->setNetInterface(netIntf);
    return true;
}

// Gives back a block that receiveData handed to a client; until then the block is missing from the
// pool.
void CAsyncSocketServ::releaseBuffer(uint8_t* block)
{
    m_pool.release(block);
}

bool CAsyncSocketServ::createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                                    int bufferSize, bool manualReceive)
{
    return openSocket(client, netIntf, socketOut, port, bufferSize, manualReceive);
}

bool CAsyncSocketServ::createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut,
                                             int bufferSize, bool manualReceive)
{
    if (!group || !socketOut)
        return false;
    // The group address carries both the port to bind and the interface to join on.
    uint16_t port = group->port();
    if (!createSocket(client, group->netInterface(), socketOut, &port, bufferSize, manualReceive))
        return false;
    return subscribe(*socketOut, *group);
}

// Creates, configures and binds the descriptor. The record gets the handle only when all of it has
// succeeded.
bool CAsyncSocketServ::createUdpSocket(SocketRecord& record, uint16_t port)
{
    // Manual sockets block, because receiveFrom waits in recvmsg itself; the others are read by
    // workers and must not hold one up.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | (record.manualReceive ? 0 : SOCK_NONBLOCK), 0);
    if (fd < 0)
        return false;
    // Owned from here on, so each early return below closes the descriptor.
    auto handle = std::make_shared<Handle>(fd);

    // Nothing to switch off for ICMP port-unreachable here: an unconnected
    // Linux UDP socket does not report it as a receive error. The buffer size
    // is a wish; the system may grant less.
    const int rcvbuf = kReceiveBufferBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);

    const int one = 1;
    const int zero = 0;
    const int ttl = kMulticastTtl;
    const in_addr ifAddr = toInAddr(record.local);
    // Has to come before bind; it lets several sockets share one fixed port.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0)
        return false;
    // Without this a socket bound to the wildcard address would receive every
    // group any socket of the machine joined.
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero) != 0)
        return false;
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0)
        return false;
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr) != 0)
        return false;

    // Linux hands multicast only to sockets bound to the wildcard address (or
    // the group), so a socket on a fixed port binds the wildcard; a socket on
    // any port only sends and keeps the interface as its source address.
    sockaddr_in bindAddr{};
    bindAddr.sin_family = AF_INET;
    bindAddr.sin_port = htons(port);
    bindAddr.sin_addr = port != 0 ? in_addr{htonl(INADDR_ANY)} : ifAddr;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&bindAddr), sizeof bindAddr) != 0)
        return false;

    // With port 0 the system picks the port at bind, so it is read back for openSocket to report.
    if (port == 0) {
        sockaddr_in bound{};
        socklen_t len = sizeof bound;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len) != 0)
            return false;
        record.local.setPort(ntohs(bound.sin_port));
    }
    record.handle = std::move(handle);
    return true;
}

// Creates the socket before taking the table lock, enters it under a free id and arms it after the
// lock is released. A null port, or the value 0, asks for a port of the system's choice, and the
// port in use is written back.
bool CAsyncSocketServ::openSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port,
                                  int bufferSize, bool manualReceive)
{
    if (!socketOut)
        return false;
    CIPAddr local;
    if (!netIntfAddress(netIntf, &local) || allZero(local.address(), CIPAddr::kAddressSize))
        return false;
    const uint16_t requestedPort = port ? *port : 0;
    local.setPort(requestedPort);

    auto record = std::make_unique<SocketRecord>();
    record->client = client;
    record->bufferSize = bufferSize;
    record->local = local;
    record->manualReceive = manualReceive;
    if (!createUdpSocket(*record, requestedPort))
        return false;
    // A reference of its own: once the table lock is released another thread may remove the
    // record, and the descriptor must still be valid for armReceive.
    auto handle = record->handle;

    m_tableLock.writeLock();
    uint32_t id = m_nextSocketId;
    bool found = false;
    {
        std::lock_guard<std::mutex> calls(m_callLock);
        // An id is free when neither a record nor a running client call uses it; otherwise a new
        // socket would inherit calls meant for the old one. One more candidate than there are
        // entries is tried: with sockets 0 and 1 and a call for 2, the fourth try finds 3.
        for (size_t tries = 0; tries <= m_sockets.size() + m_calls.size(); ++tries) {
            if (id == kNoSocketId)
                id = 0;
            if (m_sockets.count(int(id)) == 0 && m_calls.count(int(id)) == 0) {
                found = true;
                break;
            }
            ++id;
        }
    }
    if (!found) {
        m_tableLock.writeUnlock();
        return false;
    }
    const uint16_t boundPort = record->local.port();
    m_sockets.emplace(int(id), std::move(record));
    m_nextSocketId = id + 1;
    if (m_nextSocketId == kNoSocketId)
        m_nextSocketId = 0;
    const int epoll = m_workerSet ? m_workerSet->epoll : -1;
    // Ties the record to this run's workers, so that a late worker of an earlier run leaves it
    // alone.
    m_sockets[int(id)]->workerSet = m_workerSet.get();
    m_tableLock.writeUnlock();

    *socketOut = int(id);
    if (port)
        *port = boundPort;

    // The id is stored in socketOut before this point, because a worker may call the client before
    // this method returns.
    if (!manualReceive && !armReceive(epoll, id, *handle, true)) {
        destroySocket(int(id));
        return false;
    }
    return true;
}

// One-shot means that epoll reports the socket once and then keeps quiet until it is armed again.
// So one worker at a time reads a socket and its datagrams reach the client one after another. The
// first call adds the descriptor, later ones modify its entry.
bool CAsyncSocketServ::armReceive(int epoll, uint32_t socketId, const Handle& handle, bool first)
{
    if (epoll < 0)
        return false;
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLONESHOT;
    ev.data.u64 = socketId;
    return ::epoll_ctl(epoll, first ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, handle.fd, &ev) == 0;
}

// Called while the table lock is held. destroySocket takes that lock before it waits, so it either
// sees this call counted or has closed the record before the call could begin.
void CAsyncSocketServ::beginCall(int socketId)
{
    std::lock_guard<std::mutex> guard(m_callLock);
    ++m_calls[socketId];
}

// An entry that reaches 0 is erased, which also makes the id available to openSocket again.
void CAsyncSocketServ::endCall(int socketId)
{
    std::lock_guard<std::mutex> guard(m_callLock);
    auto it = m_calls.find(socketId);
    if (it != m_calls.end() && --it->second <= 0)
        m_calls.erase(it);
    m_callDone.notify_all();
}

// Waits until no other thread is inside a client call for the socket. A client that destroys
// socket 5 from within its own call finds a count of 1 with own at 1 and goes on at once; any
// other thread waits for 0.
void CAsyncSocketServ::waitForCalls(int socketId)
{
    const int own = t_callingFor == socketId ? 1 : 0;
    std::unique_lock<std::mutex> guard(m_callLock);
    m_callDone.wait(guard, [&] {
        auto it = m_calls.find(socketId);
        return it == m_calls.end() || it->second <= own;
    });
}

namespace
{
// Marks the thread as calling a client for one socket for the length of a scope.
class CallingFor
{
public:
    explicit CallingFor(int socketId) : m_previous(t_callingFor) { t_callingFor = socketId; }
    // Restores the outer socket, since a client call may send on another socket and so lead to a
    // nested socketBad call.
    ~CallingFor() { t_callingFor = m_previous; }

private:
    int m_previous;
};
} // namespace

// The caller must hold the table lock, and the pointer is good only as long as it does. Closed
// records that still wait to be freed count as not found.
CAsyncSocketServ::SocketRecord* CAsyncSocketServ::openRecord(int socketId)
{
    auto it = m_sockets.find(socketId);
    return it != m_sockets.end() && it->second->open ? it->second.get() : nullptr;
}

// Needs the write lock. It leaves the joined groups and wakes receivers but does not close the
// descriptor; that happens when the last Handle reference goes.
void CAsyncSocketServ::closeRecord(SocketRecord& record)
{
    record.open = false;
    if (!record.handle)
        return;
    const int fd = record.handle->fd;
    CIPAddr group;
    int users = 0;
    while (record.subscriptions.pop(&group, &users))
        setMembership(fd, IP_DROP_MEMBERSHIP, group, record.local);
    // Wakes a blocked receive and, for automatic sockets, completes the
    // pending receive with the closed state so a worker frees the record.
    record.handle->closed = true;
    ::shutdown(fd, SHUT_RDWR);
}

// An open automatic socket is only closed here; the worker woken by that erases the record. One
// that had failed before is erased at once. After the return no other thread is in a call for this
// socket and no new call starts. The caller must not hold a lock that the client's own callbacks
// take, or the wait cannot end.
void CAsyncSocketServ::destroySocket(int socketId)
{
    m_tableLock.writeLock();
    auto it = m_sockets.find(socketId);
    if (it != m_sockets.end()) {
        SocketRecord& record = *it->second;
        if (record.open) {
            closeRecord(record);
            // A manual socket has no receive of ours outstanding: nothing will
            // come back to free it.
            if (record.manualReceive)
                m_sockets.erase(it);
        } else {
            m_sockets.erase(it);
        }
    }
    m_tableLock.writeUnlock();
    // Also when a worker has freed the record already: its socketBad call may
    // still be under way.
    waitForCalls(socketId);
}

// Handles both ends of a socket's life: an open record is closed and its client told, while a
// record already closed is erased. After socketBad the record therefore stays until destroySocket
// or a later event removes it.
void CAsyncSocketServ::socketFailure(uint32_t socketId, const std::shared_ptr<Handle>& handle)
{
    IAsyncSocketClient* tell = nullptr;
    m_tableLock.writeLock();
    auto it = m_sockets.find(int(socketId));
    // Ids are reused, so the handle is compared too; an old event must not close a newer socket
    // that has the same id.
    if (it != m_sockets.end() && it->second->handle == handle) {
        SocketRecord& record = *it->second;
        if (record.open) {
            closeRecord(record);
            if (!m_shuttingDown && record.client) {
                tell = record.client;
                beginCall(int(socketId));
            }
        } else {
            m_sockets.erase(it);
        }
    }
    m_tableLock.writeUnlock();
    // Told outside the lock so a client may lock its own data, which its
    // other threads hold while they call into the service.
    if (tell) {
        {
            CallingFor scope{int(socketId)};
            tell->socketBad(int(socketId));
        }
        endCall(int(socketId));
    }
}

// Blocking receive for manual sockets: a positive result is the datagram's length, 0 means that
// nothing usable came and the caller may go on, -1 that it should stop. The handle is copied under
// the lock and the wait runs without it, so other threads can still close the socket.
int CAsyncSocketServ::receiveFrom(int socketId, CIPAddr* from, uint8_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return -1;
    if (!m_tableLock.readLock())
        return -1;
    std::shared_ptr<Handle> handle;
    int netIntf = -1;
    if (const SocketRecord* record = openRecord(socketId)) {
        handle = record->handle;
        netIntf = record->local.netInterface();
    }
    m_tableLock.readUnlock();
    if (!handle)
        return -1;

    for (;;) {
        sockaddr_in sender{};
        iovec iov{buffer, size_t(size)};
        msghdr msg{};
        msg.msg_name = &sender;
        msg.msg_namelen = sizeof sender;
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        const ssize_t n = ::recvmsg(handle->fd, &msg, 0);
        // Tested before the result, because a receive woken by closing can look like an empty
        // datagram.
        if (handle->closed)
            return -1;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Only a dead descriptor ends the caller's loop; anything else
            // costs one datagram.
            return isFatalReceiveError(errno) ? -1 : 0;
        }
        // A datagram larger than the buffer cannot be a whole packet.
        if (msg.msg_flags & MSG_TRUNC)
            return 0;
        if (from) {
            CIPAddr addr(netIntf, ntohs(sender.sin_port), ntohl(sender.sin_addr.s_addr));
            *from = addr;
        }
        return n > size ? size : int(n);
    }
}

// Takes one event at a time, so that other ready sockets are left to the other workers. The wake
// descriptor is never read: it stays ready and reaches every worker in turn.
void CAsyncSocketServ::workerLoop(std::shared_ptr<WorkerSet> set)
{
    for (;;) {
        epoll_event ev{};
        const int n = ::epoll_wait(set->epoll, &ev, 1, -1);
        // An interrupted wait is repeated at once, any other failure after a short pause.
        if (n < 0) {
            if (errno != EINTR)
                std::this_thread::sleep_for(std::chrono::milliseconds(kFailedWaitSleepMs));
            continue;
        }
        if (n == 0)
            continue;
        if (ev.data.u64 == kWakeKey) {
            if (set->stop)
                break;
            continue;
        }
        receiveReady(uint32_t(ev.data.u64), *set);
    }
    // The count drops under the exit lock, so stopWorkers cannot miss the change between its test
    // and its wait.
    std::lock_guard<std::mutex> guard(set->exitLock);
    --set->running;
    set->exitCond.notify_all();
}

// Reads one datagram for a socket that epoll has reported and then arms the socket again. Each
// path must end in armReceive or socketFailure unless the socket is gone or the workers are
// stopping, since the one-shot entry stays silent otherwise.
void CAsyncSocketServ::receiveReady(uint32_t socketId, const WorkerSet& set)
{
    std::shared_ptr<Handle> handle;
    bool open = false;
    int netIntf = -1;
    int receiveLength = IAsyncSocketServ::kBlockSize;
    // A refused read lock (the reader limit) passes: the socket's one-shot
    // entry is re-armed only here, so giving up would silence it for good.
    while (!m_tableLock.readLock()) {
        if (set.stop)
            return;
        std::this_thread::yield();
    }
    auto it = m_sockets.find(int(socketId));
    // After a restart the same id may belong to a socket of the new run, which only that run's
    // workers may serve.
    if (it != m_sockets.end() && it->second->workerSet == &set) {
        handle = it->second->handle;
        open = it->second->open;
        netIntf = it->second->local.netInterface();
    }
    m_tableLock.readUnlock();
    if (!handle)
        return;
    // The usual end of a destroyed automatic socket: closeRecord has woken the worker, and
    // socketFailure now erases the record.
    if (!open || handle->closed) {
        socketFailure(socketId, handle);
        return;
    }

    uint8_t* block = m_pool.acquire();
    if (!block) {
        // No block for it: the datagram is dropped, not left to wake the
        // workers again at once, and the socket goes on receiving.
        uint8_t discard = 0;
        // Reading a single byte is enough, as a UDP receive throws away the rest of the datagram.
        [[maybe_unused]] const ssize_t dropped = ::recv(handle->fd, &discard, sizeof discard, MSG_DONTWAIT);
        if (!armReceive(set.epoll, socketId, *handle, false))
            socketFailure(socketId, handle);
        return;
    }
    // The pool's blocks are the limit, whatever size the socket was given.
    const int blockSize = m_pool.blockSize();
    if (receiveLength > blockSize)
        receiveLength = blockSize;

    sockaddr_in sender{};
    iovec iov{block, size_t(receiveLength)};
    msghdr msg{};
    msg.msg_name = &sender;
    msg.msg_namelen = sizeof sender;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    const ssize_t n = ::recvmsg(handle->fd, &msg, MSG_DONTWAIT);
    // Saved at once, since later calls may overwrite errno.
    const int err = errno;
    // Each path that does not reach deliver has to release the block itself.
    if (handle->closed) {
        m_pool.release(block);
        socketFailure(socketId, handle);
        return;
    }
    if (n < 0 && isFatalReceiveError(err)) {
        m_pool.release(block);
        socketFailure(socketId, handle);
        return;
    }
    // A cut-off datagram is dropped rather than delivered in part.
    if (n > 0 && !(msg.msg_flags & MSG_TRUNC)) {
        const int length = n > receiveLength ? receiveLength : int(n);
        CIPAddr from(netIntf, ntohs(sender.sin_port), ntohl(sender.sin_addr.s_addr));
        deliver(socketId, handle, from, block, length);
    } else {
        // Nothing, an empty datagram, an oversized one or a passing error.
        m_pool.release(block);
    }
    // Armed only after the client has returned, which keeps the socket's datagrams in order. The
    // local handle keeps the descriptor valid even if the client destroyed the socket during its
    // call.
    if (!armReceive(set.epoll, socketId, *handle, false))
        socketFailure(socketId, handle);
}

// Passes the block on to the client, which then has to return it through releaseBuffer. If the
// lock is refused, the socket is closed or replaced, or it has no client, the block goes back to
// the pool here and the datagram is lost.
void CAsyncSocketServ::deliver(uint32_t socketId, const std::shared_ptr<Handle>& handle, const CIPAddr& from,
                               uint8_t* block, int length)
{
    if (!m_tableLock.readLock()) {
        m_pool.release(block);
        return;
    }
    IAsyncSocketClient* client = nullptr;
    const SocketRecord* record = openRecord(int(socketId));
    if (record && record->handle == handle && record->client) {
        client = record->client;
        // Counted before the lock is released; from then on destroySocket waits for this call, so
        // the client pointer stays usable.
        beginCall(int(socketId));
    }
    m_tableLock.readUnlock();
    if (!client) {
        m_pool.release(block);
        return;
    }
    {
        CallingFor scope{int(socketId)};
        client->receiveData(int(socketId), &from, block, length);
    }
    endCall(int(socketId));
}

bool CAsyncSocketServ::canSubscribe(int socketId, const CIPAddr& group)
{
    if (!m_tableLock.readLock())
        return false;
    bool result = false;
    if (const SocketRecord* record = openRecord(socketId)) {
        const CSubscriptions& subs = record->subscriptions;
        // A group already held takes no further place, so it is accepted even on a full socket.
        // The limit of 20 less the reserve of 2 leaves 18.
        result = subs.contains(group) || !subs.isFull(kSubscriptionLimit, kSubscriptionReserve);
    }
    m_tableLock.readUnlock();
    return result;
}

bool CAsyncSocketServ::isSubscribed(int socketId, const CIPAddr& group)
{
    if (!m_tableLock.readLock())
        return false;
    bool result = false;
    if (const SocketRecord* record = openRecord(socketId))
        result = record->subscriptions.contains(group);
    m_tableLock.readUnlock();
    return result;
}

// Joins a group on an open socket. The system is asked only when the subscription list reports a
// new entry; otherwise the membership exists already and the call succeeds without a second join.
bool CAsyncSocketServ::subscribe(int socketId, const CIPAddr& group)
{
    if (!group.isMulticast())
        return false;
    bool result = false;
    m_tableLock.writeLock();
    if (SocketRecord* found = openRecord(socketId)) {
        SocketRecord& record = *found;
        if (record.subscriptions.contains(group) ||
            !record.subscriptions.isFull(kSubscriptionLimit, kSubscriptionReserve)) {
            if (record.subscriptions.subscribe(group)) {
                result = setMembership(record.handle->fd, IP_ADD_MEMBERSHIP, group, record.local);
                // A membership the system refused is not held.
                if (!result)
                    record.subscriptions.unsubscribe(group);
            } else {
                result = true;
            }
        }
    }
    m_tableLock.writeUnlock();
    return result;
}

bool CAsyncSocketServ::unsubscribe(int socketId, const CIPAddr& group, bool* out)
{
    if (out)
        *out = true;
    bool result = false;
    m_tableLock.writeLock();
    if (SocketRecord* found = openRecord(socketId)) {
        SocketRecord& record = *found;
        // The system membership is dropped only when the list reports that the group is no longer
        // held; until then the result is false.
        if (record.subscriptions.unsubscribe(group)) {
            setMembership(record.handle->fd, IP_DROP_MEMBERSHIP, group, record.local);
            result = true;
        }
    }
    m_tableLock.writeUnlock();
    return result;
}

bool CAsyncSocketServ::socketAddress(int socketId, CIPAddr* out)
{
    if (!out || !m_tableLock.readLock())
        return false;
    bool result = false;
    // Looks at closed records too, so the address can still be read until the record is erased.
    auto it = m_sockets.find(socketId);
    if (it != m_sockets.end()) {
        *out = it->second->local;
        result = true;
    }
    m_tableLock.readUnlock();
    return result;
}

bool CAsyncSocketServ::socketAddressNoPort(int socketId, CIPAddr* out)
{
    if (!socketAddress(socketId, out))
        return false;
    out->setPort(0);
    return true;
}

// Returns the size given when the socket was created, or 0 for an unknown id. Workers receive by
// the pool's block size, not by this value.
int CAsyncSocketServ::socketBufferSize(int socketId)
{
    if (!m_tableLock.readLock())
        return 0;
    int result = 0;
    auto it = m_sockets.find(socketId);
    if (it != m_sockets.end())
        result = it->second->bufferSize;
    m_tableLock.readUnlock();
    return result;
}

// Closed records that are not yet erased are counted as well.
int CAsyncSocketServ::socketCount()
{
    if (!m_tableLock.readLock())
        return 0;
    const int n = int(m_sockets.size());
    m_tableLock.readUnlock();
    return n;
}

// Sends under the read lock, so the record cannot be closed during the call. Closing needs the
// write lock, so the read lock is released in between and the record looked up again. Without
// closeOnError a failed send is silently ignored.
void CAsyncSocketServ::sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length,
                              bool closeOnError)
{
    if (!dest || !data || length < 0 || !m_tableLock.readLock())
        return;
    bool failed = false;
    if (const SocketRecord* record = openRecord(socketId)) {
        const sockaddr_in sa = toSockaddr(*dest);
        const ssize_t n = ::sendto(record->handle->fd, data, size_t(length), MSG_NOSIGNAL,
                                   reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
        failed = n < 0;
    }
    m_tableLock.readUnlock();
    if (!failed || !closeOnError)
        return;

    IAsyncSocketClient* tell = nullptr;
    m_tableLock.writeLock();
    auto it = m_sockets.find(socketId);
    if (it != m_sockets.end() && it->second->open) {
        closeRecord(*it->second);
        // Client and call count are taken before the erase below, which destroys the record.
        tell = it->second->client;
        if (tell)
            beginCall(socketId);
        // No worker watches a manual socket, so its record has to be freed here; an automatic one
        // is left for the worker that the closing wakes.
        if (it->second->manualReceive)
            m_sockets.erase(it);
    }
    m_tableLock.writeUnlock();
    if (tell) {
        {
            CallingFor scope{socketId};
            tell->socketBad(socketId);
        }
        endCall(socketId);
    }
}

// Joins the chain into one buffer so that it leaves as a single datagram. Parts without data or
// with no positive length are skipped: lengths 126, 0 and 512 give 638 bytes.
void CAsyncSocketServ::sendToGather(int socketId, const CIPAddr* dest, const AsyncSendBuffer* buffers,
                                    bool closeOnError)
{
    size_t total = 0;
    for (const AsyncSendBuffer* b = buffers; b; b = b->next)
        if (b->data && b->length > 0)
            total += size_t(b->length);
    std::vector<uint8_t> joined;
    joined.reserve(total);
    for (const AsyncSendBuffer* b = buffers; b; b = b->next)
        if (b->data && b->length > 0)
            joined.insert(joined.end(), b->data, b->data + b->length);
    sendTo(socketId, dest, joined.data(), int(joined.size()), closeOnError);
}

// Returns null when memory runs out. The new service has no workers or interfaces until startup
// has succeeded.
IWinAsyncSocketServ* createAsyncSocketServ()
{
    return new (std::nothrow) CAsyncSocketServ();
}

// Deleting runs the destructor, which shuts the service down and waits for late workers, so this
// must not be called from one of the service's own client calls.
void destroyAsyncSocketServ(IWinAsyncSocketServ* serv)
{
    delete serv;
}
