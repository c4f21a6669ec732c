#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"
#include "TouchPadClient.h"

#include <QGLFormat>
#include <QRect>

class PatchSetup;
class TouchPad;

// The middle of the main window: the stage and, in its place while the rig
// is being built, the patch editor. It installs the editor's patch when the
// operator leaves the editor and keeps the stage in step with the engine.
class TouchPadPanel : public GlimWidget, public TouchPadClient, public NotificationClient
{
    Q_OBJECT

public:
    enum EnumMode
    {
        ModeStage = 0,
        ModePatchEditor = 1
    };

    TouchPadPanel(const sTouchPadPanelImages& images, QWidget* parent);

    void setOpacity(float opacity) override;
    virtual void releaseGL();
    virtual void closeVideoOutput();
    virtual void setMode(int newMode);
    virtual void showCurrentPage();
    // Installs the editor's pending changes as the rig's patch; does
    // nothing unless the editor is open and holds changes.
    virtual void applyPatchEdits();
    virtual void reloadPatch();
    virtual void updateVideoOutput();
    virtual void updateOffscreenSize();
    virtual void layoutStage();
    virtual void contentRect(QRect& rect) const;
    virtual void setOffscreenAspect(int patchWidth, int patchHeight);

    void viewport(int& width, int& height, float& extentX, float& extentY) override;
    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override;
    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override;
    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override;
    void deleteTexture(unsigned int texture) override;

    void notify(const NotificationManager::NotificationMap& notifications) override;

    // The stage's format: double-buffered RGBA with 8 bits a channel and a
    // depth buffer for effects that depth-test.
    static QGLFormat stageFormat();

    int mode() const { return m_mode; }
    TouchPad* touchPad() const { return m_touchPad; }
    PatchSetup* patchSetup() const { return m_patchSetup; }

public slots:
    void onClosePatch();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_mode = ModeStage;
    TouchPad* m_touchPad = nullptr;
    PatchSetup* m_patchSetup = nullptr;
};
