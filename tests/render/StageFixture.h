#pragma once

// A stage on the test's own X server, driven one frame at a time, with the
// engine running the small shapes plug-in on layer 0 and the read-back going
// into a sink the test reads.

#include <gtest/gtest.h>

#include "CommandMessage.h"
#include "Engine.h"
#include "FrameSink.h"
#include "TouchPad.h"
#include "TouchPadClient.h"
#include "TouchPadImagePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGLFormat>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <memory>
#include <vector>

namespace StageFixture {

// The frame timer never fires during a test: frames are drawn on demand.
constexpr std::uint16_t kIdleFrameInterval = 60000;

struct Rgb
{
    int r;
    int g;
    int b;
};

constexpr Rgb K{0, 0, 0};
constexpr Rgb R{255, 0, 0};
constexpr Rgb G{0, 255, 0};
constexpr Rgb B{0, 0, 255};
constexpr Rgb W{255, 255, 255};

class FakeSink : public FrameSink
{
public:
    bool patchSize(int& width, int& height) const override
    {
        if (!hasPatch)
            return false;
        width = patchWidth;
        height = patchHeight;
        return true;
    }

    void lampPixelOffsets(std::vector<int>& offsets) const override { offsets = lamps; }

    void pushFrame(const unsigned char* rgb, std::size_t size) override
    {
        frames.emplace_back(rgb, rgb + size);
    }

    void setPatch(int width, int height)
    {
        hasPatch = true;
        patchWidth = width;
        patchHeight = height;
    }

    bool hasPatch = false;
    int patchWidth = 0;
    int patchHeight = 0;
    std::vector<int> lamps;
    std::vector<std::vector<unsigned char>> frames;
};

// Keeps the commands the stage makes instead of running them.
class RecordingTouchPad : public TouchPad
{
public:
    using TouchPad::TouchPad;
    // Frames are drawn into the back buffer and read from there.
    using QGLWidget::setAutoBufferSwap;

    std::vector<std::unique_ptr<CommandMessage>> commands;

protected:
    void sendCommand(CommandMessage* message) override
    {
        if (message)
            commands.emplace_back(message);
    }
};

// The main window's part: plug-ins reach the stage through this.
class StageHost : public TouchPadClient
{
public:
    void viewport(int& width, int& height, float& extentX, float& extentY) override
    {
        width = height = 0;
        extentX = extentY = 0.0f;
        if (stage)
            stage->renderGeometry(width, height, extentX, extentY);
    }
    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override
    {
        width = height = 0;
        extentX = extentY = 0.0f;
        if (stage)
            stage->viewGeometry(width, height, extentX, extentY);
    }
    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override
    {
        return stage ? stage->bindPixmap(pixmap, target, format) : 0;
    }
    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override
    {
        return stage ? stage->bindImage(image, target, format) : 0;
    }
    void deleteTexture(unsigned int texture) override
    {
        if (stage)
            stage->deleteTexture(texture);
    }

    TouchPad* stage = nullptr;
};

inline QGLFormat stageFormat()
{
    QGLFormat format = QGLFormat::defaultFormat();
    format.setAlpha(true);
    format.setDepth(true);
    format.setDepthBufferSize(16);
    format.setStencil(false);
    format.setRgba(true);
    format.setDoubleBuffer(true);
    format.setSwapInterval(0);
    return format;
}

class StageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::create();
        engine = Engine::instance();
        engine->configuration()->setEngineRate(kIdleFrameInterval);
        engine->effectManager()->setTouchPadClient(&host);
        engine->loadPlugins(QDir(QStringLiteral(SHAPES_PLUGIN_DIR)));
    }

    void TearDown() override
    {
        if (stage) {
            stage->closeVideoOutput();
            QCoreApplication::processEvents();
        }
        // The engine lets go of the effects while the stage still hosts
        // their textures.
        Engine::destroy();
        engine = nullptr;
        if (stage)
            stage->releaseGL();
        delete parent;
        parent = nullptr;
        stage = nullptr;
        host.stage = nullptr;
    }

    void send(CommandMessage* message) { engine->commandProcessor()->process(message); }

    // A stage of view size `view` showing an off-screen picture of `render`,
    // laid out as the stage panel does (bottom edges flush), shown, with its
    // first frame drawn and the shapes effect on layer 0.
    // With effectFirst the effect is chosen before the stage has drawn
    // anything, and nothing else tells it the picture's size.
    void makeStage(const QSize& view, const QSize& render, const TouchPadImagePaths& paths = TouchPadImagePaths(),
                   bool effectFirst = false)
    {
        send(CommandMessage::createSetOffscreenSize(render.width(), render.height()));
        parent = new QWidget();
        parent->resize(view);
        stage = new RecordingTouchPad(paths, stageFormat(), parent);
        host.stage = stage;
        stage->setFrameSink(&sink);
        stage->setClock([this] { return clockMs; });
        stage->setAutoBufferSwap(false);
        stage->resizeToAspect(view);
        stage->move(0, view.height() - stage->height());
        if (effectFirst)
            send(CommandMessage::createSetEffectIndex(0));
        parent->show();
        waitExposed();
        // Software GL takes up the window's size at a buffer swap; frames
        // are read from the back buffer and never swapped.
        stage->makeCurrent();
        stage->swapBuffers();
        frame();
        if (effectFirst)
            return;
        send(CommandMessage::createSetEffectIndex(0));
        stage->updateOffscreenSize();
        stage->resizeToAspect(view);
    }

    void waitExposed()
    {
        QElapsedTimer timer;
        timer.start();
        while (!(parent->windowHandle() && parent->windowHandle()->isExposed()) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    void frame() { stage->updateGL(); }

    void setBlank(bool blank)
    {
        CommandMessage::sSlider slider;
        slider.slider = 1;
        slider.value = blank ? 1.0f : 0.0f;
        send(CommandMessage::createSetSlider(slider));
    }

    void setFx(const FxSettings& fx) { send(CommandMessage::createSetFx(fx)); }

    void setPatch(int width, int height)
    {
        sink.setPatch(width, height);
        stage->updateOutputScene();
    }

    const std::vector<unsigned char>& lastFrame() const
    {
        static const std::vector<unsigned char> none;
        return sink.frames.empty() ? none : sink.frames.back();
    }

    Engine* engine = nullptr;
    StageHost host;
    FakeSink sink;
    QWidget* parent = nullptr;
    RecordingTouchPad* stage = nullptr;
    std::uint32_t clockMs = 0;
};

// The cells of a read-back, bottom row first, as comparable text.
inline std::string describe(const std::vector<unsigned char>& bytes)
{
    std::string text;
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        text += "(" + std::to_string(bytes[i]) + "," + std::to_string(bytes[i + 1]) + "," +
                std::to_string(bytes[i + 2]) + ")";
    }
    return text;
}

inline ::testing::AssertionResult cellsNear(const std::vector<unsigned char>& bytes, const std::vector<Rgb>& cells,
                                            int tolerance)
{
    if (bytes.size() != cells.size() * 3)
        return ::testing::AssertionFailure() << "got " << bytes.size() << " bytes: " << describe(bytes);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int got[3] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
        const int want[3] = {cells[i].r, cells[i].g, cells[i].b};
        for (int c = 0; c < 3; ++c) {
            if (std::abs(got[c] - want[c]) > tolerance)
                return ::testing::AssertionFailure() << "cell " << i << " differs: " << describe(bytes);
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace StageFixture
