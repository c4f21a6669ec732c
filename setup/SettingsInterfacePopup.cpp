/*
 * Wraps the interface page in a popup, sizes the popup from the page's hint and fits the page to
 * the content rectangle whenever that changes.
 */
#include "SettingsInterfacePopup.h"

#include "SettingsInterfacePopupContent.h"

SettingsInterfacePopup::SettingsInterfacePopup(const sImagePathNine& images, unsigned char allowedSides,
                                               QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new SettingsInterfacePopupContent(images, this))
{
    connect(this, &PopupWindow::contentRectChanged, this, &SettingsInterfacePopup::onContentRectChanged);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void SettingsInterfacePopup::refresh()
{
    m_content->refresh();
}

void SettingsInterfacePopup::onContentRectChanged()
{
    m_content->setGeometry(contentRect());
}

void SettingsInterfacePopup::showEvent(QShowEvent* event)
{
    // Loads the engine's values before the base class handles the show event.
    refresh();
    PopupWindow::showEvent(event);
}
