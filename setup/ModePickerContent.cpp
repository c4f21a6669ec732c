/*
 * Lays out a table of equally sized mode buttons and keeps a marker behind the selected one. A
 * subclass creates the buttons and hands them to finishButtons, which fixes the marker and the
 * table's shape; each resize then places the buttons and moves the marker after them.
 */
#include "ModePickerContent.h"

#include "GlimButton.h"
#include "PaintedPixmaps.h"

#include <QLabel>

#include <algorithm>
#include <memory>

ModePickerContent::ModePickerContent(QWidget* parent) : GlimWidget(parent)
{
}

void ModePickerContent::finishButtons(const std::vector<GlimButton*>& buttons)
{
    m_buttons = buttons;
    // The marker takes the first button's size, so that button needs its size by now. Without a
    // marker, setSelected only records the mode.
    if (!m_buttons.empty() && m_buttons.front() && !m_buttons.front()->size().isEmpty()) {
        std::unique_ptr<QPixmap> pixmap(createPopupPanelPixmap(m_buttons.front()->size()));
        if (pixmap) {
            m_marker = new QLabel(this);
            m_marker->setPixmap(*pixmap);
            m_marker->resize(m_buttons.front()->size());
            // The label is created after the buttons and would otherwise lie on top of them.
            m_marker->lower();
        }
    }
    const int count = int(m_buttons.size());
    m_columns = std::min(count, kMaxColumns);
    // Rounds up so a partly filled last row counts: 9 buttons in 4 columns give (9 + 3) / 4 = 3
    // rows.
    m_rows = m_columns > 0 ? (count + m_columns - 1) / m_columns : 0;
    setSelected(m_selected);
}

GlimButton* ModePickerContent::button(int mode) const
{
    return mode >= 0 && mode < int(m_buttons.size()) ? m_buttons[size_t(mode)] : nullptr;
}

void ModePickerContent::setOpacity(float opacity)
{
    for (GlimButton* b : m_buttons)
        if (b)
            b->setOpacity(opacity);
}

QSize ModePickerContent::cellSize() const
{
    return (!m_buttons.empty() && m_buttons.front()) ? m_buttons.front()->size() : QSize(0, 0);
}

QSize ModePickerContent::sizeHint() const
{
    const QSize cell = cellSize();
    return QSize(4, 4) + QSize(cell.width() * m_columns, cell.height() * m_rows);
}

void ModePickerContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const QSize cell = cellSize();
    const int x0 = (width() - cell.width() * m_columns) / 2;
    const int y0 = (height() - cell.height() * m_rows) / 2;
    for (int i = 0; i < int(m_buttons.size()); ++i) {
        // Button 5 of a four-column table goes to column 1, row 1. The column count is zero only
        // when the list is empty, and then the loop body does not run.
        if (m_buttons[size_t(i)])
            m_buttons[size_t(i)]->move(x0 + (i % m_columns) * cell.width(), y0 + (i / m_columns) * cell.height());
    }
    // The buttons have moved, so the marker has to be put behind its button again.
    setSelected(m_selected);
}

void ModePickerContent::setSelected(int mode)
{
    // Stored even without a marker or a matching button, because finishButtons and resizeEvent
    // apply it again.
    m_selected = mode;
    if (!m_marker)
        return;
    if (GlimButton* b = button(mode)) {
        m_marker->move(b->pos());
        m_marker->show();
    } else {
        m_marker->hide();
    }
}
