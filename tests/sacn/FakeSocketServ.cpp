/*
 * Answers socket calls from ordinary containers, so that creating, joining and sending only change
 * records a test can look at. Interfaces have to be added first, because their position in m_intfs
 * is the id that createSocket checks and the address lookups use as an index. createSocket enters
 * a record in sockets, subscribe and unsubscribe count the uses of each group in it, and sendTo
 * appends to sent until takeSent empties it. m_lock guards sockets and sent but not the interface
 * list, so that list should be complete before other threads call in.
 */
#include "FakeSocketServ.h"

int FakeSocketServ::addInterface(uint32_t ipv4)
{
    NetIntfInfo info;
    // The id is the index the entry is about to get: 0 for the first interface, 1 for the second.
    info.id = int(m_intfs.size());
    info.address.setIPv4(ipv4);
    info.mask.setIPv4(0xFFFFFF00u);
    m_intfs.push_back(info);
    return info.id;
}

std::vector<FakeSocketServ::Sent> FakeSocketServ::takeSent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Sent> out;
    // Swapping under the lock hands over the whole list and leaves sent empty, so a datagram is
    // returned by one call only, even while another thread is sending.
    out.swap(sent);
    return out;
}

// The caller must supply room for netIntfCount() entries.
void FakeSocketServ::copyNetIntfs(NetIntfInfo* out)
{
    for (size_t i = 0; i < m_intfs.size(); ++i)
        out[i] = m_intfs[i];
}

bool FakeSocketServ::copyNetIntf(int index, NetIntfInfo* out)
{
    if (index < 0 || index >= int(m_intfs.size()))
        return false;
    *out = m_intfs[size_t(index)];
    return true;
}

// The address is ignored: the answer is the default interface, reported as such, or -1 when no
// interface has been added.
int FakeSocketServ::netIntfForAddress(const CIPAddr*, bool* usedDefault)
{
    if (usedDefault)
        *usedDefault = true;
    return defaultNetIntf();
}

bool FakeSocketServ::createSocket(IAsyncSocketClient* client, int netIntf, int* socketOut, uint16_t* port, int,
                                  bool manualReceive)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A refusal leaves *socketOut and *port as they were and uses up no id.
    if (netIntf < 0 || netIntf >= int(m_intfs.size()) || refuseSocketsOn.count(netIntf))
        return false;
    Socket s;
    s.client = client;
    s.netIntf = netIntf;
    // A nonzero requested port is kept. Otherwise the port comes from the id about to be given
    // out, so the socket with id 2 gets 40002.
    s.port = port && *port ? *port : uint16_t(40000 + m_nextId);
    s.manualReceive = manualReceive;
    // The port goes back to the caller, who learns the chosen number when asking with 0.
    if (port)
        *port = s.port;
    *socketOut = m_nextId++;
    sockets[*socketOut] = s;
    return true;
}

bool FakeSocketServ::createMulticastSocket(IAsyncSocketClient* client, const CIPAddr* group, int* socketOut,
                                           int bufferSize, bool manualReceive)
{
    // createSocket writes the port back, so it gets a local copy and the const group stays
    // unchanged.
    uint16_t port = group->port();
    // The socket must exist before it can join, and && keeps that order: subscribe reads the id
    // that createSocket has just stored. Both take m_lock themselves, so it must not be held here.
    return createSocket(client, group->netInterface(), socketOut, &port, bufferSize, manualReceive) &&
           subscribe(*socketOut, *group);
}

bool FakeSocketServ::canSubscribe(int socketId, const CIPAddr& group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = sockets.find(socketId);
    if (it == sockets.end())
        return false;
    // A group already joined is allowed even on a full socket, because joining it again adds no
    // entry.
    return it->second.groups.count(group) || int(it->second.groups.size()) < kMaxGroupsPerSocket;
}

bool FakeSocketServ::isSubscribed(int socketId, const CIPAddr& group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = sockets.find(socketId);
    return it != sockets.end() && it->second.groups.count(group);
}

bool FakeSocketServ::subscribe(int socketId, const CIPAddr& group)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = sockets.find(socketId);
    if (it == sockets.end() || !group.isMulticast())
        return false;
    auto& groups = it->second.groups;
    if (!groups.count(group) && int(groups.size()) >= kMaxGroupsPerSocket)
        return false;
    // A new entry starts at 0, so the first join makes it 1 and repeated joins count up.
    ++groups[group];
    return true;
}

// Returns true only when the last use of the group ends. After two subscribes, the first call
// lowers the count from 2 to 1 and returns false; the second removes the entry and returns true.
bool FakeSocketServ::unsubscribe(int socketId, const CIPAddr& group, bool* out)
{
    // Set before any check, so it is true even when the socket or group is unknown.
    if (out)
        *out = true;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = sockets.find(socketId);
    if (it == sockets.end())
        return false;
    auto g = it->second.groups.find(group);
    if (g == it->second.groups.end())
        return false;
    if (--g->second > 0)
        return false;
    it->second.groups.erase(g);
    return true;
}

void FakeSocketServ::destroySocket(int socketId)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // erase returns how many entries it removed, so an unknown id or a second destroy does not
    // raise the count.
    if (sockets.erase(socketId))
        ++destroyed;
}

bool FakeSocketServ::netIntfAddress(int netIntf, CIPAddr* out)
{
    if (netIntf < 0 || netIntf >= int(m_intfs.size()))
        return false;
    *out = m_intfs[size_t(netIntf)].address;
    // addInterface stores the address without an interface number, so it is filled in on the copy.
    out->setNetInterface(netIntf);
    return true;
}

bool FakeSocketServ::socketAddress(int socketId, CIPAddr* out)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = sockets.find(socketId);
    if (it == sockets.end())
        return false;
    *out = m_intfs[size_t(it->second.netIntf)].address;
    out->setNetInterface(it->second.netIntf);
    out->setPort(it->second.port);
    return true;
}

bool FakeSocketServ::socketAddressNoPort(int socketId, CIPAddr* out)
{
    // socketAddress takes m_lock itself, so this method must not hold it.
    if (!socketAddress(socketId, out))
        return false;
    out->setPort(0);
    return true;
}

void FakeSocketServ::sendTo(int socketId, const CIPAddr* dest, const uint8_t* data, int length, bool)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The bytes are copied, so the caller may reuse its buffer at once. The socket id is recorded
    // without checking that it exists.
    sent.push_back(Sent{socketId, *dest, std::vector<uint8_t>(data, data + length)});
}
