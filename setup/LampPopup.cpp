/*
 * Wraps the lamp-mode grid in a popup window, keeps the grid on the window's content rectangle and
 * forwards the operator's choice.
 */
#include "LampPopup.h"

#include "LampPopupContent.h"

LampPopup::LampPopup(const QString* iconPaths, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent)
{
    QSize size = minimumSizeHint();
    m_content = new LampPopupContent(iconPaths, this);
    connect(this, &PopupWindow::contentRectChanged, this, &LampPopup::onContentRectChanged);
    connect(m_content, &LampPopupContent::lampModeSelected, this, &LampPopup::onLampModeSelected);
    size += m_content->sizeHint();
    resize(size);
}

void LampPopup::setSelectedMode(int mode)
{
    if (m_content)
        m_content->setSelected(mode);
}

void LampPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void LampPopup::onLampModeSelected(Lamp::EnumLampMode lampMode)
{
    emit lampModeSelected(lampMode);
    // Hiding keeps the popup and its grid alive, so the owner can show the same object again with
    // its marker kept.
    hide();
}
