// Median milliseconds per stage frame on software GL, against the empty
// stage of the same off-screen size measured in the same run.
#include "CommandMessage.h"
#include "EffectPlugin.h"
#include "Engine.h"
#include "FrameSink.h"
#include "TouchPad.h"
#include "TouchPadClient.h"
#include "TouchPadImagePaths.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGLFormat>
#include <QWidget>
#include <QWindow>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kWarmUpFrames = 20;
constexpr int kCaseWarmUpFrames = 5;
constexpr int kRounds = 6;
// 120 frames split over 6 rounds give 20 timed frames per case and round. A count that does not
// divide is rounded down: 100 gives 16 per round, so 96 samples.
constexpr int kDefaultFrames = 120;
constexpr int kPatchSide = 64;
constexpr int kSizes[] = {256, 512, 1024};

// A patch to read back, and a rig that takes the frame and drops it.
class BenchSink : public FrameSink
{
public:
    // A side of 0 answers false, which is the state outside the read-back case. That case raises
    // the side to 64 in its set-up and puts it back in its tear-down.
    bool patchSize(int& width, int& height) const override
    {
        width = height = side;
        return side > 0;
    }
    void lampPixelOffsets(std::vector<int>& offsets) const override { offsets.clear(); }
    // Reads a single byte from the middle of the frame, so the sink adds next to nothing to the
    // measured time. An empty frame adds 0 without touching the pointer.
    void pushFrame(const unsigned char* rgb, std::size_t size) override { checksum += size ? rgb[size / 2] : 0; }

    int side = 0;
    unsigned long checksum = 0;
};

class Host : public TouchPadClient
{
public:
    void viewport(int& w, int& h, float& x, float& y) override { stage->renderGeometry(w, h, x, y); }
    void overlayViewport(int& w, int& h, float& x, float& y) override { stage->viewGeometry(w, h, x, y); }
    unsigned int bindPixmapTexture(const QPixmap& p, unsigned int t, int f) override { return stage->bindPixmap(p, t, f); }
    unsigned int bindImageTexture(const QImage& i, unsigned int t, int f) override { return stage->bindImage(i, t, f); }
    void deleteTexture(unsigned int texture) override { stage->deleteTexture(texture); }

    // Null until main() has built the stage, because the host is registered with the effect
    // manager first. It has to be set before the plug-ins load, since their texture calls go
    // straight through it.
    TouchPad* stage = nullptr;
};

// Goes through the engine's own command processor, so Engine::create() must have run before the
// first call.
void send(CommandMessage* message)
{
    Engine::instance()->commandProcessor()->process(message);
}

// Takes a copy, so sorting leaves the caller's samples in the order they were measured. An even
// count gives the upper of the two middle values: 1, 2, 3, 4 gives 3. No samples give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Case
{
    std::string name;
    std::function<void()> setUp;
    std::function<void()> perFrame;
    std::function<void()> tearDown;
    // Grows over all rounds of one size. The cases are built anew for the next size, so sizes do
    // not mix.
    std::vector<double> samples;
};

