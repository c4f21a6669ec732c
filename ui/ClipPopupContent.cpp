/*
 * Stacks a colour selector above a trim editor and its button, and passes their input on as
 * signals. setClip() decides whether the trim row shows; sizeHint() and resizeEvent() both follow
 * that choice, so the owner has to resize after changing the clip.
 */
#include "ClipPopupContent.h"

#include "ClipEdit.h"
#include "ColorLabelSelector.h"
#include "GlimButton.h"

#include <algorithm>

ClipPopupContent::ClipPopupContent(const QString& trimIconPath, QWidget* parent) : GlimWidget(parent)
{
    m_selector = new ColorLabelSelector(this);
    m_selector->setToolTip(tr("Clip color as it will appear in the Timeline"));
    m_editor = new ClipEdit(this);
    m_editor->setToolTip(tr("Click/Drag to position the trim markers"));
    m_editor->resize(m_editor->sizeHint());
    m_trimButton = new GlimButton(this);
    m_trimButton->setToolTip(tr("Trim"));
    m_trimButton->setImage(GlimButton::StateNormal, trimIconPath, true);
    connect(m_selector, &ColorLabelSelector::colorSelected, this, &ClipPopupContent::onColorSelected);
    connect(m_trimButton, &GlimButton::clicked, this, &ClipPopupContent::onTrimButtonClicked);
}

void ClipPopupContent::setColor(unsigned int color)
{
    m_selector->selectColor(color);
}

void ClipPopupContent::clearColor()
{
    m_selector->clearSelection();
}

void ClipPopupContent::setClip(int clipId)
{
    m_editor->setClip(clipId);
    // -1 means there is no single clip to trim, as when several are selected.
    const bool single = clipId != -1;
    m_editor->setVisible(single);
    m_trimButton->setVisible(single);
}

void ClipPopupContent::refreshClip()
{
    m_editor->renderClip();
}

void ClipPopupContent::onColorSelected(unsigned int color)
{
    emit colorSelected(color);
}

void ClipPopupContent::onTrimButtonClicked()
{
    unsigned start = 0;
    unsigned end = 0;
    // Read and sent before the reset, which would otherwise wipe the range the user set.
    m_editor->trimRange(start, end);
    emit trimClip(start, end);
    m_editor->resetMarkers();
}

QSize ClipPopupContent::sizeHint() const
{
    // isHidden() tells the editor's own state; isVisible() would be false while the popup has not
    // been shown yet, and the hint too small.
    const bool editor = !m_editor->isHidden();
    int height = Margin + m_selector->height();
    if (editor)
        height += m_editor->height() + EditorGap;
    return QSize(Margin + std::max(m_selector->width(), m_editor->sizeHint().width()), height);
}

void ClipPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const bool editor = !m_editor->isHidden();
    const int s = m_selector->height();
    const int e = editor ? m_editor->height() : 0;
    const int n = 1 + (editor ? 1 : 0);
    // The free height is split evenly above, between and below the rows. With a height of 116, a
    // selector of 40 and an editor of 60, the gap is 16 / 3 = 5 and the trim row starts at 40 + 2
    // * 5 = 50.
    const int gap = (height() - s - e) / (n + 1);
    m_selector->move((width() - m_selector->width()) / 2, gap);
    const int y = s + 2 * gap;
    m_trimButton->move(width() - m_trimButton->width(), y);
    m_editor->setGeometry(0, y, width() - m_trimButton->width(), e);
}
