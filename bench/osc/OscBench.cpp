// How many OSC messages per second the OSC input takes off its port and turns
// into commands, beside a plain recv loop of the same datagrams on the same
// loopback, in the same run.  Run it inside a private network namespace whose
// only interface is lo:
//   tests/run_test.sh --netns -- build/bench/osc_bench [--seconds S] [--senders N]
#include "CommandMessage.h"
#include "Engine.h"
#include "OSCInputThread.h"
#include "OSCInterface.h"

#include <oscpack/ip/IpEndpointName.h>
#include <oscpack/osc/OscOutboundPacketStream.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint16_t kPort = 47100;
constexpr int kDefaultSeconds = 3;
constexpr int kDistinctDatagrams = 4096;
constexpr int kFlushMs = 10; // the default "Input/OSC/Rate"
constexpr std::size_t kBufferSize = 1024;

using Clock = std::chrono::steady_clock;

// A failed lookup counts as not private, so main refuses to run. The count is needed because
// loOnly stays true for an empty list.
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

// A mix of what a control surface sends: sliders of every layer, colour
// hues, FX and touch points, each datagram a new value.
std::vector<std::vector<char>> makeDatagrams()
{
    const char* const addresses[] = {"/layer/1/intensity", "/layer/2/rate",       "/layer/3/size",
                                     "/layer/4/friction",  "/layer/1/startColor/hue", "/fx/blur",
                                     "/fx/rotate",         "/layer/2/endColor/r"};
    std::vector<std::vector<char>> out;
    char buffer[kBufferSize];
    for (int i = 0; i < kDistinctDatagrams; ++i) {
        osc::OutboundPacketStream s(buffer, sizeof buffer);
        // Runs from 0 up to 4095/4096. Dividing by a power of two is exact in float, so no two
        // datagrams carry the same v.
        const float v = float(i) / float(kDistinctDatagrams);
        // Every ninth datagram is a touch point with two arguments. Since 8 and 9 share no factor,
        // the touches displace each address in turn: i = 8 takes the place of address 0, i = 17
        // that of address 1.
        if (i % 9 == 8)
            s << osc::BeginMessage("/layer/3/touch/point") << v << (1.0f - v) << osc::EndMessage;
        else
            s << osc::BeginMessage(addresses[i % 8]) << v << osc::EndMessage;
        // Copied out, because the next round writes over the same buffer.
        out.emplace_back(s.Data(), s.Data() + s.Size());
    }
    return out;
}

// Counts what reaches the engine and does no more: the bench measures the
// input, not the effects.
class CountingTarget : public EffectManagerWithCommandInterface
{
public:
    // A plain integer, unlike the packet count: the runs reset it before any sender starts and
    // read it after the senders have stopped.
    std::uint64_t commands = 0;
    void setLayerSlider(uint32_t, EnumSliders, float) override { ++commands; }
    void setLayerStartColor(uint32_t, GlimUtils::sARGB) override { ++commands; }
    void setLayerEndColor(uint32_t, GlimUtils::sARGB) override { ++commands; }
    void layerTouch(uint32_t, const GlimUtils::sTouch&) override { ++commands; }
    bool setFx(const FxSettings&) override
    {
        ++commands;
        return true;
    }
};

// The listener with a count of the datagrams its loop handed it.
class CountingInterface : public OSCInterface
{
public:
    // Atomic because oscInput reads it while packets are still coming in.
    std::atomic<std::uint64_t> packets{0};
    void ProcessPacket(const char* data, int size, const IpEndpointName& from) override
    {
        // The base class goes first, so a packet is counted only once it has been processed.
        // Relaxed order is enough for a bare counter that publishes no other data.
        OSCInterface::ProcessPacket(data, size, from);
        packets.fetch_add(1, std::memory_order_relaxed);
    }
};

// Sends the datagrams round and round to the port until told to stop.
class Blaster
{
public:
    // Keeps a reference, so the datagrams must outlive the sender threads.
    Blaster(const std::vector<std::vector<char>>& datagrams) : m_datagrams(datagrams) {}
    void start()
    {
        // Each sender starts 977 datagrams after the one before it (0, 977, 1954), so they do not
        // all send the same values in step.
        for (int t = 0; t < s_senders; ++t)
            m_threads.emplace_back([this, t] { send(std::size_t(t) * 977); });
    }
    // Joins before reading m_sent, so the total is final. Good for one call per object: m_stop is
    // never reset and the joined threads stay in the vector. It must be called before a started
    // Blaster is destroyed, since destroying a joinable std::thread ends the program.
    std::uint64_t stop()
    {
        m_stop = true;
        for (std::thread& t : m_threads)
            t.join();
        return m_sent;
    }

    static int s_senders;

private:
    void send(std::size_t first)
    {
        {
            const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kPort);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            std::size_t i = first;
            while (!m_stop.load(std::memory_order_relaxed)) {
                const std::vector<char>& d = m_datagrams[i++ % m_datagrams.size()];
                // Counts what the kernel accepted for sending. A datagram dropped at a full
                // receive buffer is still counted, so sent can exceed the messages received.
                if (::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) > 0)
                    m_sent.fetch_add(1, std::memory_order_relaxed);
            }
            ::close(fd);
        }
    }

    const std::vector<std::vector<char>>& m_datagrams;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<std::uint64_t> m_sent{0};
};

// Enough senders that the receiving side, not the sending one, sets the pace.
int Blaster::s_senders = 3;

struct Figures
{
    std::uint64_t messages = 0;
    std::uint64_t commands = 0;
    std::uint64_t sent = 0;
    double seconds = 0;
    double perSecond() const { return seconds > 0 ? double(messages) / seconds : 0; }
};

