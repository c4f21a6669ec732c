/*
 * Wraps a yes/no question in a popup and turns its closing into an answer. A button's answer is
 * stored by onFinished, which closes the popup; closeEvent then starts a short timer, and
 * onComplete emits what was stored. Call setKind before present, which refreshes the question and
 * resets the answer.
 */
#include "ConfirmPopup.h"

#include "ConfirmPopupContent.h"

#include <QCloseEvent>
#include <QTimer>

ConfirmPopup::ConfirmPopup(const sConfirmPopupImages& images, unsigned char allowedSides, QWidget* parent)
    : PopupWindow(allowedSides, parent), m_content(new ConfirmPopupContent(images, this))
{
    connect(this, &PopupWindow::contentRectChanged, this, &ConfirmPopup::onContentRectChanged);
    connect(m_content, &ConfirmPopupContent::finished, this, &ConfirmPopup::onFinished);
    resize(minimumSizeHint() + m_content->sizeHint());
}

void ConfirmPopup::present()
{
    if (m_content)
        m_content->refresh();
    // Without the reset, a click outside could repeat an earlier yes.
    m_confirmed = false;
    show();
}

bool ConfirmPopup::isConfirmed() const
{
    return m_confirmed;
}

int ConfirmPopup::kind() const
{
    return m_content ? m_content->kind() : ConfirmPopupContent::KindNone;
}

void ConfirmPopup::setKind(int kind)
{
    if (m_content)
        m_content->setKind(kind);
}

void ConfirmPopup::onContentRectChanged()
{
    if (m_content)
        m_content->setGeometry(contentRect());
}

void ConfirmPopup::onFinished(bool confirmed)
{
    m_confirmed = confirmed;
    close();
}

void ConfirmPopup::onComplete()
{
    emit finished(m_confirmed);
}

void ConfirmPopup::closeEvent(QCloseEvent* event)
{
    PopupWindow::closeEvent(event);
    // With the popup as context object, the pending call is dropped if the popup is destroyed
    // first.
    QTimer::singleShot(CompleteDelayMs, this, &ConfirmPopup::onComplete);
}
