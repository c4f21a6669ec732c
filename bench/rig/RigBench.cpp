// Rig-output bench: a patch of N universes full of RGB lamps (170 per
// universe, 510 slots), a new picture every 10 ms for a few seconds.  Per
// frame it measures the CPU time of
//   - the conversion of every lamp into its universe's slots (LampWriter, as
//     the output thread does it) beside a plain copy of the same bytes, and
//   - the send of every universe through the sACN sender beside a plain
//     sendto of the same packets, which is the limit for any sender.
// It opens multicast sockets, so it refuses to run anywhere but inside a
// private network namespace whose only interface is lo:
//   tests/run_test.sh --netns -- build/bench/rig_bench [--seconds S] [--universes 1,64,512,2048]

#include "CID.h"
#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNSrv.h"
#include "LampWriter.h"
#include "Patch.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int kLampsPerUniverse = 170;
// 170 lamps of 3 slots make 510, the most whole RGB lamps that fit the 512 slots of a DMX
// universe.
constexpr int kSlotsPerUniverse = kLampsPerUniverse * 3;
constexpr int kFrameMs = 10;
constexpr int kKeepAliveMs = 850;
constexpr uint8_t kPriority = 100;
constexpr int kMulticastTtl = 20;
constexpr int kDefaultSeconds = 3;
const uint8_t kCid[CID::kSize] = {0x41, 0x9e, 0x23, 0x7c, 0x05, 0xd8, 0x4b, 0x61,
                                  0xa2, 0x3f, 0x90, 0x1b, 0x6e, 0xc4, 0x57, 0x08};

using Clock = std::chrono::steady_clock;

// Counts the calling thread alone and stands still while it sleeps, so the pause between frames
// costs nothing. Work done on another thread would not show up here.
double threadCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The list ends with an entry whose index is 0 and whose name is null. A failed query and an empty
// list both answer false, so doubt means the bench does not run.
bool onlyLoopback()
{
    struct if_nameindex* list = if_nameindex();
    if (!list)
        return false;
    int count = 0;
    bool loOnly = true;
    for (struct if_nameindex* i = list; i->if_index != 0 && i->if_name; ++i) {
        ++count;
        loOnly = loOnly && std::strcmp(i->if_name, "lo") == 0;
    }
    if_freenameindex(list);
    return count == 1 && loOnly;
}

// The four times are sums in seconds over all frames; main() turns them into microseconds per
// frame.
struct Result
{
    int universes;
    int frames;
    double convert, copy, send, sendto;
};

