// Receiver under a flood of invented source identifiers: the packets pass
// through the receiver's packet handling on the bench's own thread (no socket
// is opened), every one from a new CID on a listened universe. Prints the
// receiver's memory growth and CPU per packet beside a steady single source,
// the tick's cost with a full table beside an empty one, and, as the
// baseline, what the same identifiers cost in a table without a bound.
//   build/bench/sacn_flood_bench [--packets N]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "CStreamClient.h"
#include "E131Packet.h"
#include "IStreamACNCliNotify.h"
#include "SourceKey.h"
#include "StreamClock.h"

namespace
{
// The packets, the listen call and the baseline's keys all use this one universe, so both tables
// hold entries for the same universe.
constexpr uint16_t kUniverse = 1;
constexpr int kDefaultPackets = 1000000;
// Tick times are the mean over this many calls, as a single call is too brief to time alone.
constexpr int kTickRounds = 20000;
constexpr uint32_t kHostAddress = 0x7F000001u;

// Just enough of a socket service for the receiver to listen: one interface,
// sockets that exist only as numbers.
class StubSocketServ : public IAsyncSocketServ
{
public:
    bool bindsMulticastGroups() override { return false; }
    bool needsSocketPerGroup() override { return false; }
    int netIntfCount() override { return 1; }
    void copyNetIntfs(NetIntfInfo* out) override { copyNetIntf(0, out); }
    // Index 0 is the sole interface, matching netIntfCount() and defaultNetIntf(). Any other
    // index, or a null out, returns false and writes nothing.
    bool copyNetIntf(int index, NetIntfInfo* out) override
    {
        if (index != 0 || !out)
            return false;
        *out = NetIntfInfo();
        out->id = 0;
        out->address.setIPv4(kHostAddress);
        return true;
    }
    int defaultNetIntf() override { return 0; }
    int netIntfForAddress(const CIPAddr*, bool* usedDefault) override
    {
        if (usedDefault)
            *usedDefault = false;
        return 0;
    }
    void releaseBuffer(uint8_t*) override {}
    // Sockets are numbered 1, 2, 3 and so on, and nothing is opened. A null port is taken as port
    // 0. m_local keeps only the newest socket's address, so socketAddress() and
    // socketAddressNoPort() give that one whatever socket number they are asked about.
    bool createSocket(IAsyncSocketClient*, int netIntf, int* socketOut, uint16_t* port, int, bool) override
    {
        *socketOut = ++m_next;
        m_local = CIPAddr(netIntf, port ? *port : 0, kHostAddress);
        return true;
    }
    bool createMulticastSocket(IAsyncSocketClient*, const CIPAddr*, int*, int, bool) override { return false; }
    bool canSubscribe(int, const CIPAddr&) override { return true; }
    bool isSubscribed(int, const CIPAddr&) override { return true; }
    bool subscribe(int, const CIPAddr&) override { return true; }
    bool unsubscribe(int, const CIPAddr&, bool* out) override
    {
        if (out)
            *out = true;
        return true;
    }
    bool openSocket(IAsyncSocketClient* c, int n, int* s, uint16_t* p, int b, bool m) override
    {
        return createSocket(c, n, s, p, b, m);
    }
    void destroySocket(int) override {}
    // No datagram ever arrives this way; main() hands each one to handleDatagram() itself.
    int receiveFrom(int, CIPAddr*, uint8_t*, int) override { return -1; }
    bool netIntfAddress(int, CIPAddr* out) override
    {
        out->setIPv4(kHostAddress);
        return true;
    }
    bool socketAddressNoPort(int, CIPAddr* out) override
    {
        *out = m_local;
        out->setPort(0);
        return true;
    }
    bool socketAddress(int, CIPAddr* out) override
    {
        *out = m_local;
        return true;
    }
    int socketBufferSize(int) override { return kBlockSize; }
    bool capability22() override { return false; }
    void sendToGather(int, const CIPAddr*, const AsyncSendBuffer*, bool) override {}
    void sendTo(int, const CIPAddr*, const uint8_t*, int, bool) override {}

private:
    int m_next = 0;
    CIPAddr m_local;
};

// A client without a receive thread: startReceiveThread() reports success but starts nothing, so
// datagrams and ticks run in main()'s loops and their cost falls inside the timed spans.
class BenchClient : public CStreamClient
{
public:
    using CStreamClient::CStreamClient;
    bool lock() override
    {
        m_lock.lock();
        return true;
    }
    void unlock() override { m_lock.unlock(); }
    bool startReceiveThread(int) override { return true; }

private:
    // Recursive, so a thread already holding the lock can take it again instead of deadlocking.
    std::recursive_mutex m_lock;
};

struct Counter : IStreamACNCliNotify
{
    // main() reads lost after the expiry tick to learn how many sources the receiver had been
    // tracking.
    uint64_t data = 0, lost = 0;
    uint32_t checksum = 0;
    void sourceLost(const SourceKey&, uint16_t) override { ++lost; }
    void perAddressPriorityLost(const SourceKey&, uint16_t) override {}
    void samplingStarted(uint16_t) override {}
    void samplingEnded(uint16_t) override {}
    void universeData(const CID&, const char*, const CIPAddr&, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t,
                      uint8_t, uint16_t count, const uint8_t* slots) override
    {
        ++data;
        if (count > 0)
            checksum += slots[0];
    }
    void socketBad(uint16_t, int) override {}
};

// CPU time of the whole process, all threads together. Time spent waiting or preempted is not
// counted, so other load on the machine disturbs the figures less than wall time would.
double cpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The second field of statm is the resident size in pages, hence the page-size factor. An
// unreadable file gives 0 rather than an error.
double residentMiB()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(f);
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Byte 0 is a fixed mark, bytes 4 to 7 hold i in the machine's byte order and the rest stay zero,
// so different values of i always give different CIDs.
CID inventedCid(uint32_t i)
{
    uint8_t bytes[CID::kSize] = {0x5E};
    std::memcpy(bytes + 4, &i, sizeof i);
    return CID(bytes);
}

std::vector<uint8_t> packetFrom(const CID& cid)
{
    std::vector<uint8_t> p(E131::kHeaderSize + 512, 0);
    writeDataPacket(p.data(), cid, "flood", 100, 0, 0, 0, kUniverse, 512);
    return p;
}
} // namespace

