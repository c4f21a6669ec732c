// Opens generated shows through the engine, as the program opens a file,
// and prints for each the time the opening took and the memory it left at
// its peak, in shapes that grow one dimension at a time: one track of more
// and more clip segments, one track of more and more live segments, more
// and more tracks of six live segments (one of each effect). Each group
// prints its ratios to its smallest size, measured in the same run, so how
// the load grows with the file shows at a glance.
//
// Every show is opened in a child process of its own, so that each peak is
// that show's alone. The six effects are loaded from the program's plug-in
// folder. No rig output or OSC input is configured: nothing opens a socket.
//
//   <build>/bench/show_load_bench [--quick] [--events N]
//   --quick    leaves out the largest size of each group
//   --events   events of the clip the clip segments play (default 2000)
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "EffectManager.h"
#include "Engine.h"
#include "OffscreenStage.h"

namespace {

const int DefaultClipEvents = 2000;
const int EffectCount = 6;
const char* const Effects[EffectCount] = {"Aquavat", "Daziva", "Faeglint", "Pulzo", "Dedod", "Ashlift"};
const uint32_t SegmentMs = 1000;

enum EnumShape { ClipSegments, LiveSegments, TracksOfSix };

struct sCase
{
    EnumShape shape;
    const char* group;
    int size;
};

struct sResult
{
    bool opened = false;
    double milliseconds = 0.0;
    long peakKb = 0;
    long growthKb = 0;
    long fileBytes = 0;
    int instances = 0;
};

QByteArray pluginName(int effect)
{
    return QByteArray(Effects[effect % EffectCount]) + "/" + Effects[effect % EffectCount] + ".so";
}

QByteArray liveSegment(int effect, uint32_t offset)
{
    return "<Segment Mode=\"Live\" Plugin=\"" + pluginName(effect) + "\" Offset=\"" + QByteArray::number(offset) +
           "\" Duration=\"" + QByteArray::number(SegmentMs) + "\"/>\n";
}

// A clip of `events` events: an effect event at its start and in its middle,
// slider moves between.
QByteArray clipOf(int events, uint32_t duration)
{
    QByteArray xml = "<Clips><Clip Id=\"0\" Duration=\"" + QByteArray::number(duration) +
                     "\" Color=\"ffff0000\"><Events>\n";
    for (int i = 0; i < events; ++i) {
        const uint32_t at = uint32_t(uint64_t(duration) * uint64_t(i) / uint64_t(events));
        const QByteArray stamp = "Timestamp=\"" + QByteArray::number(at) + "\"";
        if (i == 0 || i == events / 2) {
            xml += "<PluginEvent Plugin=\"" + pluginName(i == 0 ? 0 : 1) + "\" " + stamp + ">\n";
            for (const char* slider : {"Intensity", "Rate", "Size", "Friction"})
                xml += "<SliderEvent Mode=\"" + QByteArray(slider) + "\" Percent=\"0.5000\" " + stamp + "/>\n";
            xml += "<StartColorEvent Color=\"ff0ac81e\" " + stamp + "/>\n<EndColorEvent Color=\"0\" " + stamp +
                   "/>\n</PluginEvent>\n";
        } else
            xml += "<SliderEvent Mode=\"Rate\" Percent=\"0.5000\" Timestamp=\"" + QByteArray::number(at) + "\"/>\n";
    }
    return xml + "</Events></Clip></Clips>\n";
}

// Every part a saved show has besides its clips and tracks; no port is
// configured, so opening the show starts no input or output.
const char* const OtherParts =
    "<FX><Blur Percent=\"0.0000\"/><Contrast Percent=\"0.0000\"/><Brightness Percent=\"0.0000\"/>\n"
    "<Transform Rotate=\"0.0000\" TranslateX=\"0.0000\" TranslateY=\"0.0000\" ScaleX=\"1.0000\" ScaleY=\"1.0000\"/></FX>\n"
    "<Interface><Timeline Scale=\"0.0000\"/><OffscreenTexture Height=\"0\" Width=\"0\"/></Interface>\n"
    "<Stage><Intensity Percent=\"0.2000\"/><Rate Percent=\"0.4000\"/><Size Percent=\"0.6000\"/>\n"
    "<Friction Percent=\"0.8000\"/><Gradient End=\"80010203\" Start=\"ff0ac81e\"/></Stage>\n"
    "<RigInput Port=\"0\" Universe=\"0\" Layers=\"0\"/><RigOutput/><OSCInput Port=\"0\"/>\n";

QByteArray showOf(const sCase& c, int clipEvents)
{
    QByteArray xml = QByteArray("<lumaTile Version=\"1.0.0.0\">\n") + OtherParts;
    switch (c.shape) {
    case ClipSegments:
        xml += clipOf(clipEvents, SegmentMs);
        xml += "<Tracks Repeat=\"0\"><Track Repeat=\"0\"><Segments>\n";
        for (int i = 0; i < c.size; ++i)
            xml += "<Segment Mode=\"Clip\" ClipId=\"0\" Offset=\"" + QByteArray::number(uint32_t(i) * SegmentMs) +
                   "\" Duration=\"" + QByteArray::number(SegmentMs) + "\"/>\n";
        xml += "</Segments></Track></Tracks>\n";
        break;
    case LiveSegments:
        xml += "<Tracks Repeat=\"0\"><Track Repeat=\"0\"><Segments>\n";
        for (int i = 0; i < c.size; ++i)
            xml += liveSegment(i, uint32_t(i) * SegmentMs);
        xml += "</Segments></Track></Tracks>\n";
        break;
    case TracksOfSix:
        xml += "<Tracks Repeat=\"0\">\n";
        for (int t = 0; t < c.size; ++t) {
            xml += "<Track Repeat=\"0\"><Segments>\n";
            for (int i = 0; i < EffectCount; ++i)
                xml += liveSegment(i, uint32_t(i) * SegmentMs);
            xml += "</Segments></Track>\n";
        }
        xml += "</Tracks>\n";
        break;
    }
    return xml + "</lumaTile>\n";
}

long statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ":";
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Runs in the child: the engine as the program starts it (without settings,
// so without sockets), the six effects, then the opening of the file.
sResult openInChild(int argc, char** argv, const QString& path)
{
    sResult result;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    OffscreenStage stage;
    Engine::create();
    Engine* engine = Engine::instance();
    engine->effectManager()->setTouchPadClient(&stage);
    engine->loadPlugins(QDir(QStringLiteral(LUMA_BENCH_PLUGIN_DIR)));
    result.fileBytes = QFile(path).size();

    const long before = statusKb("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    result.opened = engine->openShow(path);
    const auto end = std::chrono::steady_clock::now();
    result.milliseconds = std::chrono::duration<double, std::milli>(end - start).count();
    result.peakKb = statusKb("VmHWM");
    result.growthKb = result.peakKb - before;
    for (const auto& entry : engine->effectManager()->trackManager().tracks())
        result.instances += int(entry.second->instances().size());
    Engine::destroy();
    return result;
}

bool runCase(int argc, char** argv, const QString& path, sResult& result)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    // What is still buffered would otherwise be printed twice.
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        close(channel[0]);
        const sResult measured = openInChild(argc, argv, path);
        const ssize_t written = write(channel[1], &measured, sizeof measured);
        _exit(written == ssize_t(sizeof measured) ? 0 : 1);
    }
    close(channel[1]);
    const ssize_t got = read(channel[0], &result, sizeof result);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFSIGNALED(status))
            std::printf("  (the child ended on signal %d)\n", WTERMSIG(status));
        return false;
    }
    return got == ssize_t(sizeof result);
}

} // namespace

