/*
 * Shows either the stage or the patch editor in the same area and passes texture, geometry and
 * video output calls on to the stage. Changes of page go through setMode, which first installs
 * pending editor changes in the engine's output and then swaps the two widgets. In the other
 * direction, notify receives the engine's notifications and brings the stage and editor up to
 * date. The stage is laid out by its own aspect, so it is placed again on a resize and when the
 * offscreen size changes.
 */
#include "TouchPadPanel.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "Patch.h"
#include "PatchSetup.h"
#include "TouchPad.h"
#include "TouchPadImagePaths.h"


#include <QResizeEvent>

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kContentMargin = 1;
constexpr int kDepthBits = 16;
constexpr int kColourBits = 8;

TouchPadImagePaths stagePaths(const sTouchPadImages& images)
{
    TouchPadImagePaths paths;
    paths.digits = images.digitsPath;
    paths.vertexShader = images.vertexShaderPath;
    paths.fragmentShader = images.fragmentShaderPath;
    for (int i = 0; i < sTouchPadImages::VideoOutputIconCount; ++i)
        paths.videoIcons[i] = images.videoOutputIconPaths[i];
    return paths;
}

} // namespace

TouchPadPanel::TouchPadPanel(const sTouchPadPanelImages& images, QWidget* parent) : GlimWidget(parent)
{
    // Both pages are children of the panel, so Qt deletes them with it.
    m_touchPad = new TouchPad(stagePaths(images.touchPad), stageFormat(), this);
    m_patchSetup = new PatchSetup(images.patchSetup, this);
    connect(m_patchSetup, &PatchSetup::closePatch, this, &TouchPadPanel::onClosePatch);
    // Called directly, because setMode would return at once for the mode the panel starts in.
    showCurrentPage();
}

QGLFormat TouchPadPanel::stageFormat()
{
    QGLFormat format = QGLFormat::defaultFormat();
    format.setAccum(false);
    format.setAlpha(true);
    format.setAlphaBufferSize(kColourBits);
    format.setDepth(true);
    format.setDepthBufferSize(kDepthBits);
    format.setOverlay(false);
    format.setStencil(false);
    format.setStereo(false);
    format.setRgba(true);
    format.setRedBufferSize(kColourBits);
    format.setGreenBufferSize(kColourBits);
    format.setBlueBufferSize(kColourBits);
    format.setDirectRendering(true);
    format.setDoubleBuffer(true);
    // No wait for vertical sync: the stage and the video output both
    // swapping on it would halve the frame rate.
    format.setSwapInterval(0);
    return format;
}

void TouchPadPanel::setOpacity(float opacity)
{
    // The opacity acts as a switch here: any value above 0 shows the outline, 0 hides it.
    if (m_touchPad)
        m_touchPad->setShowOutline(opacity > 0.0f);
}

void TouchPadPanel::releaseGL()
{
    if (m_patchSetup)
        m_patchSetup->releaseGL();
    if (m_touchPad)
        m_touchPad->releaseGL();
}

void TouchPadPanel::closeVideoOutput()
{
    if (m_touchPad)
        m_touchPad->closeVideoOutput();
}

void TouchPadPanel::setMode(int newMode)
{
    if (newMode == m_mode)
        return;
    // Must come before m_mode changes, since applyPatchEdits does nothing unless the mode is still
    // the patch editor.
    applyPatchEdits();
    m_mode = newMode;
    showCurrentPage();
}

void TouchPadPanel::onClosePatch()
{
    // Leaving through setMode, rather than swapping the pages here, is what installs the pending
    // edits.
    setMode(ModeStage);
}

// Hides the page that leaves before showing the other, so the two are not both visible in between.
// A mode other than these two changes nothing.
void TouchPadPanel::showCurrentPage()
{
    if (m_mode == ModeStage) {
        if (m_patchSetup)
            m_patchSetup->hide();
        if (m_touchPad)
            m_touchPad->show();
    } else if (m_mode == ModePatchEditor) {
        if (m_touchPad)
            m_touchPad->hide();
        if (m_patchSetup)
            m_patchSetup->show();
    }
}

void TouchPadPanel::applyPatchEdits()
{
    if (m_mode != ModePatchEditor || !m_touchPad || !m_patchSetup || !m_patchSetup->isModified())
        return;
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    engine->sacnOutput()->setPatch(m_patchSetup->createPatch());
    // The patch is read back from the output, and without one the offscreen size stays as it is.
    if (const Patch* patch = engine->sacnOutput()->patch())
        setOffscreenAspect(patch->width(), patch->height());
    // Cleared after the patch is installed, so that the same edits are not installed again.
    m_patchSetup->clearModified();
}

