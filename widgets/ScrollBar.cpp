/*
 * Maps a scroll offset to a handle position and a handle drag back to an offset. setRange feeds
 * updateHandle, which keeps two rectangles: m_trackRect has the exact proportions and serves the
 * drag arithmetic, while m_handleRect is fitted into the bar and serves painting and hit tests. A
 * drag moves nothing here: the handle follows once the owner answers scrollBarOffsetChanged with a
 * new setRange.
 */
#include "ScrollBar.h"

#include <QMouseEvent>
#include <QPainter>

ScrollBar::ScrollBar(bool horizontal, QWidget* parent)
    : GlimWidget(parent), m_horizontal(horizontal)
{
}

void ScrollBar::setRange(int content, int view, int offset)
{
    m_content = content;
    m_view = view;
    m_offset = offset;
    updateHandle();
}

int ScrollBar::length() const
{
    return m_horizontal ? width() : height();
}

int ScrollBar::along(const QPoint& point) const
{
    return m_horizontal ? point.x() : point.y();
}

void ScrollBar::updateHandle()
{
    const int barLength = length();
    if (m_content > 0 && m_view < m_content && width() > 0 && barLength > 0) {
        // With a bar of 100, a view of 200 and content of 800 the handle is 25 long, and at offset
        // -400 it sits at 75 * -400 / -600 = 50. Offsets in range are 0 or negative, hence the
        // negative divisor, which the check above keeps from being 0.
        const int handleLength = qRound(double(barLength) * m_view / m_content);
        const int position = qRound(double(barLength - handleLength) * m_offset / (m_view - m_content));
        QRect r;
        if (m_horizontal) {
            m_trackRect = QRect(position, 0, handleLength, height() - 1);
            r = m_trackRect;
            const int w = width();
            if (r.width() < MinimumHandleLength)
                r.setWidth(MinimumHandleLength);
            // Moves one edge only, so a handle pushed past the end by overscrolling shrinks: -10
            // to 39 becomes 0 to 39.
            if (r.left() < 0)
                r.setLeft(0);
            else if (r.left() > w - MinimumHandleLength - 1)
                r.setLeft(w - MinimumHandleLength - 1);
            if (r.right() < MinimumHandleLength)
                r.setRight(MinimumHandleLength);
            else if (r.right() >= w)
                r.setRight(w - 1);
            r.adjust(HandleInset, 0, -HandleInset, -HandleInset);
        } else {
            m_trackRect = QRect(0, position, width() - 1, handleLength);
            r = m_trackRect;
            const int h = height();
            if (r.height() < MinimumHandleLength)
                r.setHeight(MinimumHandleLength);
            if (r.top() < 0)
                r.setTop(0);
            else if (r.top() > h - MinimumHandleLength - 1)
                r.setTop(h - MinimumHandleLength - 1);
            if (r.bottom() < MinimumHandleLength)
                r.setBottom(MinimumHandleLength);
            else if (r.bottom() >= h)
                r.setBottom(h - 1);
            r.adjust(0, HandleInset, -HandleInset, -HandleInset);
        }
        m_handleRect = r;
    } else {
        m_handleRect = QRect();
    }
    update();
}

void ScrollBar::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    m_lastMouse = along(event->pos());
    if (m_handleRect.isNull())
        return;
    // Only the position along the bar counts, so a press in the gap beside the handle still grabs
    // it.
    const int from = m_horizontal ? m_handleRect.left() : m_handleRect.top();
    const int to = m_horizontal ? m_handleRect.right() : m_handleRect.bottom();
    if (m_lastMouse >= from && m_lastMouse <= to) {
        m_dragging = true;
        emit scrollBarPressed();
    }
}

void ScrollBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        GlimWidget::mouseMoveEvent(event);
        return;
    }
    const int c = along(event->pos());
    const int p = m_lastMouse;
    m_lastMouse = c;
    event->accept();
    const int trackPosition = m_horizontal ? m_trackRect.left() : m_trackRect.top();
    const int trackLength = m_horizontal ? m_trackRect.width() : m_trackRect.height();
    const int room = length() - trackLength;
    // Inverse of updateHandle: with the numbers there, a 5 px drag from 50 gives -600 * 55 / 75 =
    // -440. The step is added to the current track position, so it relies on setRange having run
    // since the last move. The room is 0 when rounding makes the handle fill the bar.
    if (room != 0)
        emit scrollBarOffsetChanged(qRound(double(m_view - m_content) * (c + trackPosition - p) / room));
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        GlimWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragging = false;
    emit scrollBarReleased();
}

void ScrollBar::paintEvent(QPaintEvent*)
{
    if (m_handleRect.isNull())
        return;
    QPainter painter(this);
    painter.fillRect(m_handleRect, palette().color(QPalette::Button));
}

void ScrollBar::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    updateHandle();
}
