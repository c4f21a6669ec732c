/*
 * Runs the stage widget: a timer requests repaints, and each repaint feeds the previous picture
 * back, lets the effects draw over it, captures the result, sends a patch-sized version to the
 * frame sink and shows the picture in the view. Three sizes are kept apart: the render size the
 * effects draw at, the view size the user sees, and the patch size sent out. When one changes, the
 * capture, the fitted scenes and the lamp outlines are rebuilt in that order, as each uses the one
 * before. Mouse, touch and drop events are mapped into picture units and sent to the engine as
 * commands.
 */
#include "TouchPad.h"

#include <cstdio>

#include "CommandMessage.h"
#include "DigitsGL.h"
#include "Engine.h"
#include "ShaderBuilder.h"
#include "TouchPadVideoOutput.h"
#include "WidgetContext.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

constexpr std::uint16_t kDefaultFrameInterval = 10;
// Blur values closer to zero than this count as off, and the feedback pass is skipped.
constexpr float kBlurThreshold = 0.0001f;
// Keeps the outlines inside the view's edge pixels.
constexpr float kOutlineInset = 0.9999f;
constexpr GLubyte kLampOutlineRed = 31;
constexpr GLubyte kLampOutlineGreen = 33;
constexpr GLubyte kLampOutlineBlue = 35;
// Share of a lamp's cell left free on each side, so an outline spans 80 percent of its cell.
constexpr float kLampGap = 0.1f;
constexpr int kCornersPerLamp = 4;
constexpr unsigned int kFpsMax = 999;
constexpr std::uint32_t kFpsPeriodMs = 1000;
constexpr float kFpsBoxWidth = 60.0f;
constexpr float kFpsBoxHeight = 30.0f;
constexpr float kFpsAlpha = 0.75f;
constexpr int kBytesPerPixel = 3;
constexpr int kDefaultPackAlignment = 4;
constexpr int kMaxTouchId = 255;

} // namespace

// In milliseconds, as handed to the timer, and shared by all stages.
std::uint16_t TouchPad::s_frameInterval = kDefaultFrameInterval;
bool TouchPad::s_frameIntervalRead = false;

TouchPad::TouchPad(const TouchPadImagePaths& paths, const QGLFormat& format, QWidget* parent)
    : TouchPadOutput(format, parent, nullptr)
{
    m_digitsPath = paths.digits;
    m_vertexShaderPath = paths.vertexShader;
    m_fragmentShaderPath = paths.fragmentShader;
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TouchPad::onTimer);

    Engine* engine = Engine::instance();
    Configuration* config = engine ? engine->configuration() : nullptr;
    if (engine)
        engine->effectManager()->offscreenSize(m_renderWidth, m_renderHeight);
    // The driver's limits are queried in initializeGL(), once a context exists, where the size is
    // clamped again.
    clampRenderSize();
    // Effects chosen before the first frame take their viewport from here.
    extentsOf(m_renderWidth, m_renderHeight, m_renderExtentX, m_renderExtentY);

    m_bindOptions = QGLContext::InvertedYBindOption | QGLContext::MipmapBindOption;
    if (!config || config->effectTextureSmoothing())
        m_bindOptions |= QGLContext::LinearFilteringBindOption;
    m_captureFilter = (!config || config->offscreenTextureSmoothing()) ? GL_LINEAR : GL_NEAREST;
    QSize tile(256, 256);
    if (config)
        config->offscreenTextureTileSize(tile);
    m_tileWidth = tile.width();
    m_tileHeight = tile.height();

    if (config && config->debugShowFPS()) {
        m_digits = new (std::nothrow) DigitsGL();
        if (m_digits) {
            m_digitVertices = new (std::nothrow) float[FpsArrayFloats]();
            m_digitTexCoords = new (std::nothrow) float[FpsArrayFloats]();
            // Both arrays or no counter at all: drawFps() tests just m_digits and then writes into
            // both arrays.
            if (!m_digitVertices || !m_digitTexCoords) {
                delete[] m_digitVertices;
                delete[] m_digitTexCoords;
                m_digitVertices = m_digitTexCoords = nullptr;
                delete m_digits;
                m_digits = nullptr;
            }
        }
    }
    m_showOverlay = !config || config->rigOutputShowOverlay();

    m_video = new (std::nothrow)
        TouchPadVideoOutput(paths.videoIcons, config && config->videoOutputStayOnTop(), this->format(), nullptr, this);
    if (m_video) {
        m_video->setWindowIcon(windowIcon());
        m_video->hide();
    }

    // The first stage settles the interval for all later ones. The flag is set even without a
    // configuration, in which case the default stays.
    if (!s_frameIntervalRead) {
        s_frameIntervalRead = true;
        if (config)
            s_frameInterval = config->engineRate();
    }
}

