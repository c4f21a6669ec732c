// Saves and opens a large show with the engine's own show code (the effect
// manager's clips and tracks through ShowFile) and prints the times and the
// file size beside a bare QDomDocument parse and serialise of the same file,
// as ratios measured in the same run, and the memory the save needs on top of
// the show it saves (the peak resident size while saving, less the resident
// size before it) beside the peak of the whole run.
//
// The effect manager is used on its own, without the engine, so no rig
// output or OSC input is started; plug-ins are named through a small client.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "Clip.h"
#include "ClipColorEvent.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "EffectManager.h"
#include "Segment.h"
#include "ShowFile.h"
#include "VersionNumber.h"

namespace {

struct sOptions
{
    int clips = 200;
    int events = 10000;
    int tracks = 50;
    int segments = 40;
    int runs = 3;
};

// Eight installed plug-ins, named as the plug-in host names them.
class NamedPlugins : public ShowFile::Client
{
public:
    NamedPlugins()
    {
        for (const char* name : {"Aquavat", "Daziva", "Faeglint", "Pulzo", "Dedod", "Ashlift", "Extra1", "Extra2"})
            m_names << QStringLiteral("%1/%1.so").arg(QString::fromLatin1(name));
    }
    bool pluginName(int index, QString& name) override
    {
        if (index < 0 || index >= m_names.size())
            return false;
        name = m_names.at(index);
        return true;
    }
    bool pluginIndex(const QString& name, int& index) override
    {
        index = m_names.indexOf(name);
        return index >= 0;
    }
    int count() const { return m_names.size(); }

private:
    QStringList m_names;
};

// Resident sizes from the kernel's own accounting, in KiB; 0 when unreadable.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Starts a new peak: the kernel's high-water mark drops to the current size.
bool resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

long wholeRunPeakKiB()
{
    rusage usage{};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0;
}

double mebibytes(long kib)
{
    return double(kib) / 1024.0;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// The best of several runs: the least disturbed by other work on the machine.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 0.0;
    for (int i = 0; i < runs; ++i) {
        const double ms = millisecondsOf(work);
        best = i == 0 ? ms : std::min(best, ms);
    }
    return best;
}

// A clip as a performance gives one: an effect, then touches, slider moves
// and colour changes a few milliseconds apart.
Clip* makeClip(int events, int plugin)
{
    Clip* clip = new Clip;
    const float sliders[4] = {0.5f, 0.25f, 0.75f, 1.0f};
    clip->addEvent(new ClipPluginEvent(0, plugin, sliders, GlimUtils::sARGB(255, 1, 2, 3),
                                       GlimUtils::sARGB(255, 4, 5, 6)));
    uint32_t time = 0;
    for (int i = 1; i < events; ++i) {
        time += 1 + static_cast<uint32_t>(i % 7);
        const float x = float((i * 37) % 2000 - 1000) / 1000.0f;
        const float y = float((i * 91) % 2000 - 1000) / 1000.0f;
        switch (i % 10) {
        case 0:
            clip->addEvent(new ClipSliderEvent(time, i % 4, float(i % 100) / 100.0f));
            break;
        case 5:
            clip->addEvent(new ClipColorEvent(i % 20 == 5 ? ClipEvent::StartColor : ClipEvent::EndColor, time,
                                              GlimUtils::sARGB(255, uint8_t(i), uint8_t(i >> 8), 7)));
            break;
        default: {
            const uint8_t state = i % 10 == 1 ? GlimUtils::sTouch::Pressed
                                              : (i % 10 == 9 ? GlimUtils::sTouch::Released : GlimUtils::sTouch::Moved);
            clip->addEvent(new ClipTouchEvent(time, GlimUtils::sTouch(uint8_t(i % 3), state, x, y)));
            break;
        }
        }
    }
    clip->setDuration(time + 1);
    clip->setColor(0xff000000u | uint32_t(plugin * 0x101010));
    clip->normalize();
    return clip;
}

void buildShow(EffectManager& manager, const sOptions& options, int plugins)
{
    std::vector<uint32_t> clipIds;
    for (int i = 0; i < options.clips; ++i)
        clipIds.push_back(manager.clipManager().addClip(makeClip(options.events, i % plugins)));
    TrackManager& tracks = manager.trackManager();
    for (int t = 0; t < options.tracks; ++t) {
        const int32_t track = tracks.newTrack();
        for (int s = 0; s < options.segments; ++s) {
            const bool clip = !clipIds.empty() && s % 2 == 0;
            Segment* segment = new Segment(clip ? Segment::Clip : Segment::Live);
            segment->setSource(clip ? clipIds[size_t(t * options.segments + s) % clipIds.size()]
                                    : uint32_t((t + s) % plugins));
            segment->setOffset(uint32_t(s) * 5000u);
            segment->setDuration(4000u);
            if (tracks.addSegment(uint32_t(track), segment) < 0)
                delete segment;
        }
    }
}

bool parseOptions(int argc, char** argv, sOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        int* target = nullptr;
        if (!std::strcmp(argv[i], "--clips"))
            target = &options.clips;
        else if (!std::strcmp(argv[i], "--events"))
            target = &options.events;
        else if (!std::strcmp(argv[i], "--tracks"))
            target = &options.tracks;
        else if (!std::strcmp(argv[i], "--segments"))
            target = &options.segments;
        else if (!std::strcmp(argv[i], "--runs"))
            target = &options.runs;
        if (!target || i + 1 >= argc)
            return false;
        *target = std::max(1, std::atoi(argv[++i]));
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    sOptions options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: show_bench [--clips N] [--events N] [--tracks N] [--segments N] [--runs N]\n");
        return 2;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 1;
    const QString path = QDir(scratch.path()).absoluteFilePath(QStringLiteral("bench.xml"));
    const QString bare = QDir(scratch.path()).absoluteFilePath(QStringLiteral("bare.xml"));

    NamedPlugins plugins;
    EffectManager manager;
    manager.initialize();
    const double buildMs = millisecondsOf([&] { buildShow(manager, options, plugins.count()); });

    // The first save alone, for the memory it needs above the built show.
    const long beforeSaveKiB = statusKiB("VmRSS");
    const bool peakReset = resetPeak();
    {
        ShowFile file(&plugins);
        file.begin(VersionNumber(1, 0, 0, 0));
        QDomElement root = file.root();
        manager.save(&file, root);
        file.write(path);
    }
    const long savePeakKiB = statusKiB("VmHWM");

    bool saved = true;
    double documentMs = 0.0;
    double writeMs = 0.0;
    const double saveMs = bestOf(options.runs, [&] {
        ShowFile file(&plugins);
        const double built = millisecondsOf([&] {
            saved = file.begin(VersionNumber(1, 0, 0, 0));
            QDomElement root = file.root();
            saved = manager.save(&file, root) && saved;
        });
        const double written = millisecondsOf([&] { saved = file.write(path) && saved; });
        if (documentMs == 0.0 || built + written < documentMs + writeMs) {
            documentMs = built;
            writeMs = written;
        }
    });
    const qint64 bytes = QFileInfo(path).size();

    bool loaded = true;
    const double loadMs = bestOf(options.runs, [&] {
        ShowFile file(&plugins);
        file.reset();
        loaded = file.read(path);
        loaded = manager.load(&file, file.root()) && loaded;
    });
    const size_t clipsLoaded = manager.clipManager().registry().size();
    const size_t segmentsLoaded = manager.trackManager().segments().size();

    // The same file through QDomDocument alone: parse, and serialise the
    // parsed document the way a show is written.
    const double parseMs = bestOf(options.runs, [&] {
        QFile file(path);
        QDomDocument document;
        if (file.open(QIODevice::ReadOnly))
            document.setContent(&file, false);
    });
    QDomDocument parsed;
    {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            parsed.setContent(&file, false);
    }
    const double serialiseMs = bestOf(options.runs, [&] {
        QFile file(bare);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        QTextStream stream(&file);
        stream.setCodec("UTF-8");
        parsed.save(stream, ShowFile::Indent);
        stream.flush();
    });
    const bool sameBytes = QFileInfo(bare).size() == bytes;

    std::printf("show bench: %d clips x %d events, %d tracks x %d segments, best of %d runs\n", options.clips,
                options.events, options.tracks, options.segments, options.runs);
    std::printf("  build in memory         %10.1f ms\n", buildMs);
    std::printf("  file size               %10.1f MiB (%lld bytes)\n", double(bytes) / (1024.0 * 1024.0),
                static_cast<long long>(bytes));
    std::printf("  save  (show code)       %10.1f ms   %s\n", saveMs, saved ? "ok" : "FAILED");
    std::printf("    of which document     %10.1f ms\n", documentMs);
    std::printf("    of which write        %10.1f ms\n", writeMs);
    if (peakReset)
        std::printf("  save peak memory        %10.1f MiB above the %.1f MiB of the built show\n",
                    mebibytes(savePeakKiB - beforeSaveKiB), mebibytes(beforeSaveKiB));
    else
        std::printf("  save peak memory        (unavailable: /proc/self/clear_refs cannot be written)\n");
    std::printf("  load  (show code)       %10.1f ms   %s, %zu clips, %zu segments\n", loadMs,
                loaded ? "ok" : "FAILED", clipsLoaded, segmentsLoaded);
    std::printf("  bare QDom serialise     %10.1f ms   %s\n", serialiseMs, sameBytes ? "same size" : "size differs");
    std::printf("  bare QDom parse         %10.1f ms\n", parseMs);
    std::printf("  peak memory, whole run  %10.1f MiB\n", mebibytes(wholeRunPeakKiB()));
    std::printf("  save / bare serialise   %10.2f x\n", serialiseMs > 0 ? saveMs / serialiseMs : 0.0);
    std::printf("  write / bare serialise  %10.2f x\n", serialiseMs > 0 ? writeMs / serialiseMs : 0.0);
    std::printf("  load / bare parse       %10.2f x\n", parseMs > 0 ? loadMs / parseMs : 0.0);
    return saved && loaded ? 0 : 1;
}
