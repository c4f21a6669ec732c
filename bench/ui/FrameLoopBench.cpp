// The whole program's frame loop with a large rig: the main window with all
// its panels (started as "Debug/QuickStart" starts it), the spark-free dust
// effect that keeps every frame different, and a show whose patch covers
// 256 x 170 RGB pixels (256 universes) or 256 x 340 (512 universes), beside
// the empty stage of the same window. It prints the frames per second the
// stage reaches, and per universe the packets per second and the packets
// whose slots changed, counted by this bench's own E1.31 receiver.
// Each case runs in a process of its own (the engine is one per process).
//   tests/run_test.sh --gl --netns -- <build>/bench/ui_frame_bench [--seconds S]

#include "BenchNetwork.h"
#include "CID.h"
#include "CommandMessage.h"
#include "E131Packet.h"
#include "Engine.h"
#include "GlimApplication.h"
#include "MainWindow.h"
#include "PatchShow.h"
#include "TouchPad.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

constexpr int DefaultSeconds = 5;
constexpr int WarmUpMs = 3000;
constexpr int LampsPerUniverse = 170;
constexpr int PatchWidth = 256;
constexpr int Priority = 100;
// Plug-ins load in folder-name order; the second lets dust rise on its own.
constexpr int DustEffectIndex = 1;
constexpr int MaxMemberships = 2048;

struct sCase
{
    const char* name;
    int universes; // 0: the empty stage
};
const sCase Cases[] = {{"empty", 0}, {"256", 256}, {"512", 512}};

// Counts packets and slot changes per universe on one socket that joins
// every group of the patch.
class CountingReceiver
{
public:
    explicit CountingReceiver(int universes) : m_counts(size_t(universes) + 1), m_changes(size_t(universes) + 1),
                                               m_last(size_t(universes) + 1)
    {
        for (size_t u = 0; u < m_counts.size(); ++u) {
            m_counts[u] = 0;
            m_changes[u] = 0;
        }
        if (universes == 0)
            return;
        m_fd = socket(AF_INET, SOCK_DGRAM, 0);
        if (m_fd < 0)
            return;
        int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        int buffer = 8 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
        timeval tick{0, 20000};
        setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(E131::kPort);
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        bool fine = bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        for (int u = 1; u <= universes && fine; ++u) {
            ip_mreq mreq{};
            mreq.imr_multiaddr = BenchNetwork::sacnGroup(std::uint16_t(u), E131::kPort).sin_addr;
            inet_pton(AF_INET, "127.0.0.1", &mreq.imr_interface);
            fine = setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0;
        }
        if (!fine) {
            close(m_fd);
            m_fd = -1;
            return;
        }
        m_thread = std::thread([this] { loop(); });
    }
    ~CountingReceiver()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    bool ok(int universes) const { return universes == 0 || m_fd >= 0; }
    void reset() { m_resetRequested = true; }
    // Totals over every universe since the last reset.
    void totals(long& packets, long& changes, long& quietest) const
    {
        packets = changes = 0;
        quietest = -1;
        for (size_t u = 1; u < m_counts.size(); ++u) {
            packets += m_counts[u];
            changes += m_changes[u];
            if (quietest < 0 || m_counts[u] < quietest)
                quietest = m_counts[u];
        }
    }

private:
    void loop()
    {
        std::vector<std::uint8_t> buffer(2048);
        while (!m_stop) {
            if (m_resetRequested.exchange(false)) {
                std::fill(m_counts.begin(), m_counts.end(), 0);
                std::fill(m_changes.begin(), m_changes.end(), 0);
            }
            const ssize_t n = recv(m_fd, buffer.data(), buffer.size(), 0);
            if (n <= 0)
                continue;
            CID cid;
            char name[E131::kSourceNameSize + 1] = {};
            std::uint8_t priority = 0, startCode = 0, sequence = 0, options = 0;
            std::uint16_t reserved = 0, universe = 0, count = 0;
            const std::uint8_t* values = nullptr;
            if (!readDataPacket(buffer.data(), std::uint32_t(n), cid, name, priority, startCode, reserved, sequence,
                                options, universe, count, values) ||
                startCode != 0 || universe == 0 || universe >= m_counts.size())
                continue;
            ++m_counts[universe];
            std::vector<std::uint8_t>& last = m_last[universe];
            if (last.size() != count || !std::equal(last.begin(), last.end(), values)) {
                ++m_changes[universe];
                last.assign(values, values + count);
            }
        }
    }

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_resetRequested{false};
    // Written by the receiving thread only; read after the measurement.
    std::vector<std::atomic<long>> m_counts;
    std::vector<std::atomic<long>> m_changes;
    std::vector<std::vector<std::uint8_t>> m_last;
    std::thread m_thread;
};