TouchPad::~TouchPad()
{
    freeReadBack();
    delete[] m_digitVertices;
    delete[] m_digitTexCoords;
    delete m_digits;
    // Normally closed and deleted through closeVideoOutput; a top-level
    // window would otherwise outlive its stage. One closed but not yet
    // deleted (no event loop has run since) goes now too: left to the end
    // of the application, it would destroy its context after the stage's,
    // whose objects it shares.
    delete m_video;
    delete m_closedVideo.data();
}

std::uint16_t TouchPad::frameInterval()
{
    return s_frameInterval;
}

// Null selects the stage's own engine sink, so m_sink can be used without a null test. The stage
// does not delete a sink it was given, which must therefore stay alive while it is set. The patch
// size is read again only when updateOutputScene() runs.
void TouchPad::setFrameSink(FrameSink* sink)
{
    m_sink = sink ? sink : &m_engineSink;
}

// Both stopwatches are replaced and restarted together, so neither measures a span that began on
// the old clock.
void TouchPad::setClock(const Stopwatch::Clock& clock)
{
    m_frameStopwatch = Stopwatch(clock);
    m_fpsStopwatch = Stopwatch(clock);
    m_frameStopwatch.restart();
    m_fpsStopwatch.restart();
}

// The amount the blur shader subtracts from each channel. Blur 1 gives 0 and keeps the picture,
// blur 0 gives about 0.29, blur -0.5 gives 0.5, and blur -1 gives 1, which is black.
float TouchPad::blurUniform(float blur)
{
    // Blur below -1 would take the root of a negative number, and the NaN
    // would reach the picture and the rig.
    return 1.0f - std::sqrt(std::max(0.0f, 0.5f * blur + 0.5f));
}

// A limit of 0 or less means it is not known and is ignored, and the result is at least 1. A side
// of 5000 with a texture limit of 4096 and no viewport limit becomes 4096.
int TouchPad::clampRenderSide(int side, int maxTextureSize, int maxViewportSide)
{
    side = std::max(1, side);
    if (maxTextureSize > 0)
        side = std::min(side, maxTextureSize);
    if (maxViewportSide > 0)
        side = std::min(side, maxViewportSide);
    return side;
}

void TouchPad::clampRenderSize()
{
    // A size from a settings or show file must not ask the driver for more
    // than it can hold or draw.
    m_renderWidth = clampRenderSide(m_renderWidth, m_maxTextureSize, m_maxViewportWidth);
    m_renderHeight = clampRenderSide(m_renderHeight, m_maxTextureSize, m_maxViewportHeight);
}

// ------------------------------------------------------------ operations

void TouchPad::releaseGL()
{
    // GL names can only be deleted with their context current; without it the records are left as
    // they are.
    if (!WidgetContext::makeCurrent(*this))
        return;
    ShaderBuilder::deleteProgram(m_contrastProgram);
    m_contrastLocation = m_brightnessLocation = m_timeLocation = -1;
    ShaderBuilder::deleteProgram(m_blurProgram);
    m_blurLocation = -1;
    // deleteProgram() has emptied the record, so the video window is told to stop using a program
    // that no longer exists.
    if (m_video)
        m_video->setFXProgram(m_contrastProgram, -1, -1, -1);
    m_texture.release();
    // The copies hold the same names: they must not draw them any more.
    m_outputScene.copyTextureFrom(m_texture);
    if (m_video)
        m_video->copyTextureFrom(m_texture);
    if (m_digits) {
        if (m_digits->texture() != 0)
            QGLWidget::deleteTexture(m_digits->texture());
        m_digits->setTexture(GlimUtils::sTexture());
    }
}

void TouchPad::closeVideoOutput()
{
    if (!m_video)
        return;
    m_video->deleteIcons();
    m_video->closeOutput();
    // Deletion waits for the event loop. m_closedVideo remembers the window until then for the
    // destructor, while clearing m_video keeps later frames from touching it.
    m_video->deleteLater();
    m_closedVideo = m_video;
    m_video = nullptr;
}

void TouchPad::setMode(int mode)
{
    m_mode = mode;
}

