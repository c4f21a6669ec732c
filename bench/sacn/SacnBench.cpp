// sACN bench: N universes of 512 slots, each changed every 10 ms, through the
// sender (ticked every 5 ms like the rig output) beside plain sendto of the
// same packets, and the receiver's parse rate beside plain recv loops.
// Prints packets per second and CPU time per packet for each.
//
// It opens multicast sockets, so it refuses to run anywhere but inside a
// private network namespace whose only interface is lo:
//   tests/run_test.sh --netns -- build/bench/sacn_bench [--seconds S] [--universes 1,64,512,2048]

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchNetwork.h"
#include "CAsyncSocketServ.h"
#include "CID.h"
#include "CIPAddr.h"
#include "CountingSocketServ.h"
#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNCli.h"
#include "IStreamACNCliNotify.h"
#include "IStreamACNSrv.h"

namespace
{
constexpr int kSlots = 512;
// Must be a multiple of kTickMs: the loops change the slots when tick % (10 / 5) is 0, which is
// every second tick. A change period shorter than the tick would make that divisor 0.
constexpr int kChangeMs = 10;
constexpr int kTickMs = 5;
constexpr int kKeepAliveMs = 850;
constexpr uint8_t kPriority = 100;
// The group limit and the buffer size are taken from the socket service, so the plain recv loops
// work with the same number of groups per socket and ask for the same buffer.
constexpr int kGroupsPerSocket = IAsyncSocketServ::kMaxGroupsPerSocket;
constexpr int kReceiveBufferBytes = CAsyncSocketServ::kReceiveBufferBytes;
constexpr int kMulticastTtl = 20;
// Bounds how long a plain recv thread can sit in recv() before it looks at the stop flag. It goes
// into the microseconds field of a timeval, so it must stay below 1000.
constexpr int kRecvTimeoutMs = 100;
constexpr int kSettleMs = 200;
constexpr int kDefaultSeconds = 3;
const uint8_t kCid[CID::kSize] = {0xbe, 0x9c, 0x10, 0x2f, 0x66, 0x4a, 0x4d, 0x83,
                                  0x95, 0x01, 0x7e, 0xd2, 0x3c, 0x58, 0xa9, 0x14};

using Clock = std::chrono::steady_clock;

// With the process clock this sums the CPU time of all threads, with the thread clock just the
// caller's. The receive figures need both.
double cpuSeconds(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

sockaddr_in groupAddress(uint16_t universe)
{
    return BenchNetwork::sacnGroup(universe, E131::kPort);
}

// Loop indexes start at 0 and sACN universes at 1. main() caps the count at 63999, so the result
// fits 16 bits.
uint16_t universeNumber(int i)
{
    return uint16_t(i + 1);
}

// Fills all slots with the low byte of the change number, so 256 gives 0 again. Two changes in a
// row still differ, which makes each a real change of data.
void fillSlots(uint8_t* slots, int change)
{
    std::memset(slots, change & 0xFF, kSlots);
}

// The time is wall-clock seconds and the CPU time is in seconds too; report() derives the rates
// from them.
struct Figures
{
    uint64_t packets = 0;
    double seconds = 0;
    double cpu = 0;
};

// CPU time of 0.5 s for 100000 packets prints as 5.00 us. A run without packets or time prints 0
// instead of dividing by it. The flush shows each row as soon as its run is over.
void report(int universes, const char* path, const Figures& f, const std::string& note = std::string())
{
    const double pps = f.seconds > 0 ? double(f.packets) / f.seconds : 0;
    const double usPerPacket = f.packets ? f.cpu * 1e6 / double(f.packets) : 0;
    std::printf("%9d  %-14s %12.0f %14.2f  %s\n", universes, path, pps, usPerPacket, note.c_str());
    std::fflush(stdout);
}

// Runs body(tick index) every kTickMs for the given time, catching up without
// sleeping when behind.
template <typename Body>
double paced(int seconds, Body body)
{
    // The deadline moves on by a fixed 5 ms, so after a slow tick sleep_until() returns at once
    // and the ticks run back to back until they are on schedule again. The loop ends by the clock,
    // so a body that stays slow gets fewer than the 200 ticks a second. The returned time is the
    // real one, including any overrun of the last tick.
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    auto next = start;
    for (int tick = 0; Clock::now() < end; ++tick) {
        body(tick);
        next += std::chrono::milliseconds(kTickMs);
        std::this_thread::sleep_until(next);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Measures the whole process, so threads run by the socket service count towards the sender's
// cost. A failed start ends the program, since a row without its sender would say nothing.
Figures benchSender(int universes, int seconds)
{
    IWinAsyncSocketServ* serv = createAsyncSocketServ();
    if (!serv || !serv->startup(0)) {
        std::fprintf(stderr, "socket service did not start\n");
        std::exit(1);
    }
    // Sits between the sender and the real service. It lives on this stack frame, so the sender
    // has to be shut down before the function returns.
    CountingSocketServ counting(serv);
    IWinStreamACNSrv* sender = createStreamServer();
    sender->startup(&counting);
    std::vector<int> handles(universes);
    std::vector<uint8_t*> slots(universes);
    for (int i = 0; i < universes; ++i) {
        if (!sender->createUniverse(CID(kCid), nullptr, 0, "lumaTile bench", kPriority, 0, 0, E131::kStartCodeDmx,
                                    universeNumber(i), kSlots, &slots[i], &handles[i], false, kKeepAliveMs)) {
            std::fprintf(stderr, "createUniverse %d failed\n", universeNumber(i));
            std::exit(1);
        }
    }

    // Both starting values are read after the universes exist, which keeps set-up cost and any
    // packets sent during it out of the figures.
    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t sends0 = counting.sends();
    Figures f;
    f.seconds = paced(seconds, [&](int tick) {
        if (tick % (kChangeMs / kTickMs) == 0) {
            // Writes straight into the slot memory the sender handed out. The sender is told of
            // the change by setUniversesDirty(), which has to come after the writing and before
            // the tick.
            for (uint8_t* s : slots)
                fillSlots(s, tick);
            sender->setUniversesDirty(handles.data(), universes);
        }
        // Called at every tick, also when nothing changed, so the sender can do its resends
        // between two changes.
        sender->tick(nullptr, 0);
    });
    // Read before the shutdown, so that taking the sender down is not charged to its packets.
    f.cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    f.packets = counting.sends() - sends0;

    // Taken down from the top: the sender uses the counting service, and that one uses the real
    // service.
    sender->shutdown();
    destroyStreamServer(sender);
    serv->shutdown();
    destroyAsyncSocketServ(serv);
    return f;
}

// The same packets and schedule as the sender, by hand: every universe goes
// out at every tick (a change every other tick, a quick resend between).
Figures benchPlainSend(int universes, int seconds)
{
    // Headers are built once, before the clock starts. Per tick only the sequence number changes,
    // and the slots on every second tick.
    std::vector<std::vector<uint8_t>> packets(universes, std::vector<uint8_t>(E131::kHeaderSize + kSlots));
    std::vector<sockaddr_in> groups(universes);
    for (int i = 0; i < universes; ++i) {
        writeDataPacket(packets[i].data(), CID(kCid), "lumaTile bench", kPriority, 0, 0, E131::kStartCodeDmx,
                        universeNumber(i), kSlots);
        groups[i] = groupAddress(universeNumber(i));
    }
    const int fd = BenchNetwork::plainMulticastSocket(kMulticastTtl);
    // One number serves all universes, because each sends exactly one packet per tick and so all
    // would count alike. It wraps from 255 to 0.
    uint8_t sequence = 0;

    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    Figures f;
    f.seconds = paced(seconds, [&](int tick) {
        const bool change = tick % (kChangeMs / kTickMs) == 0;
        for (int i = 0; i < universes; ++i) {
            if (change)
                fillSlots(packets[i].data() + E131::kOffsetSlots, tick);
            setPacketSequence(packets[i].data(), sequence);
            sendto(fd, packets[i].data(), packets[i].size(), 0, reinterpret_cast<const sockaddr*>(&groups[i]),
                   sizeof groups[i]);
            // Counts attempts: the result of sendto() is not looked at.
            ++f.packets;
        }
        ++sequence;
    });
    f.cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    close(fd);
    return f;
}

// Sends every universe once per change period from threads of their own (on
// lo the sending thread also does the delivery, so one thread cannot feed
// thousands of universes) and reports the CPU those threads used, so it can
// be taken off the receiving side's figure.
struct Blaster
{
    // The thread count is rounded up and capped at 8: 64 universes take 1 thread, 512 take 2, 2048
    // take 8. Above 2048 each thread carries more than 256.
    static constexpr int kUniversesPerThread = 256;
    static constexpr int kMaxThreads = 8;

    // Polled by the threads once per period, so after it is set a round already begun is still
    // sent in full.
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> sent{0};
    // Whole nanoseconds, so each thread can add its share with an atomic integer addition.
    std::atomic<uint64_t> cpuNs{0};
    std::vector<std::thread> threads;
    Clock::time_point started;
    double seconds = 0;

    void start(int universes)
    {
        const int count = std::min(kMaxThreads, (universes + kUniversesPerThread - 1) / kUniversesPerThread);
        started = Clock::now();
        for (int t = 0; t < count; ++t) {
            // The thread captures this object's address, so the Blaster must stay in place until
            // finish() has joined the threads.
            threads.emplace_back([this, universes, count, t] {
                // Read before the packets are built, so the preparation is also taken off the
                // receiving side's figure.
                const double cpu0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
                std::vector<std::vector<uint8_t>> packets;
                std::vector<sockaddr_in> groups;
                // Deals the universes out in turn. With 2 threads, thread 1 takes indexes 1, 3, 5,
                // which are universes 2, 4, 6, and the loads differ by one at most.
                for (int i = t; i < universes; i += count) {
                    packets.emplace_back(E131::kHeaderSize + kSlots);
                    writeDataPacket(packets.back().data(), CID(kCid), "lumaTile bench", kPriority, 0, 0,
                                    E131::kStartCodeDmx, universeNumber(i), kSlots);
                    groups.push_back(groupAddress(universeNumber(i)));
                }
                const int fd = BenchNetwork::plainMulticastSocket(kMulticastTtl);
                uint8_t sequence = 0;
                uint64_t mine = 0;
                auto next = Clock::now();
                while (!stop.load()) {
                    for (size_t i = 0; i < packets.size(); ++i) {
                        // The sequence number doubles as the slot value, so the data changes with
                        // every period.
                        fillSlots(packets[i].data() + E131::kOffsetSlots, sequence);
                        setPacketSequence(packets[i].data(), sequence);
                        sendto(fd, packets[i].data(), packets[i].size(), 0,
                               reinterpret_cast<const sockaddr*>(&groups[i]), sizeof groups[i]);
                        ++mine;
                    }
                    ++sequence;
                    // A fixed schedule as in paced(): a thread that falls behind sends without
                    // sleeping until it has caught up.
                    next += std::chrono::milliseconds(kChangeMs);
                    std::this_thread::sleep_until(next);
                }
                close(fd);
                // Added once, at the end of the thread. The totals are therefore complete only
                // after finish().
                sent += mine;
                cpuNs += uint64_t((cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - cpu0) * 1e9);
            });
        }
    }

    // The joins come before anything reads the totals. The time is taken after them, so it covers
    // the last rounds the threads were still sending.
    void finish()
    {
        stop = true;
        for (std::thread& t : threads)
            t.join();
        seconds = std::chrono::duration<double>(Clock::now() - started).count();
    }

    double cpu() const { return double(cpuNs.load()) * 1e-9; }
};

// Feeds the universes from a separate sender for the given time and counts
// what arrived; the sender's own CPU time is taken off the figure.
Figures measureReceive(int universes, int seconds, const std::atomic<uint64_t>& received, uint64_t* sent)
{
    Blaster blaster;
    // Both readings come before the threads start, so no early packet or CPU time is lost from the
    // difference.
    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t got0 = received.load();
    blaster.start(universes);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    blaster.finish();
    // Leaves time for datagrams still queued in the sockets to be read and counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    Figures f;
    // The sending time, without the settling pause, so that the pause does not lower the packet
    // rate.
    f.seconds = blaster.seconds;
    f.packets = received.load() - got0;
    // If the process used 4.0 s and the sending threads 2.5 s of it, 1.5 s is left for receiving.
    // The subtraction works because cpu() is read after the threads have ended.
    f.cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - blaster.cpu();
    *sent = blaster.sent;
    return f;
}

// Takes the receiver's callbacks and counts the data packets; the other events are ignored. The
// counter is atomic because measureReceive() reads it while the receiver may be calling in from
// its own threads.
class CountingTarget : public IStreamACNCliNotify
{
public:
    std::atomic<uint64_t> packets{0};
    std::atomic<uint64_t> slotSum{0};

    void sourceLost(const SourceKey&, uint16_t) override {}
    void perAddressPriorityLost(const SourceKey&, uint16_t) override {}
    void samplingStarted(uint16_t) override {}
    void samplingEnded(uint16_t) override {}
    void socketBad(uint16_t, int) override {}
    void universeData(const CID&, const char*, const CIPAddr&, uint16_t, uint16_t, uint8_t, uint8_t, uint8_t,
                      uint8_t, uint16_t slotCount, const uint8_t* slots) override
    {
        packets.fetch_add(1, std::memory_order_relaxed);
        // Touch the data as an owner would, so the parse is not the whole story.
        slotSum.fetch_add(slotCount ? slots[slotCount - 1] : 0, std::memory_order_relaxed);
    }
};

// The same measurement as benchPlainRecv(), but with the receiver doing the reading and parsing.
// The caller gets the number of packets sent as well, to set against those parsed.
Figures benchReceiver(int universes, int seconds, uint64_t* sent)
{
    IWinAsyncSocketServ* serv = createAsyncSocketServ();
    if (!serv || !serv->startup(0)) {
        std::fprintf(stderr, "socket service did not start\n");
        std::exit(1);
    }
    // The receiver holds this object's address, so it must outlive the receiver's shutdown below.
    CountingTarget target;
    IWinStreamACNCli* receiver = createStreamClient();
    receiver->startup(serv, &target, 0, IStreamACNCli::kModeBoth);
    for (int i = 0; i < universes; ++i) {
        if (!receiver->listenUniverse(universeNumber(i), nullptr, 0)) {
            std::fprintf(stderr, "listenUniverse %d failed\n", universeNumber(i));
            std::exit(1);
        }
    }
    // Gives the group joins and the receiver's threads time to settle before the first packet is
    // sent.
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));

    const Figures f = measureReceive(universes, seconds, target.packets, sent);

    // The receiver goes before the service it was started on.
    receiver->shutdown();
    destroyStreamClient(receiver);
    serv->shutdown();
    destroyAsyncSocketServ(serv);
    return f;
}

// One socket per 18 groups with a thread each, as the receiver arranges
// them, doing nothing but recv.
Figures benchPlainRecv(int universes, int seconds, uint64_t* sent)
{
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> got{0};
    std::vector<int> fds;
    // With 18 groups per socket, 64 universes need 4 sockets: 18, 18, 18 and 10 groups.
    for (int first = 0; first < universes; first += kGroupsPerSocket) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        const int one = 1, zero = 0, rcvbuf = kReceiveBufferBytes;
        // All these sockets bind the same port, which the second bind() would be refused without
        // this option.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        // Linux by default gives a socket bound to any address the traffic of groups joined by
        // other sockets as well. Turned off, each socket gets its own groups alone, and no packet
        // is counted once per socket.
        setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero);
        timeval tv{0, kRecvTimeoutMs * 1000};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(E131::kPort);
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
            std::perror("bind");
            std::exit(1);
        }
        for (int i = first; i < universes && i < first + kGroupsPerSocket; ++i) {
            ip_mreq m{};
            m.imr_multiaddr = groupAddress(universeNumber(i)).sin_addr;
            // Joined on loopback, the interface the sending side is confined to.
            m.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
            if (setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m) != 0) {
                std::perror("IP_ADD_MEMBERSHIP");
                std::exit(1);
            }
        }
        fds.push_back(fd);
    }
    std::vector<std::thread> threads;
    for (int fd : fds) {
        // The descriptor is captured by value, as the loop variable is gone by the time the thread
        // uses it. The two atomics are captured by reference and outlive the threads, which are
        // joined below.
        threads.emplace_back([fd, &stop, &got] {
            uint8_t buffer[IAsyncSocketServ::kBlockSize];
            while (!stop.load()) {
                // A timeout returns -1, which is not counted and leads back to the check of the
                // stop flag.
                if (recv(fd, buffer, sizeof buffer, 0) > 0)
                    got.fetch_add(1, std::memory_order_relaxed);
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));

    const Figures f = measureReceive(universes, seconds, got, sent);

    // Stop, join, then close. A descriptor closed while its thread was still reading could be
    // handed out again for something else. The join waits about 100 ms at most, the receive
    // timeout.
    stop = true;
    for (std::thread& t : threads)
        t.join();
    for (int fd : fds)
        close(fd);
    return f;
}

// Reads numbers until the text ends or something else turns up: "1,64" gives 1 and 64, "64x" gives
// 64, and a trailing comma adds nothing. Empty text gives an empty list, for which main() prints
// just the headings.
std::vector<int> parseList(const char* text)
{
    std::vector<int> values;
    for (const char* p = text; *p;) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p)
            break;
        values.push_back(int(v));
        p = *end == ',' ? end + 1 : end;
    }
    return values;
}
} // namespace