// Each frame is finished before the clock stops: software GL does its work
// inside the calls, and a swap would otherwise hide the rest.
void sample(TouchPad* stage, Case& c, int warmUp, int frames)
{
    QElapsedTimer timer;
    // Set-up and tear-down run once per call, outside the clock. Since the cases take turns, each
    // must leave the stage as the empty baseline expects to find it.
    if (c.setUp)
        c.setUp();
    for (int i = 0; i < warmUp + frames; ++i) {
        if (c.perFrame)
            c.perFrame();
        // Started after perFrame, so the cost of sending a touch command is not part of the frame
        // time.
        timer.start();
        stage->updateGL();
        // glFinish() waits on whichever context is current, so the stage's own is made current
        // again after the update.
        stage->makeCurrent();
        glFinish();
        const double elapsed = double(timer.nsecsElapsed()) / 1.0e6;
        if (i >= warmUp)
            c.samples.push_back(elapsed);
    }
    if (c.tearDown)
        c.tearDown();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int frames = kDefaultFrames;
    for (int i = 1; i < argc; ++i) {
        // Text that is not a number reads as 0 and is raised to 1.
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::max(1, std::atoi(argv[++i]));
    }

    Engine::create();
    Engine* engine = Engine::instance();
    Host host;
    BenchSink sink;
    engine->effectManager()->setTouchPadClient(&host);

    std::printf("stage bench: median ms per frame over %d frames a case in %d interleaved rounds, software GL\n",
                frames, kRounds);
    std::printf("%6s  %-28s %10s %8s\n", "size", "case", "ms/frame", "ratio");

    // One stage for every size, as in the program, so the effects' textures
    // stay valid in its context.
    QWidget parent;
    parent.resize(kSizes[0], kSizes[0]);
    QGLFormat format = QGLFormat::defaultFormat();
    format.setDepth(true);
    format.setDepthBufferSize(16);
    format.setDoubleBuffer(true);
    // With a swap interval of 0 a buffer swap does not wait for the display's refresh, which would
    // otherwise hide the drawing time behind the waiting time.
    format.setSwapInterval(0);
    TouchPad* stage = new TouchPad(TouchPadImagePaths(), format, &parent);
    host.stage = stage;
    stage->setFrameSink(&sink);
    stage->resizeToAspect(QSize(kSizes[0], kSizes[0]));
    parent.show();
    // Gives the window at most 50 turns of up to 20 ms, about a second, to be exposed, and goes on
    // even if it was not.
    for (int i = 0; i < 50 && !(parent.windowHandle() && parent.windowHandle()->isExposed()); ++i)
        app.processEvents(QEventLoop::AllEvents, 20);
    // Plug-ins make their textures in the stage's context as they load.
    engine->loadPlugins(QDir(QStringLiteral(LUMA_PLUGIN_DIR)));
    const auto& plugins = engine->effectManager()->pluginManager().plugins();

    for (const int size : kSizes) {
        send(CommandMessage::createSetOffscreenSize(size, size));
        parent.resize(size, size);
        stage->updateOffscreenSize();
        stage->resizeToAspect(QSize(size, size));
        // Lets the pending resize events arrive before the first case of this size is timed.
        app.processEvents();

        std::vector<Case> cases;
        const auto noEffect = [] { send(CommandMessage::createEmpty(CommandMessage::SetEffect)); };
        // Must stay the first case: cases[0] gets the long warm-up below and is the divisor of the
        // ratio column.
        cases.push_back({"empty stage (baseline)", noEffect, nullptr, nullptr, {}});
        for (std::size_t p = 0; p < plugins.size(); ++p) {
            // Captured by value below, because the lambdas run after this loop has ended.
            const int index = int(p);
            // Keeps the part of the plug-in's name before the first slash, so "a/b" is listed as
            // "a".
            cases.push_back({plugins[p]->name().section('/', 0, 0).toStdString() + " with a steady touch",
                             [index] {
                                 // The effect is chosen before the touch is pressed, so the press
                                 // reaches this effect. Each frame then repeats the same touch id
                                 // at the same position, and the tear-down releases it before the
                                 // effect is taken away.
                                 send(CommandMessage::createSetEffectIndex(index));
                                 send(CommandMessage::createTouch(
                                     GlimUtils::sTouch(0, GlimUtils::sTouch::Pressed, 0.0f, 0.0f)));
                             },
                             [] {
                                 send(CommandMessage::createTouch(
                                     GlimUtils::sTouch(0, GlimUtils::sTouch::Moved, 0.0f, 0.0f)));
                             },
                             [noEffect] {
                                 send(CommandMessage::createTouch(
                                     GlimUtils::sTouch(0, GlimUtils::sTouch::Released, 0.0f, 0.0f)));
                                 noEffect();
                             },
                             {}});
        }
        cases.push_back({"full FX pass",
                         [] {
                             FxSettings fx;
                             fx.blur = 0.5f;
                             fx.contrast = 0.2f;
                             fx.brightness = 0.1f;
                             fx.transform.translate = GlimUtils::sPoint(0.01f, 0.0f);
                             fx.transform.scale = GlimUtils::sPoint(0.99f, 0.99f);
                             fx.transform.rotate = 1.0f;
                             send(CommandMessage::createSetFx(fx));
                         },
                         nullptr, [] { send(CommandMessage::createSetFx(FxSettings())); }, {}});
        cases.push_back({"64 x 64 patch read-back",
                         [&] {
                             // The side changes before updateOutputScene() here and in the
                             // tear-down, so that a patchSize() call made from there gets the new
                             // answer.
                             sink.side = kPatchSide;
                             stage->updateOutputScene();
                         },
                         nullptr,
                         [&] {
                             sink.side = 0;
                             stage->updateOutputScene();
                         },
                         {}});

        // Rounds through every case, so that load on a shared machine
        // weighs on the baseline as much as on the rest.
        sample(stage, cases[0], kWarmUpFrames, 0);
        // At least one frame per round, so --frames 3 still gives 6 samples per case.
        const int perRound = std::max(1, frames / kRounds);
        for (int round = 0; round < kRounds; ++round) {
            for (Case& c : cases)
                sample(stage, c, kCaseWarmUpFrames, perRound);
        }
        const double baseline = median(cases[0].samples);
        for (const Case& c : cases) {
            const double ms = median(c.samples);
            // The baseline's own row shows 1.00. A baseline of 0 prints a ratio of 0 rather than
            // dividing by it.
            std::printf("%6d  %-28s %10.3f %8.2f\n", size, c.name.c_str(), ms, baseline > 0.0 ? ms / baseline : 0.0);
        }
        std::fflush(stdout);
    }

    stage->closeVideoOutput();
    app.processEvents();
    // The effects let go of their textures while the stage still exists.
    Engine::destroy();
    // GL resources go before the widget that owns the context. Deleting the stage by hand also
    // takes it off its parent, so the parent's destructor does not delete it a second time.
    stage->releaseGL();
    delete stage;
    std::printf("(checksum %lu)\n", sink.checksum);
    return 0;
}
