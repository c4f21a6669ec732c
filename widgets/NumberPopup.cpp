/*
 * Joins the keypad widget to the popup frame and merges two inputs, clicked keys and keyboard
 * keys, into one numberSelected signal. The frame works out its content rectangle when it is
 * placed, and the keypad is then fitted into it.
 */
#include "NumberPopup.h"

#include <QKeyEvent>

NumberPopup::NumberPopup(unsigned char allowedSides, QWidget* parent) : PopupWindow(allowedSides, parent)
{
    m_content = new NumberPopupContent(this);
    connect(this, &PopupWindow::contentRectChanged, this, &NumberPopup::onContentRectChanged);
    connect(m_content, &NumberPopupContent::numberSelected, this, &NumberPopup::onNumberSelected);
    // The frame's minimum size is added to the keypad's own, and placement beside the anchor later
    // works with this total.
    resize(minimumSizeHint() + m_content->sizeHint());
}

void NumberPopup::setNegativeAllowed(bool allowed)
{
    m_content->setMinusVisible(allowed);
}

void NumberPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void NumberPopup::onNumberSelected(NumberPopupContent::EnumNumbers key)
{
    emit numberSelected(key);
}

void NumberPopup::keyPressEvent(QKeyEvent* event)
{
    using N = NumberPopupContent;
    // The digit keys in keyboard order 0..9.
    static const N::EnumNumbers Digits[10] = {N::Number0, N::Number1, N::Number2, N::Number3, N::Number4,
                                              N::Number5, N::Number6, N::Number7, N::Number8, N::Number9};
    const int key = event->key();
    // Qt numbers the digit keys in sequence, so Key_7 gives index 7. The table is needed because
    // key ids follow the keypad: Number7 is 0.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        emit numberSelected(Digits[key - Qt::Key_0]);
    } else if (key == Qt::Key_Minus) {
        // Typed minus works even while the minus key is hidden.
        emit numberSelected(N::NumberMinus);
    } else if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        emit numberSelected(N::NumberBackspace);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Hiding makes the base class emit finished, on which the owner takes over the typed
        // number.
        hide();
    } else {
        PopupWindow::keyPressEvent(event);
    }
}
