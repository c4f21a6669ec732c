/*
 * Wraps the input page in a popup, sizes the popup from the page's hint and fits the page to the
 * content rectangle whenever that changes.
 */
#include "SettingsInputPopup.h"

#include "SettingsInputPopupContent.h"

SettingsInputPopup::SettingsInputPopup(const sImagePathSix& images, unsigned char allowedSides,
                                               QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new SettingsInputPopupContent(images, this))
{
    connect(this, &PopupWindow::contentRectChanged, this, &SettingsInputPopup::onContentRectChanged);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void SettingsInputPopup::refresh()
{
    m_content->refresh();
}

void SettingsInputPopup::onContentRectChanged()
{
    m_content->setGeometry(contentRect());
}

void SettingsInputPopup::showEvent(QShowEvent* event)
{
    // Runs before the base handler, so the fields are already current there.
    refresh();
    PopupWindow::showEvent(event);
}
