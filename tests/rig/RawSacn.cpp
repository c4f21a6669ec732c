/*
 * Records and sends sACN data packets over plain UDP sockets. The listener joins its multicast
 * groups and then starts a thread that polls, parses and appends to a list; packets() and
 * waitFor() read that list under the same mutex. The source numbers each packet, builds it in
 * memory and sends it to the universe's group or to a single address. A descriptor of -1 marks an
 * end whose socket could not be set up.
 */
#include "RawSacn.h"

#include "E131Packet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace RawSacn
{

namespace {

constexpr int kSyncAddressOffset = 109;
// Bounds how long the thread sleeps before it looks at m_stop again, and so how long the
// destructor waits for it.
constexpr int kPollMs = 20;

// The high and low byte of the universe form the last two parts: universe 258 gives 239.255.1.2.
std::string groupOf(uint16_t universe)
{
    return "239.255." + std::to_string(universe >> 8) + "." + std::to_string(universe & 0xFF);
}

bool parse(const uint8_t* data, int length, Packet& out)
{
    // One byte longer than the name field and zeroed, which leaves room for the terminator.
    char name[E131::kSourceNameSize + 1] = {};
    uint8_t priority = 0, startCode = 0, sequence = 0, options = 0;
    uint16_t reserved = 0, universe = 0, slotCount = 0;
    const uint8_t* slotData = nullptr;
    if (!readDataPacket(data, uint32_t(length), out.cid, name, priority, startCode, reserved, sequence, options,
                        universe, slotCount, slotData))
        return false;
    out.sourceName = name;
    out.priority = priority;
    out.universe = universe;
    out.startCode = startCode;
    out.sequence = sequence;
    // The values are copied, since loop() reuses its receive buffer for the next packet.
    out.values.assign(slotData, slotData + slotCount);
    return true;
}

} // namespace

Listener::Listener(const std::vector<uint16_t>& universes, const char* interfaceAddress)
{
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0)
        return;
    int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    int zero = 0;
    // By default Linux also delivers datagrams for groups that other sockets on the host have
    // joined. Switching this off limits the listener to its own universes.
    setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(E131::kPort);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    bool ok = bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    for (uint16_t u : universes) {
        ip_mreq mreq{};
        inet_pton(AF_INET, groupOf(u).c_str(), &mreq.imr_multiaddr);
        inet_pton(AF_INET, interfaceAddress, &mreq.imr_interface);
        ok = ok && setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0;
    }
    if (!ok) {
        close(m_fd);
        m_fd = -1;
        return;
    }
    // Started last, because loop() uses m_fd without a lock and the descriptor must not change
    // from here on.
    m_thread = std::thread([this] { loop(); });
}

Listener::~Listener()
{
    // The order matters: the thread must have ended before the socket is closed, or it could poll
    // a closed descriptor. After a failed setup there is no thread to join.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        close(m_fd);
}

void Listener::loop()
{
    uint8_t buffer[1500];
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, kPollMs) <= 0)
            continue;
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        Packet packet;
        // Taken before parsing and before waiting for the lock, so neither delays the recorded
        // time.
        packet.arrival = std::chrono::steady_clock::now();
        if (n <= 0 || !parse(buffer, int(n), packet))
            continue;
        std::lock_guard<std::mutex> guard(m_lock);
        m_packets.push_back(packet);
        m_changed.notify_all();
    }
}

std::vector<Packet> Listener::packets()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_packets;
}

bool Listener::waitFor(int universe, size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Counts everything recorded so far, so packets that came before the call count too and it may
    // return at once. The wait releases the lock so that loop() can append; a timeout returns
    // false.
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
        size_t n = 0;
        for (const Packet& p : m_packets)
            n += p.universe == universe;
        return n >= count;
    });
}

Source::Source(const CID& cid, const std::string& name, const char* interfaceAddress) : m_cid(cid), m_name(name)
{
    m_fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (m_fd < 0)
        return;
    in_addr intf{};
    inet_pton(AF_INET, interfaceAddress, &intf);
    setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_IF, &intf, sizeof intf);
}

Source::~Source()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::vector<uint8_t> Source::build(const CID& cid, const std::string& name, uint16_t universe, uint8_t priority,
                                   uint8_t sequence, const std::vector<uint8_t>& values, uint8_t startCode,
                                   uint16_t syncAddress)
{
    std::vector<uint8_t> packet(size_t(E131::kHeaderSize) + values.size(), 0);
    writeDataPacket(packet.data(), cid, name.c_str(), priority, 0, 0, startCode, universe, uint16_t(values.size()));
    setPacketSequence(packet.data(), sequence);
    // Has to follow writeDataPacket, which fills in the header and is not given this address.
    packU16BE(packet.data() + kSyncAddressOffset, syncAddress);
    std::copy(values.begin(), values.end(), packet.begin() + E131::kHeaderSize);
    return packet;
}

bool Source::send(uint16_t universe, uint8_t priority, const std::vector<uint8_t>& values, uint8_t startCode,
                  uint16_t syncAddress, const char* unicastAddress)
{
    // One counter serves all universes of this source. It wraps from 255 to 0 and moves on even
    // when sending fails.
    const std::vector<uint8_t> packet =
        build(m_cid, m_name, universe, priority, m_sequence++, values, startCode, syncAddress);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(E131::kPort);
    inet_pton(AF_INET, unicastAddress ? unicastAddress : groupOf(universe).c_str(), &to.sin_addr);
    return sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
           ssize_t(packet.size());
}

} // namespace RawSacn