void TouchPad::renderGeometry(int& width, int& height, float& extentX, float& extentY) const
{
    width = m_renderWidth;
    height = m_renderHeight;
    extentX = m_renderExtentX;
    extentY = m_renderExtentY;
}

void TouchPad::viewGeometry(int& width, int& height, float& extentX, float& extentY) const
{
    width = m_width;
    height = m_height;
    extentX = m_overlayExtentX;
    extentY = m_overlayExtentY;
}

void TouchPad::stageExtents(float& x, float& y) const
{
    x = m_stageExtentX;
    y = m_stageExtentY;
}

// A null buffer also switches off readBack() and the lamp outlines, so freeing it suspends output
// until updateOutputScene() allocates a new one.
void TouchPad::freeReadBack()
{
    delete[] m_readBack;
    m_readBack = nullptr;
    m_readBackSize = 0;
}

// Has to run after the patch size or the sink has changed. If the size is refused or the
// allocation fails, the buffer stays null and no frame is sent.
void TouchPad::updateOutputScene()
{
    freeReadBack();
    m_readBackRefusedReported = false;
    int width = 0;
    int height = 0;
    if (m_sink->patchSize(width, height) && width > 0 && height > 0) {
        // The patch is drawn into a viewport of its own size and read back
        // from the back buffer: one the driver cannot draw is no patch.
        const bool fitsViewport = (m_maxViewportWidth <= 0 || width <= m_maxViewportWidth) &&
                                  (m_maxViewportHeight <= 0 || height <= m_maxViewportHeight);
        // Computed in 64 bits because the product can pass 32: 40000 x 40000 x 3 is 4.8 billion
        // bytes. The comparison with SIZE_MAX then protects the narrowing to size_t.
        const std::uint64_t size =
            std::uint64_t(std::uint32_t(width)) * std::uint64_t(std::uint32_t(height)) * kBytesPerPixel;
        if (fitsViewport && size <= std::uint64_t(SIZE_MAX)) {
            m_outputScene.setWidth(width);
            m_outputScene.setHeight(height);
            m_outputScene.layout();
            // Zeroed: a frame pushed before anything was drawn is black.
            m_readBack = new (std::nothrow) unsigned char[std::size_t(size)]();
            if (m_readBack)
                m_readBackSize = std::size_t(size);
        }
    }
    // Comes last because the outlines are placed from the output scene's freshly laid out scale.
    rebuildOverlay();
}

void TouchPad::updateVideoOutputVisibility()
{
    if (!m_video)
        return;
    Engine* engine = Engine::instance();
    if (engine && engine->sacnOutput()->isVideoOutputEnabled())
        m_video->show();
    else
        m_video->hide();
}

void TouchPad::updateOffscreenSize()
{
    if (Engine* engine = Engine::instance())
        engine->effectManager()->offscreenSize(m_renderWidth, m_renderHeight);
    clampRenderSize();
    extentsOf(m_renderWidth, m_renderHeight, m_renderExtentX, m_renderExtentY);
    // Does nothing before initializeGL(), which rebuilds the capture and informs the effects
    // itself. The effects get their viewport after the clamping, so they draw at the size that is
    // captured.
    rebuildCapture();
    if (Engine* engine = Engine::instance())
        engine->effectManager()->setViewport(m_renderWidth, m_renderHeight, m_renderExtentX, m_renderExtentY);
}

void TouchPad::resizeToAspect(const QSize& size)
{
    setWidth(size.width());
    setHeight(size.height());
    // The widget may be larger than the view, because the effects draw at render size into its
    // back buffer. A 400 x 300 view with an 800 x 600 render size needs an 800 x 600 widget, of
    // which the view fills the bottom-left quarter.
    resize(std::max(size.width(), m_renderWidth), std::max(size.height(), m_renderHeight));
    layout();
}

unsigned int TouchPad::bindPixmap(const QPixmap& pixmap, unsigned int target, int format)
{
    makeCurrent();
    return bindTexture(pixmap, target, format, m_bindOptions);
}

unsigned int TouchPad::bindImage(const QImage& image, unsigned int target, int format)
{
    makeCurrent();
    return bindTexture(image, target, format, m_bindOptions);
}

void TouchPad::deleteTexture(unsigned int texture)
{
    // Without a current context the name is left alone, since it could otherwise belong to another
    // context.
    if (WidgetContext::makeCurrent(*this))
        QGLWidget::deleteTexture(texture);
}