// The baseline: receives and counts datagrams without parsing them. A failed bind exits before any
// sender thread exists.
Figures plainReceive(const std::vector<std::vector<char>>& datagrams, int seconds)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kPort);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        std::perror("bind");
        std::exit(1);
    }
    // 100 ms. recv then returns even when nothing arrives, so the loop gets back to its clock test
    // instead of blocking for good.
    timeval timeout{0, 100000};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    Figures f;
    Blaster blaster(datagrams);
    blaster.start();
    // Four times the size the datagrams are built in, so none is cut short.
    char buffer[kBufferSize * 4];
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (::recv(fd, buffer, sizeof buffer, 0) > 0)
            ++f.messages;
    }
    // Taken before stop(), so joining the senders does not count. The real elapsed time is used
    // because the last recv may run past the end.
    f.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    f.sent = blaster.stop();
    ::close(fd);
    // The socket is closed by now, which frees kPort for the listener in oscInput.
    return f;
}

// Runs the real input: OSCInputThread receives while this thread flushes at the timer's pace. The
// listener is declared before the thread that uses it, so it is destroyed after it.
Figures oscInput(const std::vector<std::vector<char>>& datagrams, int seconds, CountingTarget& target)
{
    CountingInterface listener;
    listener.setPort(kPort);
    OSCInputThread thread(&listener);
    thread.start();
    // Sending before the port is open would lose datagrams and charge the start-up time to the
    // input.
    while (!thread.isListening())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Figures f;
    target.commands = 0;
    Blaster blaster(datagrams);
    blaster.start();
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(seconds);
    // The senders are already running, so packets counted before the window are subtracted: 50
    // before and 9050 at the end give 9000 messages.
    const std::uint64_t before = listener.packets.load();
    // The main window's timer, flushing on this (the GUI) thread.
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(kFlushMs));
        listener.flush();
    }
    f.messages = listener.packets.load() - before;
    f.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    f.sent = blaster.stop();
    // The thread is stopped first so that nothing new is stored, and the last flush then passes on
    // what was still waiting.
    thread.stop();
    listener.flush();
    f.commands = target.commands;
    return f;
}

// Without a socket: each message stored and flushed on its own, so every
// one becomes a command (the input's whole CPU path per message).
Figures storeAndFlushEach(const std::vector<std::vector<char>>& datagrams, int seconds, CountingTarget& target)
{
    OSCInterface listener;
    const IpEndpointName from;
    Figures f;
    target.commands = 0;
    const auto begin = Clock::now();
    const auto end = begin + std::chrono::seconds(seconds);
    std::size_t i = 0;
    while (Clock::now() < end) {
        // The clock is read once per 256 messages, which keeps its cost out of the per-message
        // figure. The run can overshoot by part of a batch, so the real time is measured
        // afterwards.
        for (int k = 0; k < 256; ++k) {
            const std::vector<char>& d = datagrams[i++ % datagrams.size()];
            listener.ProcessPacket(d.data(), int(d.size()), from);
            listener.flush();
        }
        f.messages += 256;
    }
    f.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    f.commands = target.commands;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = kDefaultSeconds;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            // atoi gives 0 for text that is not a number, which the range check below rejects. An
            // option without its value falls through to the usage message.
            seconds = std::atoi(argv[++i]);
        } else if (a == "--senders" && i + 1 < argc) {
            Blaster::s_senders = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--senders N]\n", argv[0]);
            return 2;
        }
    }
    if (seconds < 1 || Blaster::s_senders < 1) {
        std::fprintf(stderr, "seconds and senders must be at least 1\n");
        return 2;
    }
    // Tested before the engine or any socket is created.
    if (!onlyLoopback()) {
        std::fprintf(stderr,
                     "osc_bench opens a UDP port and runs only inside a private network namespace whose only\n"
                     "interface is lo; run it as: tests/run_test.sh --netns -- %s\n",
                     argv[0]);
        return 2;
    }

    Engine::create();
    CountingTarget target;
    target.initialize();
    // Set before the runs, which read their command counts from this target.
    Engine::instance()->commandProcessor()->setTarget(&target);
    const std::vector<std::vector<char>> datagrams = makeDatagrams();

    std::printf("OSC input bench: %d s per run, %d distinct datagrams (sliders, hues, FX, touch points) sent "
                "round and round to 127.0.0.1:%u by %d sender threads\n",
                seconds, kDistinctDatagrams, kPort, Blaster::s_senders);
    // One after the other, since the first two use the same port and all three should have the
    // machine to themselves.
    const Figures plain = plainReceive(datagrams, seconds);
    const Figures input = oscInput(datagrams, seconds, target);
    const Figures each = storeAndFlushEach(datagrams, seconds, target);

    std::printf("%-34s %14s %14s %14s\n", "path", "messages/s", "commands/s", "sent/s");
    std::printf("%-34s %14.0f %14s %14.0f\n", "plain recv loop", plain.perSecond(), "-",
                double(plain.sent) / plain.seconds);
    std::printf("%-34s %14.0f %14.0f %14.0f\n", "OSC input (flush every 10 ms)", input.perSecond(),
                double(input.commands) / input.seconds, double(input.sent) / input.seconds);
    std::printf("%-34s %14.0f %14.0f %14s\n", "store + flush per message, no socket", each.perSecond(),
                double(each.commands) / each.seconds, "-");
    // 300000 messages/s against 400000 prints 0.750. A baseline that received nothing prints 0
    // instead of dividing by zero.
    std::printf("ratio OSC input / plain recv: %.3f\n", plain.perSecond() > 0 ? input.perSecond() / plain.perSecond() : 0.0);

    // The target is a local of main, so it still exists while the engine is destroyed.
    target.clear();
    Engine::destroy();
    return 0;
}