// Keeps the offscreen width and derives the height from the patch's proportions: 640 wide with a
// patch of 20 by 10 gives a ratio of 0.5 and a height of 320. A patch of width 0 counts as square,
// which avoids the division by zero.
void TouchPadPanel::setOffscreenAspect(int patchWidth, int patchHeight)
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    std::int32_t width = 0;
    std::int32_t height = 0;
    engine->effectManager()->offscreenSize(width, height);
    const float ratio = patchWidth == 0 ? 1.0f : float(patchHeight) / float(patchWidth);
    const std::int32_t newWidth = std::max<std::int32_t>(1, width);
    // Adding 0.5 before the cast rounds to the nearest pixel, and the lower bound of 1 keeps a
    // very flat patch from giving a height of 0.
    const std::int32_t newHeight = std::max<std::int32_t>(1, std::int32_t(float(width * ratio) + 0.5f));
    engine->commandProcessor()->process(CommandMessage::createSetOffscreenSize(newWidth, newHeight));
}

void TouchPadPanel::reloadPatch()
{
    if (m_touchPad)
        m_touchPad->updateOutputScene();
    if (m_patchSetup) {
        Engine* engine = Engine::instance();
        // Without an engine the editor is given a null patch.
        m_patchSetup->loadPatch(engine ? engine->sacnOutput()->patch() : nullptr);
    }
}

void TouchPadPanel::updateVideoOutput()
{
    if (m_touchPad)
        m_touchPad->updateVideoOutputVisibility();
}

void TouchPadPanel::updateOffscreenSize()
{
    if (!m_touchPad)
        return;
    m_touchPad->updateOffscreenSize();
    // The stage's shape may have changed with the offscreen size, so it is fitted into the content
    // again.
    layoutStage();
}

void TouchPadPanel::contentRect(QRect& rect) const
{
    // One margin on each side: a panel of 800 by 600 gives 798 by 598 at (1, 1).
    rect = QRect(kContentMargin, kContentMargin, width() - 2 * kContentMargin, height() - 2 * kContentMargin);
}

void TouchPadPanel::layoutStage()
{
    if (!m_touchPad)
        return;
    QRect content;
    contentRect(content);
    // The size has to be set before the move, which reads the stage's new height. In a panel 600
    // high, a stage 400 high goes to y 199 and ends on row 598, the last one of the content.
    m_touchPad->resizeToAspect(content.size());
    // Left-aligned and flush with the bottom of the content.
    m_touchPad->move(kContentMargin, content.height() - m_touchPad->height() + kContentMargin);
}

void TouchPadPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    layoutStage();
    if (m_patchSetup) {
        QRect content;
        contentRect(content);
        // The editor fills the whole content, unlike the stage, which keeps its aspect.
        m_patchSetup->setGeometry(content);
    }
}

void TouchPadPanel::viewport(int& width, int& height, float& extentX, float& extentY)
{
    if (m_touchPad) {
        m_touchPad->renderGeometry(width, height, extentX, extentY);
        return;
    }
    // Without a stage both the size and the extent are reported as zero.
    width = height = 0;
    extentX = extentY = 0.0f;
}

void TouchPadPanel::overlayViewport(int& width, int& height, float& extentX, float& extentY)
{
    if (m_touchPad) {
        m_touchPad->viewGeometry(width, height, extentX, extentY);
        return;
    }
    width = height = 0;
    extentX = extentY = 0.0f;
}

unsigned int TouchPadPanel::bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format)
{
    // 0 is OpenGL's name for no texture, returned when there is no stage to bind with.
    return m_touchPad ? m_touchPad->bindPixmap(pixmap, target, format) : 0;
}

unsigned int TouchPadPanel::bindImageTexture(const QImage& image, unsigned int target, int format)
{
    return m_touchPad ? m_touchPad->bindImage(image, target, format) : 0;
}

void TouchPadPanel::deleteTexture(unsigned int texture)
{
    if (m_touchPad)
        m_touchPad->deleteTexture(texture);
}

// One map can carry several notifications, so each is tested on its own. The stop is handled after
// the start, so a map holding both leaves the stage in mode 0.
void TouchPadPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    if (!m_touchPad)
        return;
    if (hasNotification(notifications, NotificationManager::RecordingArmed) ||
        hasNotification(notifications, NotificationManager::RecordingStarted))
        m_touchPad->setMode(1);
    if (hasNotification(notifications, NotificationManager::RecordingStopped))
        m_touchPad->setMode(0);
    if (hasNotification(notifications, NotificationManager::PatchChanged))
        reloadPatch();
    if (hasNotification(notifications, NotificationManager::VideoOutputChanged))
        updateVideoOutput();
    if (hasNotification(notifications, NotificationManager::OffscreenSizeChanged))
        updateOffscreenSize();
}
