/*
 * Keeps a colour selector centred in the space it is given, relaying selection calls down and
 * chosen colours up.
 */
#include "ColorLabelPopupContent.h"

#include "ColorLabelSelector.h"

ColorLabelPopupContent::ColorLabelPopupContent(QWidget* parent) : GlimWidget(parent)
{
    m_selector = new ColorLabelSelector(this);
    connect(m_selector, SIGNAL(colorSelected(unsigned int)), this, SLOT(onColorSelected(unsigned int)));
}

void ColorLabelPopupContent::selectColor(unsigned int color)
{
    m_selector->selectColor(color);
}

void ColorLabelPopupContent::clearSelection()
{
    m_selector->clearSelection();
}

QSize ColorLabelPopupContent::sizeHint() const
{
    // The selector sizes itself in its constructor, so its size is valid here: 274 by 330 gives a
    // hint of 278 by 334.
    return QSize(4, 4) + m_selector->size();
}

void ColorLabelPopupContent::onColorSelected(unsigned int color)
{
    emit colorSelected(color);
}

void ColorLabelPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    m_selector->move((width() - m_selector->width()) / 2, (height() - m_selector->height()) / 2);
}
