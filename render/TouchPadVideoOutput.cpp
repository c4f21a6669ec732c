/*
 * Shows the picture in a window of its own and lays a fading mode switch over it. Mouse movement
 * calls showIcon, which restarts the display time; fadeStep, called from outside with the elapsed
 * milliseconds, then moves the alpha that drawing, the click test and the cursor all depend on.
 * Clicks on the icon, double clicks and Escape end in setMode, which changes the window state.
 */
#include "TouchPadVideoOutput.h"

#include "Engine.h"
#include "WidgetContext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>

#include <algorithm>

namespace {

constexpr int kIconShowMs = 2000;
constexpr float kFadeInPerMs = 0.4f;
constexpr float kFadeOutPerMs = 0.1f;
constexpr int kAlphaMax = 255;
constexpr int kIconCorners = 4;
const float kIconTexCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};

} // namespace

TouchPadVideoOutput::TouchPadVideoOutput(const QString iconPaths[2], bool stayOnTop, const QGLFormat& format,
                                         QWidget* parent, const QGLWidget* shareWidget)
    : TouchPadOutput(format, nullptr, shareWidget, stayOnTop ? Qt::WindowStaysOnTopHint : Qt::WindowFlags())
{
    // A top-level window of its own whatever the caller passes: it goes on
    // another screen.
    Q_UNUSED(parent);
    m_iconPaths[0] = iconPaths[0];
    m_iconPaths[1] = iconPaths[1];
    // Without tracking, Qt reports moves only while a button is held, and a plain move would not
    // bring up the icon.
    setMouseTracking(true);
    // A non-empty base makes resizeGL append the size, as in "Video Output (1280 x 720)".
    m_titleBase = QCoreApplication::translate("TouchPadVideoOutput", "Video Output");
}

TouchPadVideoOutput::~TouchPadVideoOutput() = default;

void TouchPadVideoOutput::initializeGL()
{
    // While windowed the full-screen icon is offered, and the other way round.
    const QString* paths[2] = {&m_iconPaths[1], &m_iconPaths[0]};
    for (int m = 0; m < 2; ++m) {
        const QPixmap pixmap(*paths[m]);
        // The texture stays 0, which drawIcon and the click test take as no icon.
        if (pixmap.isNull())
            continue;
        sIcon& icon = m_icons[m];
        icon.texture = bindTexture(pixmap, GL_TEXTURE_2D, GL_RGBA);
        icon.width = pixmap.width();
        icon.height = pixmap.height();
        const float w = float(icon.width);
        const float h = float(icon.height);
        const float vertices[8] = {0.0f, 0.0f, w, 0.0f, w, h, 0.0f, h};
        std::copy(vertices, vertices + 8, icon.vertices);
    }
}

void TouchPadVideoOutput::paintGL()
{
    // The base has unbound the contrast program by the time it returns, so the icon keeps its own
    // colours.
    TouchPadOutput::paintGL();
    drawIcon();
}

void TouchPadVideoOutput::drawIcon()
{
    const sIcon& icon = currentIcon();
    if (m_iconAlpha == 0 || icon.texture == 0)
        return;
    const int w = width();
    const int h = height();
    beginPixelOverlay(w, h);
    glColor4ub(255, 255, 255, m_iconAlpha);
    glTranslatef(float(w - icon.width), 0.0f, 0.0f);
    drawTexturedArrays(icon.texture, GL_TRIANGLE_FAN, icon.vertices, kIconTexCoords, kIconCorners);
    glDisable(GL_BLEND);
}

void TouchPadVideoOutput::deleteIcons()
{
    // Without icons the context that is current stays so.
    const bool hasIcons = m_icons[0].texture != 0 || m_icons[1].texture != 0;
    if (hasIcons && WidgetContext::makeCurrent(*this)) {
        for (const sIcon& icon : m_icons) {
            if (icon.texture != 0)
                deleteTexture(icon.texture);
        }
    }
    // Cleared even when the context could not be made current, so that no old texture name is
    // drawn or deleted again.
    for (sIcon& icon : m_icons)
        icon = sIcon();
}

void TouchPadVideoOutput::requestMode(int mode)
{
    if (mode != m_mode)
        setMode(mode);
}

void TouchPadVideoOutput::setMode(int mode)
{
    if (mode == m_mode)
        return;
    // Stored before updateCursor, which reads it; currentIcon also switches at once, at the
    // present alpha.
    m_mode = mode;
    setWindowState(mode == FullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    updateCursor();
}

void TouchPadVideoOutput::fadeStep(int ms)
{
    if (m_iconShowing) {
        if (m_iconAlpha < kAlphaMax) {
            // The added 1 moves the alpha even for 0 ms. A 40 ms step gives 17, so full opacity
            // takes 15 steps, or 600 ms.
            const int step = int(float(ms) * kFadeInPerMs + 1.0f);
            m_iconAlpha = std::uint8_t(std::min(kAlphaMax, int(m_iconAlpha) + step));
        }
        // Counted from showIcon, so the display time includes the fade-in.
        m_showingTime += ms;
        if (m_showingTime >= kIconShowMs)
            m_iconShowing = false;
    } else if (m_iconAlpha > 0) {
        // Slower than the fade-in: 40 ms takes off 5, and 255 is gone after 51 steps.
        const int step = int(float(ms) * kFadeOutPerMs + 1.0f);
        m_iconAlpha = std::uint8_t(std::max(0, int(m_iconAlpha) - step));
        if (m_iconAlpha == 0)
            updateCursor();
    }
    update();
}

void TouchPadVideoOutput::showIcon()
{
    // The alpha is left alone, so an icon halfway through fading out brightens from there.
    m_iconShowing = true;
    m_showingTime = 0;
    updateCursor();
}

void TouchPadVideoOutput::updateCursor()
{
    // In full screen the pointer disappears only once the icon has faded completely.
    if (m_mode == FullScreen && !m_iconShowing && m_iconAlpha == 0)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

void TouchPadVideoOutput::closeEvent(QCloseEvent* event)
{
    TouchPadOutput::closeEvent(event);
    // A refused close leaves the window open, so the output must stay enabled.
    if (!event->isAccepted())
        return;
    if (Engine* engine = Engine::instance())
        engine->sacnOutput()->setVideoOutputEnabled(false);
}

void TouchPadVideoOutput::mousePressEvent(QMouseEvent* event)
{
    const sIcon& icon = currentIcon();
    const QPoint p = event->pos();
    // Qt's y runs downwards, so the bottom-right corner has the largest coordinates: in an 800 x
    // 600 window a 64 x 64 icon reacts from x 736 and y 536. An invisible icon takes no clicks.
    const bool inIcon = icon.texture != 0 && m_iconAlpha > 0 && p.x() >= width() - icon.width &&
                        p.y() >= height() - icon.height;
    if (inIcon)
        setMode(m_mode == FullScreen ? Windowed : FullScreen);
    event->accept();
}

void TouchPadVideoOutput::mouseDoubleClickEvent(QMouseEvent* event)
{
    setMode(m_mode == FullScreen ? Windowed : FullScreen);
    event->accept();
}

void TouchPadVideoOutput::mouseMoveEvent(QMouseEvent* event)
{
    showIcon();
    event->accept();
}

void TouchPadVideoOutput::enterEvent(QEvent*)
{
    showIcon();
}

void TouchPadVideoOutput::leaveEvent(QEvent*)
{
    showIcon();
}

void TouchPadVideoOutput::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        requestMode(Windowed);
        event->accept();
        return;
    }
    TouchPadOutput::keyPressEvent(event);
}
