/*
 * Wraps a content widget in a popup: selection calls go down to the content, and its colour
 * choices come back up as the popup's own signal. The content is laid out again whenever the popup
 * reports a new content rectangle.
 */
#include "ColorLabelPopup.h"

#include "ColorLabelPopupContent.h"

ColorLabelPopup::ColorLabelPopup(unsigned char allowedSides, QWidget* parent) : PopupWindow(allowedSides, parent)
{
    m_content = new ColorLabelPopupContent(this);
    connect(this, &PopupWindow::contentRectChanged, this, &ColorLabelPopup::onContentRectChanged);
    connect(m_content, SIGNAL(colorSelected(unsigned int)), this, SLOT(onColorSelected(unsigned int)));
    resize(minimumSizeHint() + m_content->sizeHint());
}

void ColorLabelPopup::setColor(unsigned int color)
{
    m_content->selectColor(color);
}

void ColorLabelPopup::clearSelection()
{
    m_content->clearSelection();
}

void ColorLabelPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void ColorLabelPopup::onColorSelected(unsigned int color)
{
    emit colorSelected(color);
}