void TouchPad::setShowOutline(bool show)
{
    m_showOutline = show;
}

void TouchPad::rebuildCapture()
{
    // There is no initialised context to create textures in yet; initializeGL() calls this again.
    if (!m_glReady)
        return;
    extentsOf(m_renderWidth, m_renderHeight, m_renderExtentX, m_renderExtentY);
    makeCurrent();
    m_texture.create(m_renderWidth, m_renderHeight, m_tileWidth, m_tileHeight, m_captureFilter, m_captureFilter);
    if (m_video) {
        // create() renews the grid that the copies refer to by name, so both are assigned again
        // before their layouts are computed from the new picture size.
        m_video->copyTextureFrom(m_texture);
        m_video->layout();
    }
    m_outputScene.copyTextureFrom(m_texture);
    m_outputScene.layout();
    // The view keeps fitting the new picture (this also rebuilds the
    // overlay), also when the stage panel lays out only later.
    layout();
}

// Scene::layout() comes first, as the overlay and the extents below are derived from the scale it
// stores.
void TouchPad::layout()
{
    Scene::layout();
    rebuildOverlay();
    const float qx = m_texture.scaleX();
    const float qy = m_texture.scaleY();
    // Half-size of the view in units where the picture's edge lies at 1. If the view extent is 1
    // and the picture is scaled to 0.5, the view's edge is at 2, so touches in the black bars fall
    // beyond 1.
    m_stageExtentX = qx != 0.0f ? m_extentX / qx : 0.0f;
    m_stageExtentY = qy != 0.0f ? m_extentY / qy : 0.0f;
    // Multiplying by the render extents turns this into the units the effects draw in, so their
    // overlay lines up with the picture in the view.
    m_overlayExtentX = m_stageExtentX * m_renderExtentX;
    m_overlayExtentY = m_stageExtentY * m_renderExtentY;
    if (Engine* engine = Engine::instance())
        engine->effectManager()->setOverlayViewport(m_width, m_height, m_overlayExtentX, m_overlayExtentY);
}

void TouchPad::rebuildOverlay()
{
    int patchWidth = 0;
    int patchHeight = 0;
    const bool hasPatch = m_sink->patchSize(patchWidth, patchHeight) && patchWidth > 0 && patchHeight > 0;
    // The negated comparisons reject a scale of NaN as well as zero and negative ones. Dropping
    // the vertices here keeps outlines of an earlier patch from being drawn.
    if (!m_showOverlay || !hasPatch || m_outputScene.width() == 0 || !(m_texture.scaleX() > 0.0f) ||
        !(m_texture.scaleY() > 0.0f)) {
        m_outlineVertices.clear();
        m_outlineVertices.shrink_to_fit();
        m_outlineVertexCount = 0;
        return;
    }
    std::vector<int> offsets;
    m_sink->lampPixelOffsets(offsets);
    m_outlineVertexCount = int(offsets.size()) * kCornersPerLamp;
    m_outlineVertices.resize(std::size_t(m_outlineVertexCount) * 2);

    float sx = 0.0f;
    float sy = 0.0f;
    m_outputScene.textureScale(sx, sy);
    // The output scene gives the patch's half-size in picture units; the view's own picture scale
    // turns it into view units. The patch rectangle thus runs from -hx to hx and from -hy to hy.
    const float hx = sx * m_texture.scaleX();
    const float hy = sy * m_texture.scaleY();
    // Cells are square, since the patch's extents keep its aspect. With hx = 1 and a patch 10
    // pixels wide, a cell is 0.2, the gap 0.02 and the outline's side 0.16.
    const float cell = 2.0f * hx / float(patchWidth);
    const float gap = kLampGap * cell;
    const float side = cell - 2.0f * gap;
    float* v = m_outlineVertices.data();
    for (const int offset : offsets) {
        // Offsets count bytes in the read-back buffer. In a patch 10 wide, offset 33 is pixel 11,
        // so column 1 of row 1. Row 0 lies at the bottom, matching the order in which glReadPixels
        // returns rows.
        const int pixel = offset / kBytesPerPixel;
        const int column = pixel % patchWidth;
        const int row = pixel / patchWidth;
        const float x0 = float(column) * cell - hx + gap;
        const float y0 = float(row) * cell - hy + gap;
        const float corners[8] = {x0, y0, x0 + side, y0, x0 + side, y0 + side, x0, y0 + side};
        std::copy(corners, corners + 8, v);
        v += 8;
    }
}

