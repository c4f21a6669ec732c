// Figures for the timeline: milliseconds per rebuild of its items for a
// large show beside a rebuild of an empty one, and per paint of the
// scrolled timeline at full-HD width.
#include "BenchNetwork.h"
#include "Clip.h"
#include "ClipManager.h"
#include "ClipTouchEvent.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "ImagePaths.h"
#include "TimelineScrollPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// With 40 segments on each of 50 tracks, the large show holds 2000 segments.
constexpr int TrackCount = 50;
constexpr int SegmentsPerTrack = 40;
constexpr std::uint32_t ClipMs = 2000;
// Must stay above ClipMs so neighbours on a track don't touch: 2500 - 2000 leaves a 500 ms gap,
// and the 40th segment runs from 97500 to 99500 ms.
constexpr std::uint32_t SegmentPitchMs = 2500;
constexpr int Width = 1920;
constexpr int Height = 222;

// Mean wall-clock time of one call, taken over the whole loop so that timer overhead is spread
// across the calls. count must be at least 1, since it is the divisor; argument() ensures that for
// values from the command line.
double msPer(int count, const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1e6 / count;
}

// The returned path is usable only while dir exists, because QTemporaryDir removes its folder when
// destroyed.
QString writeIcon(const QTemporaryDir& dir, const QString& name, const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// A clip with a finger moving up and down and the Intensity slider, so the
// thumbnails have something to draw.
std::uint32_t addClip(ClipManager& clips, std::uint32_t color)
{
    Clip* clip = new Clip;
    // Gives 20 events, at 0, 100 and so on up to 1900 ms, all inside the clip's duration.
    for (std::uint32_t t = 0; t < ClipMs; t += 100) {
        GlimUtils::sTouch touch;
        touch.state = t == 0 ? GlimUtils::sTouch::Pressed : GlimUtils::sTouch::Moved;
        // Repeats every four events as -0.5, -0.25, 0, 0.25, then jumps back to -0.5.
        touch.y = (t % 400) / 400.0f - 0.5f;
        clip->addEvent(new ClipTouchEvent(t, touch));
    }
    clip->setDuration(ClipMs);
    clip->setColor(color);
    return clips.addClip(clip);
}

// The first match wins. The loop stops one short of argc, so a name without a value after it
// yields the fallback. Text that atoi reads as 0, and negative numbers, become 1.
int argument(int argc, char** argv, const char* name, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

} // namespace

int main(int argc, char** argv)
{
    if (!BenchNetwork::onlyLoopback()) {
        std::fprintf(stderr, "run inside a private network namespace: tests/run_test.sh --netns -- %s\n", argv[0]);
        return 2;
    }
    // Has to precede QApplication, which picks its platform plug-in on construction. A platform
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rebuilds = argument(argc, argv, "--rebuilds", 50);
    const int paints = argument(argc, argv, "--paints", 200);

    // Wipes the current user's stored settings under this name, before the engine is created.
    QSettings("QLX", "lumaTile").clear();
    Engine::create();
    Engine* engine = Engine::instance();
    engine->commandProcessor()->process(CommandMessage::createSetTimelineScale(0.5f));

    QTemporaryDir dir;
    sImagePathSeven icons;
    icons.path1 = writeIcon(dir, "IconTrack.png", QSize(40, 40), Qt::green);
    icons.path2 = writeIcon(dir, "IconRepeatTrack.png", QSize(40, 40), Qt::magenta);
    icons.path3 = writeIcon(dir, "IconTimelineRepeat.png", QSize(16, 8), Qt::yellow);
    icons.path4 = writeIcon(dir, "IconRepeatAll.png", QSize(20, 20), Qt::cyan);
    icons.path5 = writeIcon(dir, "IconAddTrack.png", QSize(40, 40), Qt::red);
    icons.path6 = writeIcon(dir, "IconSegment.png", QSize(30, 30), Qt::blue);
    icons.path7 = writeIcon(dir, "IconResize.png", QSize(16, 48), Qt::white);

    {
        // The inner block destroys the panel before Engine::destroy() runs, while the icon folder
        // still exists.
        TimelineScrollPanel panel(icons, nullptr);
        panel.resize(Width, Height);
        panel.show();
        const double empty = msPer(rebuilds, [&] { panel.rebuild(); });

        ClipManager& clips = engine->effectManager()->clipManager();
        std::vector<std::uint32_t> clipIds;
        // Clip 0 gets 0xff203040. For clip 7 the product 0x01018200 carries into the top byte,
        // where the OR keeps alpha at 0xff.
        for (int i = 0; i < 8; ++i)
            clipIds.push_back(addClip(clips, 0xff000000u | (0x203040u * std::uint32_t(i + 1))));
        for (int t = 0; t < TrackCount; ++t) {
            std::vector<CommandMessage::sSegmentEntry> entries;
            for (int s = 0; s < SegmentsPerTrack; ++s) {
                CommandMessage::sSegmentEntry e;
                // Shifts the clip order by one per track: track 0 starts with clip 0, track 1 with
                // clip 1, and track 8 with clip 0 again.
                e.id = clipIds[std::size_t((t + s) % int(clipIds.size()))];
                e.start = std::uint32_t(s) * SegmentPitchMs;
                e.duration = ClipMs;
                entries.push_back(e);
            }
            CommandMessage::sSegmentList list;
            list.track = std::uint32_t(-1);
            // The list borrows the vector's storage, so it is filled in after the last push_back,
            // which could have moved the entries.
            list.entries = entries.data();
            list.count = std::uint32_t(entries.size());
            engine->commandProcessor()->process(CommandMessage::createAddClipSegments(list));
        }
        engine->notificationManager()->flush();
        // The first rebuild makes every item and renders the thumbnails;
        // later ones reuse them, as rebuilds during editing do.
        const double first = msPer(1, [&] { panel.rebuild(); });
        const double full = msPer(rebuilds, [&] { panel.rebuild(); });

        // Scrolled into the middle of the show, rows cut at the top.
        panel.setOffset(QVector2D(-6000.0f, -500.0f));
        QImage target(Width, Height, QImage::Format_ARGB32_Premultiplied);
        // Clearing is part of the timed work. It also leaves only the last paint in target for the
        // coverage count, and without DrawWindowBackground, pixels no one paints keep alpha 0.
        const double paint = msPer(paints, [&] {
            target.fill(Qt::transparent);
            panel.render(&target, QPoint(), QRegion(), QWidget::DrawChildren);
        });

        // How much of the picture the last paint covered, so an empty paint
        // cannot pass for a fast one.
        int covered = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                covered += qAlpha(target.pixel(x, y)) != 0;

        std::printf("timeline rebuild, %d tracks x %d segments: %.3f ms (empty timeline: %.4f ms, %d rebuilds; "
                    "first rebuild, items made: %.3f ms)\n",
                    TrackCount, SegmentsPerTrack, full, empty, rebuilds, first);
        std::printf("timeline paint, %d x %d px, scrolled: %.3f ms per paint (%d paints, %.0f%% of the pixels painted)\n",
                    Width, Height, paint, paints, 100.0 * covered / (Width * Height));
    }
    Engine::destroy();
    return 0;
}
