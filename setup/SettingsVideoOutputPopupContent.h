#pragma once

#include "GlimWidget.h"
#include "ImagePaths.h"

class GlimButton;

// The video-output switch. It shows the state the rig output last reported
// and asks for the opposite; it never changes its picture on its own.
class SettingsVideoOutputPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    // images: switch on, switch off.
    SettingsVideoOutputPopupContent(const sImagePathPair& images, QWidget* parent);

    virtual void setVideoOutput(bool enabled);

    QSize sizeHint() const override;

    bool isEnabledShown() const { return m_enabled; }
    GlimButton* toggleButton() const { return m_toggleButton; }

signals:
    void videoOutputChanged(bool enabled);

public slots:
    void onVideoOutputButtonClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    sImagePathPair m_images;
    bool m_enabled = false;
    GlimButton* m_toggleButton;
};