void TouchPad::setupShaders()
{
    // Without shaders the stage still works: the records stay empty and the feedback fades by
    // alpha instead.
    if (!ShaderBuilder::initialize())
        return;
    ShaderBuilder::buildBlur(m_blurProgram, m_blurLocation);
    ShaderBuilder::buildContrast(m_contrastProgram, m_contrastLocation, m_brightnessLocation, m_timeLocation,
                                 m_vertexShaderPath, m_fragmentShaderPath);
    if (m_video)
        m_video->setFXProgram(m_contrastProgram, m_contrastLocation, m_brightnessLocation, m_timeLocation);
}

// ------------------------------------------------------------ widget events

void TouchPad::showEvent(QShowEvent* event)
{
    TouchPadOutput::showEvent(event);
    // Restarted on showing, so the time spent hidden does not reach the effects as one huge step
    // or drag down the frame rate.
    m_frameStopwatch.restart();
    m_timer->start(s_frameInterval);
    m_fpsStopwatch.restart();
}

void TouchPad::hideEvent(QHideEvent* event)
{
    TouchPadOutput::hideEvent(event);
    m_timer->stop();
}

void TouchPad::onTimer()
{
    update();
}

void TouchPad::initializeGL()
{
    // Set before rebuildCapture() is called below, which returns at once while it is false.
    m_glReady = true;
    GLint maxTexture = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    m_maxTextureSize = maxTexture;
    m_maxViewportWidth = maxViewport[0];
    m_maxViewportHeight = maxViewport[1];
    // A tile becomes a texture, so it may not exceed the texture limit; max(1, ...) keeps the side
    // positive if the query returned 0.
    m_tileWidth = std::min(m_tileWidth, std::max(1, m_maxTextureSize));
    m_tileHeight = std::min(m_tileHeight, std::max(1, m_maxTextureSize));
    clampRenderSize();
    rebuildCapture();
    // The limits may have shrunk the picture the effects were set up for.
    if (Engine* engine = Engine::instance())
        engine->effectManager()->setViewport(m_renderWidth, m_renderHeight, m_renderExtentX, m_renderExtentY);
    if (m_digits) {
        const QPixmap pixmap(m_digitsPath);
        // If the image cannot be loaded, the digits keep texture 0 and drawFps() draws nothing.
        if (!pixmap.isNull()) {
            GlimUtils::sTexture texture;
            texture.texture = bindPixmap(pixmap, GL_TEXTURE_2D, GL_RGBA);
            texture.width = pixmap.width();
            texture.height = pixmap.height();
            m_digits->setTexture(texture);
        }
    }
    setupShaders();
}

void TouchPad::resizeGL(int, int)
{
    // The view size comes from resizeToAspect, not from the widget's size.
}

