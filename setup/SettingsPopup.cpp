/*
 * Wraps the menu's content widget in a popup window and forwards in both directions. Updates from
 * the panel go down to the content, and the content's signals go up through slots that emit the
 * popup's own.
 */
#include "SettingsPopup.h"

#include "SettingsPopupContent.h"

SettingsPopup::SettingsPopup(const sSettingsPopupImages& images, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new SettingsPopupContent(images, this))
{
    // The content is not in a layout; it gets its geometry only through this signal, so the
    // connection has to exist before the resize below.
    connect(this, &PopupWindow::contentRectChanged, this, &SettingsPopup::onContentRectChanged);
    connect(m_content, &SettingsPopupContent::touchPadModeChanged, this, &SettingsPopup::onTouchPadModeChanged);
    connect(m_content, &SettingsPopupContent::videoOutputChanged, this, &SettingsPopup::onVideoOutputChanged);
    connect(m_content, &SettingsPopupContent::newShow, this, &SettingsPopup::onNewShow);
    connect(m_content, &SettingsPopupContent::openShow, this, &SettingsPopup::onOpenShow);
    connect(m_content, &SettingsPopupContent::saveShow, this, &SettingsPopup::onSaveShow);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void SettingsPopup::setVideoOutput(bool enabled)
{
    m_content->setVideoOutput(enabled);
}

void SettingsPopup::refreshInterfacePage()
{
    m_content->refreshInterfacePage();
}

void SettingsPopup::refreshFxPage()
{
    m_content->refreshFxPage();
}

void SettingsPopup::refreshInputPage()
{
    m_content->refreshInputPage();
}

void SettingsPopup::onContentRectChanged()
{
    m_content->setGeometry(contentRect());
}

void SettingsPopup::onTouchPadModeChanged(unsigned char mode)
{
    emit touchPadModeChanged(mode);
}

void SettingsPopup::onVideoOutputChanged(bool enabled)
{
    emit videoOutputChanged(enabled);
}

void SettingsPopup::onNewShow()
{
    // With a direct connection the receiver runs inside the emit, so hiding afterwards would leave
    // the menu on screen until the receiver had returned.
    hide();
    emit newShow();
}

void SettingsPopup::onOpenShow()
{
    hide();
    emit openShow();
}

void SettingsPopup::onSaveShow()
{
    hide();
    emit saveShow();
}
