/*
 * Holds one content widget in a popup window and fits it to the content rectangle whenever that
 * changes.
 */
#include "SettingsFXPopup.h"

#include "SettingsFXPopupContent.h"

SettingsFXPopup::SettingsFXPopup(const sImagePathTen& images, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new SettingsFXPopupContent(images, this))
{
    connect(this, &PopupWindow::contentRectChanged, this, &SettingsFXPopup::onContentRectChanged);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void SettingsFXPopup::refresh()
{
    m_content->refresh();
}

void SettingsFXPopup::onContentRectChanged()
{
    // The content is placed by hand, since no layout does it.
    m_content->setGeometry(contentRect());
}