void TouchPad::drawFeedback()
{
    Engine* engine = Engine::instance();
    // Before the first capture the textures hold no picture to feed back.
    if (!m_captured || !engine)
        return;
    const FxSettings& fx = engine->effectManager()->fx();
    if (std::fabs(fx.blur) < kBlurThreshold)
        return;
    glViewport(0, 0, m_renderWidth, m_renderHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.0, 1.0, -1.0, 1.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // From blur 1 upwards the alpha path is used, where the previous frame is laid over at full
    // strength and does not fade.
    const bool useProgram = m_blurProgram.program != 0 && fx.blur < 1.0f;
    if (useProgram) {
        ShaderBuilder::useProgram(m_blurProgram.program);
        ShaderBuilder::setUniform(m_blurLocation, blurUniform(fx.blur));
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
        // Without the program the previous frame fades by alpha.
        glColor4f(1.0f, 1.0f, 1.0f, fx.blur);
    }
    glPushMatrix();
    // GL applies these to the picture in reverse order: it is rotated, then scaled, then moved. As
    // each frame feeds on the last, a small step accumulates into a continuous motion.
    glTranslatef(fx.transform.translate.x, fx.transform.translate.y, 0.0f);
    glScalef(fx.transform.scale.x, fx.transform.scale.y, 1.0f);
    glRotatef(fx.transform.rotate, 0.0f, 0.0f, 1.0f);
    m_texture.drawUnscaled();
    glPopMatrix();
    // Back to the fixed pipeline, or the effects drawn next would pass through the blur shader.
    if (useProgram)
        ShaderBuilder::useProgram(0);
}

void TouchPad::readBack()
{
    if (!m_readBack)
        return;
    const int width = m_outputScene.width();
    const int height = m_outputScene.height();
    // The picture is drawn into the back buffer; a patch larger than the
    // drawable would be read from outside it.
    if (width > QGLWidget::width() || height > QGLWidget::height()) {
        // The rig stays dark until the stage grows or the patch shrinks:
        // said once per patch, not every frame.
        if (!m_readBackRefusedReported) {
            m_readBackRefusedReported = true;
            std::printf("The patch of %d x %d pixels is larger than the stage's drawable of %d x %d: "
                        "no output is sent until the stage is large enough\n",
                        width, height, QGLWidget::width(), QGLWidget::height());
            std::fflush(stdout);
        }
        return;
    }
    // Rearms the message, so a stage that becomes too small again reports it again.
    m_readBackRefusedReported = false;
    // Uses the bottom-left corner of the back buffer as scratch space; the view's draw() clears it
    // afterwards.
    m_outputScene.draw();
    // Rows must be packed without padding to match the buffer's size. A patch 5 pixels wide has 15
    // bytes per row, and the default alignment of 4 would write 16 and run past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, m_readBack);
    // The buffer remains the stage's own and is overwritten by the next frame.
    m_sink->pushFrame(m_readBack, m_readBackSize);
    glPixelStorei(GL_PACK_ALIGNMENT, kDefaultPackAlignment);
}

void TouchPad::drawLampOutlines()
{
    glPushMatrix();
    glScalef(kOutlineInset, kOutlineInset, 1.0f);
    // Outlines appear only while there is a buffer to send, so they do not mark lamps that get no
    // data.
    if (m_readBack && m_outlineVertexCount > 0) {
        glColor4ub(kLampOutlineRed, kLampOutlineGreen, kLampOutlineBlue, 255);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_outlineVertices.data());
        glDrawArrays(GL_QUADS, 0, m_outlineVertexCount);
        glDisableClientState(GL_VERTEX_ARRAY);
        // Polygon mode is global state: left at GL_LINE, the quads drawn later would show as mere
        // frames.
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    }
    if (m_showOutline)
        drawOutline();
    glPopMatrix();
}

void TouchPad::drawFps()
{
    if (!m_digits || m_digits->texture() == 0)
        return;
    ++m_frameCount;
    const std::uint32_t elapsed = m_fpsStopwatch.elapsed();
    // Averages over at least one second and divides by the real span: 125 frames in 2000 ms give
    // 62.5, shown as 62. Between updates the last figure stays on screen.
    if (elapsed >= kFpsPeriodMs) {
        const double seconds = double(elapsed) / double(kFpsPeriodMs);
        m_fps = std::min(kFpsMax, static_cast<unsigned int>(double(m_frameCount) / seconds));
        m_fpsStopwatch.restart();
        m_frameCount = 0;
    }
    beginPixelOverlay(m_width, m_height);
    glColor4f(1.0f, 1.0f, 1.0f, kFpsAlpha);
    const unsigned int quads = m_digits->buildQuads(m_fps, 0.0f, 0.0f, kFpsBoxWidth, kFpsBoxHeight, m_digitVertices,
                                                    m_digitTexCoords, FpsDigits);
    drawTexturedArrays(m_digits->texture(), GL_QUADS, m_digitVertices, m_digitTexCoords, GLsizei(quads * 4));
}

void TouchPad::paintGL()
{
    Engine* engine = Engine::instance();
    EffectManager* effects = engine ? engine->effectManager() : nullptr;

    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The feedback fade without a shader depends on this blending, so it is set before
    // drawFeedback(). It is set on every frame because Scene::draw() turns blending off.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    drawFeedback();

    // Measured once, so the effects, the stage and the video window all advance by the same step.
    const int ms = int(m_frameStopwatch.lap());
    if (effects) {
        effects->update(ms);
        effects->draw();
    }
    addTime(ms);

    glReadBuffer(GL_BACK);
    // The capture has to precede readBack() and draw(), which both clear the back buffer.
    m_texture.capture();
    m_captured = true;

    // The FX span the rig's frame and the view alike, but begin after the capture. The feedback
    // therefore uses the unadjusted picture, and the adjustment does not pile up from frame to
    // frame.
    const bool fx = beginFX();
    readBack();
    draw();
    if (fx)
        endFX();

    // Outlines, effect overlay and frame rate are drawn after the read-back, so they show in the
    // view and never reach the lamps.
    drawLampOutlines();
    if (effects)
        effects->drawOverlay();
    drawFps();

    if (m_video) {
        m_video->fadeStep(ms);
        m_video->addTime(ms);
    }
}