// Runs one patch size and fills the totals. A false return means that the service, the sender or a
// universe could not be set up, and main() then ends with status 1.
bool runSize(int universes, int seconds, Result& out)
{
    // The patch: row u of the picture feeds universe u + 1.
    Patch patch;
    patch.setWidth(kLampsPerUniverse);
    patch.setHeight(universes);
    patch.setPriority(kPriority);
    // Gives lamp l three slots from l * 3 and three picture bytes from its place in row order.
    // Lamp 1 of universe 2 gets slot 3 and picture offset (170 + 1) * 3 = 513.
    for (int u = 0; u < universes; ++u)
        for (int l = 0; l < kLampsPerUniverse; ++l)
            patch.addLamp(uint16_t(u + 1), uint16_t(l * 3), Lamp(Lamp::RGB, (u * kLampsPerUniverse + l) * 3, 3));
    std::vector<uint8_t> frame(size_t(patch.frameSize()));

    IWinAsyncSocketServ* serv = createAsyncSocketServ();
    IWinStreamACNSrv* sender = createStreamServer();
    if (!serv || !serv->startup(0) || !sender || !sender->startup(serv)) {
        std::fprintf(stderr, "the socket service or the sender did not start\n");
        return false;
    }
    // These three vectors share an index: entry i of each belongs to the same universe, in the
    // order the patch lists them.
    std::vector<int> handles;
    std::vector<uint8_t*> slotAreas;
    std::vector<LampWriter::Plan> plans;
    for (const auto& entry : patch.universes()) {
        // The sender hands back the memory of the universe's slots. LampWriter writes straight
        // into it in the frame loop, so no further copy is needed before the send.
        uint8_t* area = nullptr;
        int handle = -1;
        if (!sender->createUniverse(CID(kCid), nullptr, 0, "lumaTile", kPriority, 0, 0, E131::kStartCodeDmx,
                                    entry.first, uint16_t(kSlotsPerUniverse), &area, &handle, false, kKeepAliveMs)) {
            std::fprintf(stderr, "universe %u refused\n", entry.first);
            return false;
        }
        handles.push_back(handle);
        slotAreas.push_back(area);
        // Planned once per universe, outside the clock, so the loop below times just the writing.
        plans.push_back(LampWriter::plan(*entry.second, int(frame.size()), kSlotsPerUniverse));
    }

    // The plain path: one socket, prebuilt packets, one sendto each.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    in_addr lo{};
    lo.s_addr = htonl(INADDR_LOOPBACK);
    // Without this the routing table would pick the interface for multicast; here the packets are
    // to go out on loopback.
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &kMulticastTtl, sizeof kMulticastTtl);
    std::vector<std::vector<uint8_t>> packets(static_cast<size_t>(universes));
    std::vector<sockaddr_in> groups(static_cast<size_t>(universes));
    std::vector<std::vector<uint8_t>> plainSlots(static_cast<size_t>(universes), std::vector<uint8_t>(kSlotsPerUniverse));
    for (int u = 0; u < universes; ++u) {
        // The header is written once. In the frame loop only the slots behind it are replaced,
        // which keeps the plain path as cheap as it can be.
        packets[size_t(u)].assign(size_t(E131::kHeaderSize + kSlotsPerUniverse), 0);
        writeDataPacket(packets[size_t(u)].data(), CID(kCid), "lumaTile", kPriority, 0, 0, E131::kStartCodeDmx,
                        uint16_t(u + 1), uint16_t(kSlotsPerUniverse));
        sockaddr_in& g = groups[size_t(u)];
        g.sin_family = AF_INET;
        g.sin_port = htons(E131::kPort);
        // The universe number fills the low 16 bits of the group address, high byte first:
        // universe 300 ends in 1 and 44, as 300 = 256 + 44.
        g.sin_addr.s_addr = htonl((239u << 24) | (255u << 16) | uint32_t(u + 1));
    }

    out = Result{universes, 0, 0, 0, 0, 0};
    // 3 seconds at 10 ms make 300 frames. The count is fixed, so a machine that falls behind runs
    // longer rather than measuring fewer frames.
    const int frameCount = seconds * 1000 / kFrameMs;
    auto next = Clock::now();
    for (int f = 0; f < frameCount; ++f) {
        // Changes a byte here and there, outside the clock. As 97 is not a multiple of 3, the
        // steps fall on red, green and blue in turn.
        for (size_t i = 0; i < frame.size(); i += 97)
            frame[i] = uint8_t(frame[i] + 1 + f);

        double t0 = threadCpu();
        for (size_t u = 0; u < plans.size(); ++u)
            LampWriter::writePlan(plans[u], frame.data(), slotAreas[u]);
        double t1 = threadCpu();
        // Relies on the picture's rows lying one after another, 510 bytes per universe, so the
        // frame must hold at least universes * 510 bytes.
        for (int u = 0; u < universes; ++u)
            std::memcpy(plainSlots[size_t(u)].data(), frame.data() + size_t(u) * kSlotsPerUniverse, kSlotsPerUniverse);
        double t2 = threadCpu();
        out.convert += t1 - t0;
        out.copy += t2 - t1;

        t0 = threadCpu();
        // Marking the universes and the tick that follows are timed together, since a new picture
        // needs both.
        sender->setUniversesDirty(handles.data(), int(handles.size()));
        sender->tick(nullptr, 0);
        t1 = threadCpu();
        for (int u = 0; u < universes; ++u) {
            std::vector<uint8_t>& p = packets[size_t(u)];
            // Copying the slots into the packet is part of the plain path's time, because a sender
            // has to place them behind the header too.
            std::memcpy(p.data() + E131::kHeaderSize, plainSlots[size_t(u)].data(), kSlotsPerUniverse);
            sendto(fd, p.data(), p.size(), 0, reinterpret_cast<const sockaddr*>(&groups[size_t(u)]),
                   sizeof(sockaddr_in));
        }
        t2 = threadCpu();
        out.send += t1 - t0;
        out.sendto += t2 - t1;
        ++out.frames;

        next += std::chrono::milliseconds(kFrameMs);
        // A late frame restarts the schedule from now instead of rushing to catch up. If a frame
        // takes 25 ms, the next starts at once and the one after it is due 10 ms later.
        if (next > Clock::now())
            std::this_thread::sleep_until(next);
        else
            next = Clock::now();
    }
    close(fd);
    // The sender was started on the socket service, so it is shut down and destroyed before the
    // service is.
    sender->shutdown();
    destroyStreamServer(sender);
    serv->shutdown();
    destroyAsyncSocketServ(serv);
    return true;
}

// Splits at commas: "1,64" gives 1 and 64. An empty piece, as in "1,,64" or after a trailing
// comma, becomes 0, which main() skips as out of range.
std::vector<int> parseList(const char* text)
{
    std::vector<int> out;
    std::string s(text);
    size_t start = 0;
    while (start <= s.size()) {
        const size_t comma = s.find(',', start);
        out.push_back(std::atoi(s.substr(start, comma - start).c_str()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = kDefaultSeconds;
    std::vector<int> sizes = {1, 64, 512, 2048};
    // Options are read in pairs. An unknown name is passed over with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--universes") == 0)
            sizes = parseList(argv[i + 1]);
    }
    // Checked before any socket is opened.
    if (!onlyLoopback()) {
        std::fprintf(stderr, "rig_bench opens multicast sockets: run it inside a private network namespace "
                             "(tests/run_test.sh --netns -- %s)\n",
                     argv[0]);
        return 2;
    }
    std::printf("rig output, %d RGB lamps (%d slots) per universe, a new frame every %d ms, %d s per size\n",
                kLampsPerUniverse, kSlotsPerUniverse, kFrameMs, seconds);
    std::printf("%9s %7s | %12s %12s %7s | %12s %12s %7s\n", "universes", "frames", "convert us", "copy us", "ratio",
                "send us", "sendto us", "ratio");
    for (int n : sizes) {
        // Sizes outside the sACN universe range are skipped without a message. The limit also
        // keeps u + 1 within 16 bits.
        if (n < 1 || n > 63999)
            continue;
        Result r{};
        if (!runSize(n, seconds, r))
            return 1;
        // Seconds over the whole run to microseconds per frame: 0.03 s over 300 frames is 100 us.
        // At least one second is run, so there are at least 100 frames to divide by.
        const double perFrame = 1e6 / r.frames;
        std::printf("%9d %7d | %12.1f %12.1f %7.2f | %12.1f %12.1f %7.2f\n", r.universes, r.frames,
                    r.convert * perFrame, r.copy * perFrame, r.copy > 0 ? r.convert / r.copy : 0.0,
                    r.send * perFrame, r.sendto * perFrame, r.sendto > 0 ? r.send / r.sendto : 0.0);
        std::fflush(stdout);
    }
    return 0;
}
