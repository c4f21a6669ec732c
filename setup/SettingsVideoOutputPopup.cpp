/*
 * Hosts the video-output switch in a popup window: the state to show is passed down to the
 * content, and the content's request is emitted again as the popup's own signal.
 */
#include "SettingsVideoOutputPopup.h"

#include "SettingsVideoOutputPopupContent.h"

SettingsVideoOutputPopup::SettingsVideoOutputPopup(const sImagePathPair& images, unsigned char allowedSides,
                                                   QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new SettingsVideoOutputPopupContent(images, this))
{
    connect(this, &PopupWindow::contentRectChanged, this, &SettingsVideoOutputPopup::onContentRectChanged);
    connect(m_content, &SettingsVideoOutputPopupContent::videoOutputChanged, this,
            &SettingsVideoOutputPopup::onVideoOutputChanged);
    // Large enough for the popup's own minimum plus the content's wish.
    resize(minimumSizeHint() + m_content->sizeHint());
}

void SettingsVideoOutputPopup::setVideoOutput(bool enabled)
{
    m_content->setVideoOutput(enabled);
}

void SettingsVideoOutputPopup::onContentRectChanged()
{
    m_content->setGeometry(contentRect());
}

void SettingsVideoOutputPopup::onVideoOutputChanged(bool enabled)
{
    emit videoOutputChanged(enabled);
}