// ------------------------------------------------------------ input

void TouchPad::sendCommand(CommandMessage* message)
{
    // Takes over the message: it is deleted here when there is no engine and otherwise handed to
    // the command processor, so callers must not use it afterwards.
    if (!message)
        return;
    Engine* engine = Engine::instance();
    if (!engine) {
        delete message;
        return;
    }
    engine->commandProcessor()->process(message);
}

void TouchPad::sendTouch(std::uint8_t id, std::uint8_t state, float x, float y)
{
    sendCommand(CommandMessage::createTouch(GlimUtils::sTouch(id, state, x, y)));
}

// Maps a widget position to picture units with y pointing up. In a 400 x 300 view, x = 300 gives
// 0.5 times the stage extent. If the widget is 600 high and sits at -300, its y = 375 is row 75 of
// the view, which also gives 0.5. An empty view yields 0.
void TouchPad::stagePointF(const QPointF& point, float& x, float& y) const
{
    // The view is the bottom-left part of a widget that may be taller; the
    // stage panel keeps the widget's bottom on the view's bottom, so the
    // widget's own position inside its parent finds the view's rows. A
    // top-level stage has no parent to sit in.
    const int top = isWindow() ? 0 : QGLWidget::y();
    x = m_width != 0 ? (float(point.x()) / float(m_width) * 2.0f - 1.0f) * m_stageExtentX : 0.0f;
    const int row = int(float(top) + float(point.y()));
    y = m_height != 0 ? (float(m_height - row) / float(m_height) * 2.0f - 1.0f) * m_stageExtentY : 0.0f;
}

void TouchPad::stagePoint(const QPoint& point, float& x, float& y) const
{
    const int top = isWindow() ? 0 : QGLWidget::y();
    x = m_width != 0 ? (float(point.x()) / float(m_width) * 2.0f - 1.0f) * m_stageExtentX : 0.0f;
    y = m_height != 0 ? (float(m_height - (top + point.y())) / float(m_height) * 2.0f - 1.0f) * m_stageExtentY
                      : 0.0f;
}

// A finger that has not moved is reported by Qt as stationary; false makes the caller skip it, so
// no redundant command is sent.
bool TouchPad::touchState(Qt::TouchPointState state, std::uint8_t& out) const
{
    switch (state) {
    case Qt::TouchPointPressed:
        out = GlimUtils::sTouch::Pressed;
        return true;
    case Qt::TouchPointMoved:
        out = GlimUtils::sTouch::Moved;
        return true;
    case Qt::TouchPointReleased:
        out = GlimUtils::sTouch::Released;
        return true;
    default:
        return false;
    }
}

// Turns Qt's touch id into a small number that stays the same while the finger is down. The first
// finger is 0, like the mouse; others get 1 to 255. With 1 and 3 taken, the next finger gets 2.
// Returns false when all are in use.
bool TouchPad::touchIdentifier(int qtId, std::uint8_t& id)
{
    if (qtId == m_primaryTouch) {
        id = 0;
        return true;
    }
    const auto found = m_touchIds.find(qtId);
    if (found != m_touchIds.end()) {
        id = found->second;
        return true;
    }
    // The smallest identifier no other finger holds.
    for (int candidate = 1; candidate <= kMaxTouchId; ++candidate) {
        const bool taken = std::any_of(m_touchIds.begin(), m_touchIds.end(),
                                       [&](const std::pair<const int, std::uint8_t>& entry) {
                                           return entry.second == candidate;
                                       });
        if (!taken) {
            id = std::uint8_t(candidate);
            m_touchIds[qtId] = id;
            return true;
        }
    }
    return false;
}