// Counts the stage's paint events: one per frame of the loop.
class FrameCounter : public QObject
{
public:
    std::atomic<long> frames{0};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++frames;
        return QObject::eventFilter(watched, event);
    }
};

int runCase(int argc, char** argv, const sCase& c, int seconds)
{
    QSettings(QStringLiteral("QLX"), QStringLiteral("lumaTile")).setValue(QStringLiteral("Debug/QuickStart"), 1);
    GlimApplication app(argc, argv);
    CountingReceiver receiver(c.universes);
    if (!receiver.ok(c.universes)) {
        std::fprintf(stderr, "the receiver cannot join %d groups\n", c.universes);
        return 1;
    }
    MainWindow* window = new MainWindow();
    window->show();
    Engine* engine = Engine::instance();
    engine->commandProcessor()->process(CommandMessage::createSetEffectIndex(DustEffectIndex));
    if (c.universes > 0) {
        const QString show = QDir(qEnvironmentVariable("LUMA_TEST_SCRATCH", QDir::tempPath()))
                                 .filePath(QStringLiteral("frame-bench-%1.xml").arg(c.universes));
        std::vector<std::uint16_t> universes;
        for (int u = 1; u <= c.universes; ++u)
            universes.push_back(std::uint16_t(u));
        const int height = c.universes * LampsPerUniverse / PatchWidth;
        // The show holds only the patch: the other parts report themselves missing.
        if (PatchShow::write(show, PatchWidth, height, Priority, universes, LampsPerUniverse))
            engine->openShow(show);
        if (!engine->sacnOutput()->patch()) {
            std::fprintf(stderr, "the show with %d universes did not open\n", c.universes);
            return 1;
        }
    }
    TouchPad* stage = window->findChild<TouchPad*>();
    FrameCounter counter;
    if (stage)
        stage->installEventFilter(&counter);

    QElapsedTimer clock;
    double measuredMs = 0.0;
    long frames = 0;
    QTimer::singleShot(WarmUpMs, [&] {
        counter.frames = 0;
        receiver.reset();
        clock.start();
        QTimer::singleShot(seconds * 1000, [&] {
            frames = counter.frames;
            measuredMs = double(clock.nsecsElapsed()) / 1e6;
            QCoreApplication::quit();
        });
    });
    app.exec();
    long packets = 0, changes = 0, quietest = 0;
    receiver.totals(packets, changes, quietest);
    const double s = measuredMs / 1000.0;
    const int n = std::max(1, c.universes);
    std::printf("RESULT %s %d %.1f %.1f %.1f %.1f %d %d\n", c.name, c.universes, double(frames) / s,
                c.universes ? double(packets) / n / s : 0.0, c.universes ? double(changes) / n / s : 0.0,
                c.universes ? double(quietest) / s : 0.0, stage ? stage->width() : 0, stage ? stage->height() : 0);
    std::fflush(stdout);
    delete window;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    int seconds = DefaultSeconds;
    const char* only = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--case") == 0)
            only = argv[i + 1];
    }
    if (!BenchNetwork::onlyLoopback() || !qEnvironmentVariableIsSet("DISPLAY")) {
        std::fprintf(stderr, "run through tests/run_test.sh --gl --netns\n");
        return 2;
    }
    // One receiving socket joins every group of the largest patch; the
    // namespace's own limit allows 20. The namespace is private (checked above).
    QFile limit(QStringLiteral("/proc/sys/net/ipv4/igmp_max_memberships"));
    if (limit.open(QIODevice::WriteOnly))
        limit.write(QByteArray::number(MaxMemberships));
    limit.close();

    if (only) {
        for (const sCase& c : Cases)
            if (std::strcmp(c.name, only) == 0)
                return runCase(argc, argv, c, seconds);
        return 2;
    }

    std::printf("whole program frame loop, dust effect, window as QuickStart leaves it, %d s per case\n", seconds);
    std::printf("%-8s %9s %8s %14s %14s %14s %11s\n", "case", "universes", "fps", "pkt/s/univ", "changed/s/univ",
                "quietest univ", "stage");
    for (const sCase& c : Cases) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]),
                    {QStringLiteral("--case"), QString::fromLatin1(c.name), QStringLiteral("--seconds"),
                     QString::number(seconds)});
        child.waitForFinished(-1);
        const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
        QString line;
        for (const QString& l : out.split('\n'))
            if (l.startsWith(QLatin1String("RESULT ")))
                line = l;
        const QStringList f = line.split(' ');
        if (f.size() < 9) {
            std::printf("%-8s failed (exit %d)\n", c.name, child.exitCode());
            continue;
        }
        std::printf("%-8s %9s %8s %14s %14s %14s %5sx%s\n", c.name, qPrintable(f[2]), qPrintable(f[3]),
                    qPrintable(f[4]), qPrintable(f[5]), qPrintable(f[6]), qPrintable(f[7]), qPrintable(f[8]));
    }
    return 0;
}
