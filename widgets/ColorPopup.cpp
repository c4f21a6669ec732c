/*
 * Puts the colour editor into a popup, passing a colour down through setColor and edits back up
 * through colorChanged. The editor is a child of the popup and is laid out again when the content
 * rectangle changes.
 */
#include "ColorPopup.h"

ColorPopup::ColorPopup(const sImagePathSix& images, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent)
{
    m_content = new ColorPopupContent(images, this);
    connect(this, &PopupWindow::contentRectChanged, this, &ColorPopup::onContentRectChanged);
    connect(m_content, &ColorPopupContent::colorChanged, this, &ColorPopup::onColorChanged);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void ColorPopup::setColor(const GlimUtils::sARGB& color)
{
    m_content->setColor(color);
}

void ColorPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void ColorPopup::onColorChanged(const GlimUtils::sARGB& color)
{
    emit colorChanged(color);
}