void TouchPad::handleTouchEvent(QTouchEvent* event)
{
    const QList<QTouchEvent::TouchPoint>& points = event->touchPoints();
    // A new sequence starts with a clean table, and its first point becomes the primary finger.
    if (event->type() == QEvent::TouchBegin) {
        m_touchIds.clear();
        m_primaryTouch = points.isEmpty() ? -1 : points.first().id();
    }
    const bool end = event->type() == QEvent::TouchEnd;
    for (const QTouchEvent::TouchPoint& point : points) {
        const bool primary = point.id() == m_primaryTouch;
        // The sequence's end releases only the first finger; the other
        // fingers' releases arrive while the sequence is still running.
        if (end && !primary)
            continue;
        std::uint8_t state = 0;
        if (!touchState(point.state(), state))
            continue;
        std::uint8_t id = 0;
        if (!touchIdentifier(point.id(), id))
            continue;
        float x = 0.0f;
        float y = 0.0f;
        stagePointF(point.pos(), x, y);
        sendTouch(id, state, x, y);
        if (state == GlimUtils::sTouch::Released) {
            // The identifier is given up only after the release was sent, so the release still
            // carries the number of its press.
            if (primary)
                m_primaryTouch = -1;
            else
                m_touchIds.erase(point.id());
        }
    }
    if (end) {
        m_touchIds.clear();
        m_primaryTouch = -1;
    }
    // Accepting the begin event is what makes Qt deliver the updates and the end of the sequence
    // to this widget.
    event->accept();
}

bool TouchPad::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        handleTouchEvent(static_cast<QTouchEvent*>(event));
        return true;
    case QEvent::TouchCancel:
        m_touchIds.clear();
        m_primaryTouch = -1;
        event->accept();
        return true;
    default:
        return TouchPadOutput::event(event);
    }
}

void TouchPad::mouseTouch(QMouseEvent* event, std::uint8_t state)
{
    // Touches reach the stage as touch events; a mouse event made from one
    // would press the first finger twice.
    if (event->source() != Qt::MouseEventNotSynthesized)
        return;
    float x = 0.0f;
    float y = 0.0f;
    stagePoint(event->pos(), x, y);
    sendTouch(0, state, x, y);
}

void TouchPad::mousePressEvent(QMouseEvent* event)
{
    mouseTouch(event, GlimUtils::sTouch::Pressed);
}

// Qt sends this in place of the second press of a double click; treated as a press, it gives the
// following release its counterpart.
void TouchPad::mouseDoubleClickEvent(QMouseEvent* event)
{
    mouseTouch(event, GlimUtils::sTouch::Pressed);
}

void TouchPad::mouseMoveEvent(QMouseEvent* event)
{
    // Moves can also arrive with no button held, and those are no touch.
    if (event->buttons() == Qt::NoButton)
        return;
    mouseTouch(event, GlimUtils::sTouch::Moved);
    event->accept();
}

void TouchPad::mouseReleaseEvent(QMouseEvent* event)
{
    mouseTouch(event, GlimUtils::sTouch::Released);
    event->accept();
}

// Accepted without action, so the wheel does not scroll a parent widget.
void TouchPad::wheelEvent(QWheelEvent* event)
{
    event->accept();
}

void TouchPad::dragEnterEvent(QDragEnterEvent* event)
{
    dropCommand(event);
}

void TouchPad::dropEvent(QDropEvent* event)
{
    dropCommand(event);
}

// Serves both drag enter and drop with one set of rules, so the cursor promises just what a drop
// will do. Entering only answers whether the data is welcome; commands are sent on the drop
// itself.
void TouchPad::dropCommand(QDropEvent* event)
{
    // Refusal is the default for the early returns below.
    event->ignore();
    if (!event->mimeData())
        return;
    CommandMessage* message = commandFromMimeData(event->mimeData());
    if (!message)
        return;
    const bool drop = event->type() == QEvent::Drop;
    switch (message->type()) {
    case CommandMessage::SetEffect:
        // sendCommand() takes over the message on a drop; on entering it was only needed for its
        // type and is deleted here.
        if (drop)
            sendCommand(message);
        else
            delete message;
        event->acceptProposedAction();
        return;
    case CommandMessage::ClipSelection:
        if (m_mode == 0) {
            if (drop) {
                CommandMessage::sIdList list;
                if (message->readClipSelection(list)) {
                    // The last clip of the selection is the one armed; an empty selection gives
                    // -1.
                    const std::int32_t clip = list.count > 0 ? std::int32_t(list.id(list.count - 1)) : -1;
                    Engine* engine = Engine::instance();
                    const std::uint32_t colour = engine ? engine->configuration()->timelineClipColor() : 0;
                    sendCommand(CommandMessage::createArmRecording(clip, colour));
                }
            }
            event->acceptProposedAction();
            // The selection was only read and a new command sent in its place, so this message is
            // still owned here.
            delete message;
            return;
        }
        // In any other mode a clip selection is refused like an unknown command.
        break;
    default:
        break;
    }
    event->ignore();
    delete message;
}
