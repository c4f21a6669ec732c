#include "CommandMessage.h"
#include "Engine.h"
#include "GlimApplication.h"
#include "GlimUtils.h"
#include "NotificationClient.h"
#include "NotificationManager.h"
#include "TouchPad.h"
#include "TouchPadClient.h"
#include "TouchPadImagePaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QGLFormat>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <new>

namespace {

// Stands in for the main window until it exists: it owns the engine's
// lifetime exactly as the main window will (created first in the
// constructor, settings stored and the engine destroyed last in the
// destructor), and holds the stage the way the stage panel will: it creates
// it with the panel's format, hosts the plug-ins' textures and viewports
// through it, keeps it in step with the engine's notifications and lays it
// out flush with its bottom edge.
class StageWindow : public QWidget,
                    public TouchPadClient,
                    public NotificationClient,
                    public NotificationManager::Scheduler
{
public:
    StageWindow()
    {
        Engine::create();
        Engine* engine = Engine::instance();
        engine->configuration()->setDefaultClipColor(defaultClipColor());
        engine->restoreSettings();
        engine->notificationManager()->setScheduler(this);
        engine->notificationManager()->subscribe(this);
        engine->effectManager()->setTouchPadClient(this);
        setWindowTitle(QStringLiteral("lumaTile"));

        m_flushTimer.setSingleShot(true);
        m_flushTimer.setInterval(kFlushDelayMs);
        QObject::connect(&m_flushTimer, &QTimer::timeout,
                         [] { Engine::instance()->notificationManager()->flush(); });

        // Remote control from other threads is latched here, on the GUI
        // thread, as the main window's polling timers will do it.
        QObject::connect(&m_rigInputTimer, &QTimer::timeout,
                         [] { Engine::instance()->sacnOutput()->flushRigInput(); });
        QObject::connect(&m_oscInputTimer, &QTimer::timeout, [] { Engine::instance()->oscManager()->flush(); });
        m_rigInputTimer.start(engine->configuration()->rigInputRate());
        m_oscInputTimer.start(engine->configuration()->oscInputRate());

        const QString base = QCoreApplication::applicationDirPath() + QStringLiteral("/assets");
        TouchPadImagePaths paths;
        paths.digits = base + QStringLiteral("/images/Digits.png");
        paths.vertexShader = base + QStringLiteral("/shaders/vertexShader_Default.txt");
        paths.fragmentShader = base + QStringLiteral("/shaders/fragmentShader_Default.txt");
        paths.videoIcons[0] = base + QStringLiteral("/images/IconWindowed.png");
        paths.videoIcons[1] = base + QStringLiteral("/images/IconFullscreen.png");
        m_touchPad = new TouchPad(paths, stageFormat(), this);

        resize(kInitialWidth, kInitialHeight);
        // The plug-ins live beside the program, wherever it was started from.
        engine->loadPlugins(QDir(base + QStringLiteral("/plugins")));
        if (!engine->effectManager()->pluginManager().plugins().empty())
            engine->commandProcessor()->process(CommandMessage::createSetEffectIndex(0));
    }

    ~StageWindow() override
    {
        Engine* engine = Engine::instance();
        m_rigInputTimer.stop();
        m_oscInputTimer.stop();
        m_touchPad->closeVideoOutput();
        engine->notificationManager()->setScheduler(nullptr);
        engine->notificationManager()->unsubscribe(this);
        engine->storeSettings();
        // The effects release their textures through the stage on the way out.
        Engine::destroy();
        m_touchPad->releaseGL();
        delete m_touchPad;
        m_touchPad = nullptr;
    }

    void schedule() override
    {
        if (!m_flushTimer.isActive())
            m_flushTimer.start();
    }

    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        if (!m_touchPad)
            return;
        if (notifications.count(NotificationManager::RecordingArmed) ||
            notifications.count(NotificationManager::RecordingStarted))
            m_touchPad->setMode(1);
        if (notifications.count(NotificationManager::RecordingStopped))
            m_touchPad->setMode(0);
        if (notifications.count(NotificationManager::PatchChanged))
            m_touchPad->updateOutputScene();
        if (notifications.count(NotificationManager::VideoOutputChanged))
            m_touchPad->updateVideoOutputVisibility();
        if (notifications.count(NotificationManager::OffscreenSizeChanged)) {
            m_touchPad->updateOffscreenSize();
            layoutStage();
        }
    }

    void viewport(int& width, int& height, float& extentX, float& extentY) override
    {
        m_touchPad->renderGeometry(width, height, extentX, extentY);
    }

    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override
    {
        m_touchPad->viewGeometry(width, height, extentX, extentY);
    }

    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override
    {
        return m_touchPad->bindPixmap(pixmap, target, format);
    }

    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override
    {
        return m_touchPad->bindImage(image, target, format);
    }

    void deleteTexture(unsigned int texture) override
    {
        m_touchPad->deleteTexture(texture);
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        layoutStage();
    }

private:
    // The stage's format: double-buffered RGBA with 8 bits a channel, a
    // depth buffer for effects that depth-test, and no vertical-sync wait
    // (two GL windows that both wait for it halve the frame rate).
    static QGLFormat stageFormat()
    {
        QGLFormat format = QGLFormat::defaultFormat();
        format.setAccum(false);
        format.setAlpha(true);
        format.setAlphaBufferSize(8);
        format.setDepth(true);
        format.setDepthBufferSize(kDepthBits);
        format.setOverlay(false);
        format.setStencil(false);
        format.setStereo(false);
        format.setRgba(true);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setDirectRendering(true);
        format.setDoubleBuffer(true);
        format.setSwapInterval(0);
        return format;
    }

    void layoutStage()
    {
        if (!m_touchPad)
            return;
        const QSize content(width() - 2 * kMargin, height() - 2 * kMargin);
        m_touchPad->resizeToAspect(content);
        m_touchPad->move(kMargin, content.height() - m_touchPad->height() + kMargin);
    }

    // The first colour of the clip palette (column 1 of row 0), which the
    // colour label selector will own once the clip panels exist.
    static std::uint32_t defaultClipColor()
    {
        constexpr float kPaletteColumn = 1.0f;
        constexpr float kPaletteCells = 25.0f;
        constexpr float kPaletteHueSpan = 0.95f;
        GlimUtils::sRGB rgb;
        GlimUtils::hueTableColor(kPaletteColumn / kPaletteCells * kPaletteHueSpan, rgb);
        std::uint32_t argb = 0;
        GlimUtils::rgbToUInt(rgb, argb);
        return argb;
    }

    static constexpr int kInitialWidth = 1280;
    static constexpr int kInitialHeight = 800;
    static constexpr int kMargin = 1;
    static constexpr int kDepthBits = 16;
    static constexpr int kFlushDelayMs = 1;

    TouchPad* m_touchPad = nullptr;
    QTimer m_flushTimer;
    QTimer m_rigInputTimer;
    QTimer m_oscInputTimer;
};

} // namespace

int main(int argc, char** argv)
{
    GlimApplication app(argc, argv);
    StageWindow* window = new (std::nothrow) StageWindow();
    if (!window)
        return 1;
    window->show();
    window->activateWindow();
    const int result = app.exec();
    delete window;
    return result;
}