int main(int argc, char** argv)
{
    int packets = kDefaultPackets;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--packets") == 0 && i + 1 < argc) {
            // Text that is not a number becomes 0 here and is turned away by the minimum below.
            packets = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--packets N]\n", argv[0]);
            return 2;
        }
    }
    if (packets < 1000) {
        std::fprintf(stderr, "at least 1000 packets\n");
        return 2;
    }

    // Time stands still until advance() is called below, so however long the loops take, no source
    // ages out during them. The clock, service and counter are declared before the client that
    // uses them and so are destroyed after it.
    ManualStreamClock clock(1);
    StubSocketServ serv;
    Counter counter;
    BenchClient client(&clock);
    if (!client.startupClient(&serv, &counter, IStreamACNCli::kModeBoth) ||
        !client.listenUniverse(kUniverse, nullptr, 0)) {
        std::fprintf(stderr, "the receiver did not start\n");
        return 1;
    }
    const CIPAddr from(0, 5568, 0x7F000002u);
    const CIPAddr* fromPtr = &from;

    // Steady: one source, sequence counting up.
    std::vector<uint8_t> steady = packetFrom(inventedCid(0xFFFFFFFFu));
    double start = cpuSeconds();
    for (int i = 0; i < packets; ++i) {
        // The sequence is one byte and wraps: i = 254 sends 255, i = 255 sends 0. The steady CID's
        // number, 0xFFFFFFFF, is beyond any non-negative int, so the flood never repeats it.
        setPacketSequence(steady.data(), uint8_t(i + 1));
        client.handleDatagram(steady.data(), int(steady.size()), *fromPtr);
    }
    const double steadyNs = (cpuSeconds() - start) * 1e9 / packets;

    // Flood: every packet from an identifier never seen before.
    std::vector<uint8_t> flood = packetFrom(inventedCid(0));
    // Read after the steady run and after the flood packet is built, so neither counts as growth.
    const double rssBefore = residentMiB();
    start = cpuSeconds();
    for (int i = 0; i < packets; ++i) {
        // The CID starts at byte 22 of the packet, so this rewrites bytes 26 to 29, the ones
        // inventedCid() fills. The flood therefore carries the same identifiers as the baseline
        // map, without building a new packet inside the timed loop.
        std::memcpy(flood.data() + 22 + 4, &i, sizeof i); // the CID's bytes 4..7
        client.handleDatagram(flood.data(), int(flood.size()), *fromPtr);
    }
    const double floodNs = (cpuSeconds() - start) * 1e9 / packets;
    const double rssGrowth = residentMiB() - rssBefore;

    // tick with the table as the flood left it, then after everything expired.
    start = cpuSeconds();
    for (int i = 0; i < kTickRounds; ++i)
        client.tick();
    const double fullTickUs = (cpuSeconds() - start) * 1e6 / kTickRounds;
    // One millisecond past the timeout and the grace together, so the next tick finds every source
    // overdue. The full-table ticks must be timed before this.
    clock.advance(uint32_t(client.sourceTimeout() + CStreamClient::kLossGraceMs + 1));
    client.tick();
    // Losses reported so far stand for the sources held; the steady source is counted too if it
    // was in the table.
    const uint64_t tracked = counter.lost;
    start = cpuSeconds();
    for (int i = 0; i < kTickRounds; ++i)
        client.tick();
    const double emptyTickUs = (cpuSeconds() - start) * 1e6 / kTickRounds;

    // Baseline: the same identifiers kept in a table without a bound.
    const double mapBefore = residentMiB();
    {
        std::map<SourceKey, CStreamClient::SourceState> unbounded;
        // Every key is distinct, so the map ends with one entry per packet.
        for (int i = 0; i < packets; ++i)
            unbounded.emplace(SourceKey{inventedCid(uint32_t(i)), kUniverse}, CStreamClient::SourceState(&clock));
        // Measured while the map is still alive; it is freed at the end of this block.
        const double mapGrowth = residentMiB() - mapBefore;
        std::printf("sACN receiver under a flood of %d invented sources on one listened universe\n", packets);
        std::printf("  sources tracked (bound %d per universe): %llu\n", CStreamClient::kMaxSourcesPerUniverse,
                    static_cast<unsigned long long>(tracked));
        std::printf("  memory growth during the flood:          %8.1f MiB\n", rssGrowth);
        std::printf("  the same sources in an unbounded table:  %8.1f MiB  (baseline)\n", mapGrowth);
        std::printf("  CPU per packet, flood:                   %8.0f ns\n", floodNs);
        std::printf("  CPU per packet, one steady source:       %8.0f ns  (flood/steady %.2f)\n", steadyNs,
                    floodNs / steadyNs);
        std::printf("  tick with the table full:                %8.2f us\n", fullTickUs);
        std::printf("  tick with the table empty:               %8.2f us  (full/empty %.2f)\n", emptyTickUs,
                    fullTickUs / emptyTickUs);
    }
    client.shutdownClient();
    // With the default count the sum cannot reach this value: 2,000,000 deliveries of at most 255
    // make 510,000,000.
    return counter.checksum == 0xFFFFFFFFu ? 1 : 0; // keeps the deliveries from being optimised away
}
