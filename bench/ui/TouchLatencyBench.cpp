// Touch -> light latency of the real program: the program runs on the X
// server of tests/run_test.sh with a one-universe patch opened through its
// settings menu and the spark effect picked in its effect column. Each round
// waits until the rig is dark, presses on the stage with xdotool and takes
// the arrival of the first E1.31 packet, at this bench's own receiver, whose
// slots are lit; then it lifts the finger. Figures are printed beside the
// floors any press sees: the program's frame period ("Engine/Rate") and one
// pass of the rig output loop, which sleeps a fixed time per pass and is not
// paced by "Output/Rig/Rate".
// The press time is taken before xdotool starts, so the figures include the
// tool's start-up, printed beside them.
//   tests/run_test.sh --gl --netns -- <build>/bench/ui_latency_bench [--presses N]

#include "BenchNetwork.h"
#include "PatchShow.h"
#include "ProgramDriver.h"
#include "ProgramLayout.h"
#include "SacnLevels.h"
#include "sACNOutputThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int DefaultPresses = 40;
constexpr std::uint16_t Universe = 1;
constexpr int PatchWidth = 17;
constexpr int PatchHeight = 10; // 170 RGB lamps: one full universe
constexpr int Priority = 100;
constexpr int SparkEffectIndex = 2;
constexpr int StartTimeoutMs = 180000;
constexpr int DarkTimeoutMs = 20000;
constexpr int LightTimeoutMs = 10000;
// Sparks fade out over a while after the finger lifts; the rig counts as dark
// once this many packets in a row are all zero.
constexpr int DarkPackets = 5;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// The bench's own E1.31 receiver for one universe. It keeps only what the
// rounds need: how many packets in a row were dark, and the arrival of the
// first lit packet after the mark.
class Receiver
{
public:
    explicit Receiver(std::uint16_t universe)
    {
        m_fd = sacnlevels::openSocket(universe, 1);
        if (m_fd < 0)
            return;
        m_universe = universe;
        m_thread = std::thread([this] { loop(); });
    }
    ~Receiver()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    bool ok() const { return m_fd >= 0; }
    int packets() const { return m_packets; }
    bool isDark() const { return m_darkRun >= DarkPackets; }
    // From now on, the first lit packet's arrival is kept.
    void mark(Clock::time_point from)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_markTime = from;
        m_marked = true;
        m_hasLit = false;
    }
    bool firstLit(Clock::time_point& at)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        at = m_litTime;
        return m_hasLit;
    }

