/*
 * Wraps the grid of mode buttons in a popup window: the grid follows the window's content
 * rectangle, and a choice is passed on before the popup hides.
 */
#include "AddressPopup.h"

#include "AddressPopupContent.h"

AddressPopup::AddressPopup(const QString* iconPaths, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent)
{
    QSize size = minimumSizeHint();
    m_content = new AddressPopupContent(iconPaths, this);
    connect(this, &PopupWindow::contentRectChanged, this, &AddressPopup::onContentRectChanged);
    connect(m_content, &AddressPopupContent::addressSelected, this, &AddressPopup::onAddressSelected);
    size += m_content->sizeHint();
    // Comes after the connections, so that a content rectangle change caused by this resize
    // already reaches the grid.
    resize(size);
}

void AddressPopup::setSelectedMode(int mode)
{
    if (m_content)
        m_content->setSelected(mode);
}

void AddressPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void AddressPopup::onAddressSelected(AddressPopupContent::EnumAddressMode addressMode)
{
    emit addressSelected(addressMode);
    hide();
}