int main(int argc, char** argv)
{
    int seconds = kDefaultSeconds;
    std::vector<int> counts = {1, 64, 512, 2048};
    // An unknown option, or a known one without its value, prints the usage and ends with status
    // 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            seconds = std::atoi(argv[++i]);
        } else if (a == "--universes" && i + 1 < argc) {
            counts = parseList(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--universes 1,64,512,2048]\n", argv[0]);
            return 2;
        }
    }
    constexpr int kMaxUniverses = 63999;
    for (int n : counts) {
        // The whole list is checked before the first run, so a bad count cannot end a long bench
        // halfway. A value for the seconds that is not a number reads as 0 and is refused here
        // too.
        if (n < 1 || n > kMaxUniverses || seconds < 1) {
            std::fprintf(stderr, "universe counts are 1..%d and seconds at least 1\n", kMaxUniverses);
            return 2;
        }
    }
    // Comes before any socket is opened, so no multicast leaves a machine with a real network.
    if (!BenchNetwork::onlyLoopback()) {
        std::fprintf(stderr,
                     "sacn_bench sends multicast and runs only inside a private network namespace whose only\n"
                     "interface is lo; run it as: tests/run_test.sh --netns -- %s\n",
                     argv[0]);
        return 2;
    }

    std::printf("sACN bench: %d s per run, %d slots per universe, each changed every %d ms, sender ticked every "
                "%d ms, on lo\n",
                seconds, kSlots, kChangeMs, kTickMs);
    std::printf("%9s  %-14s %12s %14s\n", "universes", "path", "packets/s", "CPU us/packet");
    // The four paths run one after another, each with sockets and threads of its own that are gone
    // when it returns. The process-wide CPU clock therefore does not mix one path's work into
    // another's.
    for (int n : counts) {
        report(n, "sender", benchSender(n, seconds));
        report(n, "plain sendto", benchPlainSend(n, seconds));
        // Overwritten by each of the two receive runs, so it must be printed before the next one
        // starts.
        uint64_t sent = 0;
        Figures r = benchReceiver(n, seconds, &sent);
        // The note sets what arrived against what was sent, because a low cost per packet means
        // little if many packets were dropped.
        report(n, "receiver", r, "parsed " + std::to_string(r.packets) + " of " + std::to_string(sent) + " sent");
        Figures p = benchPlainRecv(n, seconds, &sent);
        report(n, "plain recv", p, "read " + std::to_string(p.packets) + " of " + std::to_string(sent) + " sent");
    }
    return 0;
}
