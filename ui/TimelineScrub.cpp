/*
 * Turns presses and moves on the bar into seek offsets, in the bar's own x pixels, framed by
 * scrubStarted and scrubEnded, while the handle is drawn wherever setHandlePosition last put it.
 */
#include "TimelineScrub.h"

#include <QMouseEvent>
#include <QPainter>

const QColor TimelineScrub::FillColor(93, 0, 78);

TimelineScrub::TimelineScrub(const QString& handlePath, QWidget* parent) : GlimWidget(parent), m_handle(handlePath)
{
}

void TimelineScrub::setHandlePosition(int x)
{
    if (x == m_position)
        return;
    m_position = x;
    m_handleLeft = x - HandleHalfWidth;
    update();
}

void TimelineScrub::onPlaybackOffsetChanged(int playbackOffset)
{
    setHandlePosition(playbackOffset);
}

void TimelineScrub::trackPointer(QMouseEvent* event)
{
    // Compares with the handle's position, not the last pointer x, so a press exactly on the
    // handle's x starts a scrub without sending an offset.
    if (event->pos().x() != m_position)
        emit scrubOffsetChanged(event->pos().x());
    event->accept();
}

void TimelineScrub::mousePressEvent(QMouseEvent* event)
{
    emit scrubStarted();
    trackPointer(event);
}

void TimelineScrub::mouseMoveEvent(QMouseEvent* event)
{
    trackPointer(event);
}

void TimelineScrub::mouseReleaseEvent(QMouseEvent* event)
{
    emit scrubEnded();
    event->accept();
}

void TimelineScrub::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), FillColor);
    if (!m_handle.isNull())
        painter.drawPixmap(m_position - HandleHalfWidth, 0, m_handle);
}
