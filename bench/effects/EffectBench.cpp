// Effects bench: each effect at the default sliders (Intensity 1, the others
// 0.5) with a finger held on the picture, driven frame by frame at 16 ms.
// Prints the median update and draw time per frame (draw includes glFinish,
// so software GL's rasterising counts; the clear before it is finished
// outside the timing), the draw time as a multiple of an empty draw's
// (viewport set, nothing drawn, finish) measured in the same run, and the
// most particles alive at once.
//
// Pulzo bursts and Dedod throws only on release, so each also runs a second
// time with the finger lifted and put down again every TapEvery frames.
//
// It needs an X display with GLX:
//   tests/run_test.sh --gl -- build/bench/effect_bench [--frames N]

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AquavatPluginData.h"
#include "AshliftPluginData.h"
#include "DazivaPluginData.h"
#include "DedodPluginData.h"
#include "FaeglintPluginData.h"
#include "PulzoPluginData.h"

namespace {

// The off-screen picture of a 16:10 stage.
constexpr int PictureWidth = 320;
constexpr int PictureHeight = 200;
constexpr float ExtentX = 1.0f;
constexpr float ExtentY = 0.625f;
constexpr int FrameMs = 16;
constexpr int WarmUpFrames = 120;
constexpr int DefaultFrames = 600;
constexpr int TapEvery = 10;
constexpr unsigned Seed = 1234;
constexpr float WorldScale = 100.0f;

using Clock = std::chrono::steady_clock;

double microseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::micro>(to - from).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void touch(PluginBaseData& data, std::uint8_t state, float x, float y)
{
    const GlimUtils::sTouch point(0, state, x, y);
    data.touch(&point);
}

struct Effect
{
    const char* name;
    std::function<PluginBaseData*()> make;
    std::function<std::size_t(PluginBaseData&)> particles;
    bool taps = false;
};

template <class Data>
std::size_t activeOf(PluginBaseData& data)
{
    return static_cast<Data&>(data).emitter().activeCount();
}

struct Result
{
    double update = 0.0;
    double draw = 0.0;
    std::size_t peak = 0;
};

void clearFrame()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Result run(const Effect& effect, int frames)
{
    std::srand(Seed);
    std::unique_ptr<PluginBaseData> data(effect.make());
    data->setViewport(PictureWidth, PictureHeight, ExtentX, ExtentY);
    data->setOverlayViewport(PictureWidth, PictureHeight, ExtentX, ExtentY);
    data->setSlider(0, 1.0f);
    for (int slider = 1; slider < 4; ++slider)
        data->setSlider(slider, 0.5f);
    data->setStartColor(255, 255, 160, 40);
    data->setEndColor(200, 40, 80, 255);
    touch(*data, GlimUtils::sTouch::Pressed, 0.3f, 0.2f);

    Result result;
    std::vector<double> updates;
    std::vector<double> draws;
    updates.reserve(frames);
    draws.reserve(frames);
    for (int frame = 0; frame < WarmUpFrames + frames; ++frame) {
        if (effect.taps && frame % TapEvery == TapEvery - 1) {
            touch(*data, GlimUtils::sTouch::Released, 0.3f, 0.2f);
            touch(*data, GlimUtils::sTouch::Pressed, 0.3f, 0.2f);
        }
        // A finger held still still reports where it is.
        touch(*data, GlimUtils::sTouch::Moved, 0.3f, 0.2f);

        const Clock::time_point t0 = Clock::now();
        data->update(FrameMs);
        const Clock::time_point t1 = Clock::now();
        clearFrame();
        glFinish();
        const Clock::time_point t2 = Clock::now();
        data->draw();
        glFinish();
        const Clock::time_point t3 = Clock::now();

        result.peak = std::max(result.peak, effect.particles(*data));
        if (frame >= WarmUpFrames) {
            updates.push_back(microseconds(t0, t1));
            draws.push_back(microseconds(t2, t3));
        }
    }
    result.update = median(updates);
    result.draw = median(draws);
    return result;
}

double emptyDraw(int frames)
{
    PluginBaseData empty(WorldScale);
    empty.setViewport(PictureWidth, PictureHeight, ExtentX, ExtentY);
    std::vector<double> draws;
    for (int frame = 0; frame < WarmUpFrames + frames; ++frame) {
        clearFrame();
        glFinish();
        const Clock::time_point t0 = Clock::now();
        empty.applyMainViewport();
        empty.draw();
        glFinish();
        const Clock::time_point t1 = Clock::now();
        if (frame >= WarmUpFrames)
            draws.push_back(microseconds(t0, t1));
    }
    return median(draws);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int frames = DefaultFrames;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::max(1, std::atoi(argv[i + 1]));

    QOpenGLContext context;
    if (!context.create()) {
        std::fprintf(stderr, "effect_bench: no OpenGL context\n");
        return 1;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface)) {
        std::fprintf(stderr, "effect_bench: cannot make the context current\n");
        return 1;
    }
    QOpenGLFramebufferObject fbo(PictureWidth, PictureHeight, QOpenGLFramebufferObject::Depth);
    fbo.bind();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    const Effect effects[] = {
        {"Aquavat", [] { return new AquavatPluginData(WorldScale); }, activeOf<AquavatPluginData>},
        {"Daziva", [] { return new DazivaPluginData(WorldScale); }, activeOf<DazivaPluginData>},
        {"Faeglint", [] { return new FaeglintPluginData(WorldScale); }, activeOf<FaeglintPluginData>},
        {"Pulzo", [] { return new PulzoPluginData(WorldScale); }, activeOf<PulzoPluginData>},
        {"Dedod", [] { return new DedodPluginData(WorldScale); }, activeOf<DedodPluginData>},
        {"Ashlift", [] { return new AshliftPluginData(WorldScale); }, activeOf<AshliftPluginData>},
        {"Pulzo+tap", [] { return new PulzoPluginData(WorldScale); }, activeOf<PulzoPluginData>, true},
        {"Dedod+tap", [] { return new DedodPluginData(WorldScale); }, activeOf<DedodPluginData>, true},
    };

    const double baseline = emptyDraw(frames);
    std::printf("effect_bench: %d frames of %d ms after %d warm-up frames, picture %dx%d, %s\n", frames, FrameMs,
                WarmUpFrames, PictureWidth, PictureHeight,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%-10s %12s %12s %14s %10s\n", "effect", "update us", "draw us", "draw / empty", "peak");
    std::printf("%-10s %12s %12.1f %14.2f %10s\n", "(empty)", "-", baseline, 1.0, "-");
    for (const Effect& effect : effects) {
        const Result r = run(effect, frames);
        std::printf("%-10s %12.1f %12.1f %14.2f %10zu\n", effect.name, r.update, r.draw,
                    baseline > 0.0 ? r.draw / baseline : 0.0, r.peak);
    }
    return glGetError() == GL_NO_ERROR ? 0 : 1;
}