int main(int argc, char** argv)
{
    bool quick = false;
    int clipEvents = DefaultClipEvents;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            quick = true;
        } else if (std::strcmp(argv[i], "--events") == 0 && i + 1 < argc) {
            clipEvents = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: show_load_bench [--quick] [--events N]\n");
            return 2;
        }
    }
    if (clipEvents < 2) {
        std::fprintf(stderr, "a clip needs at least 2 events\n");
        return 2;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;

    const std::vector<std::vector<sCase>> groups = {
        {{ClipSegments, "clip segments on one track", 250},
         {ClipSegments, "clip segments on one track", 1000},
         {ClipSegments, "clip segments on one track", 4000}},
        {{LiveSegments, "live segments on one track", 10000}, {LiveSegments, "live segments on one track", 40000}},
        {{TracksOfSix, "tracks of six live segments", 100},
         {TracksOfSix, "tracks of six live segments", 400},
         {TracksOfSix, "tracks of six live segments", 3200}},
    };
    std::printf("opening generated shows (clip segments play a clip of %d events)\n", clipEvents);
    std::printf("%-30s %7s %9s %10s %9s %9s %9s  %s\n", "shape", "size", "file KB", "open ms", "peak MB",
                "growth MB", "instances", "ratio to the smallest: size / time / growth");
    int failures = 0;
    for (const std::vector<sCase>& group : groups) {
        const size_t count = quick ? group.size() - 1 : group.size();
        sResult first;
        for (size_t i = 0; i < count; ++i) {
            const sCase& c = group[i];
            const QString path = QDir(scratch.path()).absoluteFilePath(QStringLiteral("show.xml"));
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(showOf(c, clipEvents)) < 0)
                return 1;
            file.close();
            sResult r;
            if (!runCase(argc, argv, path, r)) {
                std::printf("%-30s %7d  failed\n", c.group, c.size);
                ++failures;
                continue;
            }
            if (i == 0)
                first = r;
            std::printf("%-30s %7d %9ld %10.1f %9.1f %9.1f %9d", c.group, c.size, r.fileBytes / 1024,
                        r.milliseconds, r.peakKb / 1024.0, r.growthKb / 1024.0, r.instances);
            if (i > 0 && first.milliseconds > 0.0)
                std::printf("  x%.0f / x%.1f / x%.1f", double(c.size) / group[0].size,
                            r.milliseconds / first.milliseconds,
                            first.growthKb > 0 ? double(r.growthKb) / first.growthKb : 0.0);
            std::printf("%s\n", r.opened ? "" : "  (open returned false)");
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
