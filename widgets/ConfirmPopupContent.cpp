/*
 * Lays out four buttons in two centred rows, picture and question mark above, no and yes below,
 * and reports the choice through finished. setKind only stores which action is being confirmed;
 * refresh turns it into tooltips and a picture, so it has to run afterwards for the change to
 * show. sizeHint and resizeEvent share the row sizes, which keeps the two in step.
 */
#include "ConfirmPopupContent.h"

#include "GlimButton.h"

#include <algorithm>

ConfirmPopupContent::ConfirmPopupContent(const sConfirmPopupImages& images, QWidget* parent)
    : GlimWidget(parent),
      m_pictureButton(new GlimButton(this)),
      m_questionButton(new GlimButton(this)),
      m_yesButton(new GlimButton(this)),
      m_noButton(new GlimButton(this)),
      m_images(images)
{
    // This picture stays until refresh runs with another valid kind.
    m_pictureButton->setImage(GlimButton::StateNormal, m_images.kindPaths[KindClose], true);
    m_questionButton->setImage(GlimButton::StateNormal, m_images.questionMarkPath, true);
    m_yesButton->setImage(GlimButton::StateNormal, m_images.yesPath, true);
    m_noButton->setImage(GlimButton::StateNormal, m_images.noPath, true);

    const QString question = tr("Do you want to exit without saving changes?");
    m_pictureButton->setToolTip(question);
    m_questionButton->setToolTip(question);
    m_yesButton->setToolTip(tr("Yes, exit without saving changes"));
    m_noButton->setToolTip(tr("Cancel"));

    // The pictures only show the question; they take no clicks.
    m_pictureButton->setEnabled(false);
    m_questionButton->setEnabled(false);

    connect(m_yesButton, &GlimButton::clicked, this, &ConfirmPopupContent::onYesButtonClicked);
    connect(m_noButton, &GlimButton::clicked, this, &ConfirmPopupContent::onNoButtonClicked);
}

int ConfirmPopupContent::kind() const
{
    return m_kind;
}

void ConfirmPopupContent::setKind(int kind)
{
    m_kind = kind;
}

void ConfirmPopupContent::refresh()
{
    // Stays empty for a kind outside the three cases, which clears both tooltips.
    QString question;
    switch (m_kind) {
    case KindClose:
        question = tr("Are you sure you want to exit without saving changes?");
        break;
    case KindOpen:
        question = tr("Are you sure you want to open a show file without saving changes?");
        break;
    case KindNew:
        question = tr("Are you sure you want to start a new show file without saving changes?");
        break;
    default:
        break;
    }
    m_pictureButton->setToolTip(question);
    m_questionButton->setToolTip(question);
    // Guards the array index, since setKind stores its value unchecked. Any other kind keeps the
    // picture shown before.
    if (m_kind >= KindClose && m_kind <= KindNew)
        m_pictureButton->setImage(GlimButton::StateNormal, m_images.kindPaths[m_kind], true);
}

QSize ConfirmPopupContent::row1() const
{
    return QSize(m_pictureButton->width() + Gap + m_questionButton->width(),
                 std::max(m_pictureButton->height(), m_questionButton->height()));
}

QSize ConfirmPopupContent::row2() const
{
    return QSize(m_noButton->width() + Gap + m_yesButton->width(),
                 std::max(m_noButton->height(), m_yesButton->height()));
}

QSize ConfirmPopupContent::sizeHint() const
{
    const QSize r1 = row1();
    const QSize r2 = row2();
    // The wider row sets the width, and the height adds both rows and the gap between them.
    // resizeEvent centres the same block, so at this size Margin is left around it.
    return QSize(2 * Margin + std::max(r1.width(), r2.width()), 2 * Margin + r1.height() + Gap + r2.height());
}

void ConfirmPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const QSize r1 = row1();
    const QSize r2 = row2();
    const int y = (height() - (r1.height() + r2.height() + Gap)) / 2;
    int x = (width() - r1.width()) / 2;
    m_pictureButton->move(x, y);
    // Both buttons start at the same y, so a lower one lines up with the top of its row.
    m_questionButton->move(x + m_pictureButton->width() + Gap, y);
    x = (width() - r2.width()) / 2;
    const int y2 = y + r1.height() + Gap;
    m_noButton->move(x, y2);
    m_yesButton->move(x + m_noButton->width() + Gap, y2);
}

void ConfirmPopupContent::onYesButtonClicked()
{
    // In the popup this reaches ConfirmPopup::onFinished, which stores the answer and closes.
    emit finished(true);
}

void ConfirmPopupContent::onNoButtonClicked()
{
    emit finished(false);
}