private:
    void loop()
    {
        std::vector<std::uint8_t> buffer(2048);
        while (!m_stop) {
            const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                continue;
            const Clock::time_point arrival = Clock::now();
            std::uint16_t universe = 0, count = 0;
            const std::uint8_t* values = nullptr;
            if (!sacnlevels::readLevels(buffer.data(), std::uint32_t(n), universe, count, values) ||
                universe != m_universe)
                continue;
            const bool isLit = std::any_of(values, values + count, [](std::uint8_t v) { return v > 0; });
            ++m_packets;
            m_darkRun = isLit ? 0 : m_darkRun + 1;
            std::lock_guard<std::mutex> guard(m_lock);
            if (isLit && m_marked && !m_hasLit && arrival > m_markTime) {
                m_litTime = arrival;
                m_hasLit = true;
            }
        }
    }

    int m_fd = -1;
    std::uint16_t m_universe = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_packets{0};
    std::atomic<int> m_darkRun{0};
    std::mutex m_lock;
    Clock::time_point m_markTime;
    Clock::time_point m_litTime;
    bool m_marked = false;
    bool m_hasLit = false;
    std::thread m_thread;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int presses = DefaultPresses;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--presses") == 0)
            presses = std::max(1, std::atoi(argv[i + 1]));
    if (!BenchNetwork::onlyLoopback() || !qEnvironmentVariableIsSet("DISPLAY") ||
        !qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH")) {
        std::fprintf(stderr, "run through tests/run_test.sh --gl --netns\n");
        return 2;
    }
    const QDir scratch(qEnvironmentVariable("LUMA_TEST_SCRATCH"));
    const QString imageFolder = QFileInfo(QStringLiteral(LUMA_PROGRAM)).absolutePath() + "/assets/images";
    ProgramLayout layout;
    layout.readImages(imageFolder);
    layout.timelineHeight = LUMA_TIMELINE_HEIGHT;
    layout.clipPanelWidth = LUMA_CLIP_PANEL_WIDTH;

    // The intro is not what is measured.
    {
        QSettings settings(QStringLiteral("QLX"), QStringLiteral("lumaTile"));
        settings.setValue(QStringLiteral("Debug/QuickStart"), 1);
    }
    const QString show = scratch.filePath(QStringLiteral("latency-show.xml"));
    if (!PatchShow::write(show, PatchWidth, PatchHeight, Priority, {Universe}, PatchWidth * PatchHeight)) {
        std::fprintf(stderr, "cannot write the show\n");
        return 1;
    }
    Receiver receiver(Universe);
    ProgramDriver driver;
    if (!receiver.ok() || !driver.start(QStringLiteral(LUMA_PROGRAM), scratch.filePath("program.log"))) {
        std::fprintf(stderr, "cannot start the receiver or the program\n");
        return 1;
    }
    if (!ProgramDriver::waitUntil([&] { return driver.refreshMain(); }, StartTimeoutMs) ||
        !driver.waitForIntroEnd(layout, StartTimeoutMs)) {
        std::fprintf(stderr, "the program's window did not come up\n");
        return 1;
    }
    const QSize window = driver.main().geometry.size();
    driver.click(driver.global(layout.effectItem(window, SparkEffectIndex).center()));
    QString why;
    if (!driver.openShowThroughMenu(layout, imageFolder, show, why)) {
        std::fprintf(stderr, "%s\n", qPrintable(why));
        return 1;
    }
    if (!ProgramDriver::waitUntil([&] { return receiver.packets() >= DarkPackets; }, LightTimeoutMs)) {
        std::fprintf(stderr, "the rig output sends nothing\n");
        return 1;
    }
    // The frame period the program runs with, as it wrote it back to its
    // settings.
    QSettings settings(QStringLiteral("QLX"), QStringLiteral("lumaTile"));
    settings.sync();
    const int framePeriod = settings.value(QStringLiteral("Engine/Rate")).toInt();

    const QRect stage = layout.stageArea(window);
    const int side = std::min(stage.width(), stage.height());
    const QPoint finger = driver.global(QPoint(stage.left() + side / 2, stage.bottom() - side / 2));
    driver.moveTo(finger);

    std::vector<double> latencies;
    std::vector<double> injections;
    int missed = 0;
    for (int round = 0; round < presses; ++round) {
        // The driver has told how the program ended; no round can light anything now.
        if (driver.hasEnded())
            return 1;
        if (!ProgramDriver::waitUntil([&] { return receiver.isDark(); }, DarkTimeoutMs, 10)) {
            std::fprintf(stderr, "round %d: the rig did not go dark\n", round);
            ++missed;
            continue;
        }
        const Clock::time_point pressed = Clock::now();
        receiver.mark(pressed);
        driver.xdo({"mousedown", "1"});
        injections.push_back(ms(Clock::now() - pressed));
        Clock::time_point firstLit;
        const bool seen =
            ProgramDriver::waitUntil([&] { return receiver.firstLit(firstLit); }, LightTimeoutMs, 5);
        driver.xdo({"mouseup", "1"});
        if (seen)
            latencies.push_back(ms(firstLit - pressed));
        else
            ++missed;
    }
    driver.stop();

    std::printf("touch -> light, real program, one universe of %d RGB lamps, spark effect\n",
                PatchWidth * PatchHeight);
    std::printf("  presses measured        %zu (missed %d)\n", latencies.size(), missed);
    std::printf("  latency p50             %8.1f ms\n", percentile(latencies, 0.5));
    std::printf("  latency p99             %8.1f ms\n", percentile(latencies, 0.99));
    std::printf("  latency min / max       %8.1f / %.1f ms\n", percentile(latencies, 0.0),
                percentile(latencies, 1.0));
    std::printf("  xdotool press, p50      %8.1f ms (included above)\n", percentile(injections, 0.5));
    std::printf("  frame period (floor)    %8d ms  \"Engine/Rate\"\n", framePeriod);
    std::printf("  output pass (floor)     %8d ms  the rig output loop's sleep per pass\n",
                sACNOutputThread::kPassSleepMs);
    return latencies.empty() ? 1 : 0;
}
