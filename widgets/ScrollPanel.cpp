/*
 * Moves a virtual content area by changing m_offset, either directly under a drag or from a timer.
 * Input sets m_velocity and startUpdateTimer starts the motion; onScrollUpdate then advances both
 * axes through stepY and stepX until both are settled, which stops the timer. Position changes go
 * through setOffset, which also refreshes m_contentEnd and the scroll bars, so overshoot and the
 * steps see matching values. Drags of the content and of a bar handle share beginDrag and endDrag.
 */
#include "ScrollPanel.h"

#include "ScrollBar.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// The bars are a faint white over whatever the panel paints.
const QColor ScrollBarColor(255, 255, 255, 40);
}

ScrollPanel::ScrollPanel(QWidget* parent, int scrollBarThickness)
    : GlimWidget(parent), m_scrollBarThickness(scrollBarThickness)
{
    m_updateTimer = new QTimer(this);
    connect(m_updateTimer, &QTimer::timeout, this, &ScrollPanel::onScrollUpdate);

    m_horizontalScrollBar = new ScrollBar(true, this);
    m_verticalScrollBar = new ScrollBar(false, this);
    for (ScrollBar* bar : {m_horizontalScrollBar, m_verticalScrollBar}) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Button, ScrollBarColor);
        bar->setPalette(palette);
        connect(bar, &ScrollBar::scrollBarPressed, this, &ScrollPanel::onScrollBarPressed);
        connect(bar, &ScrollBar::scrollBarReleased, this, &ScrollPanel::onScrollBarReleased);
    }
    connect(m_horizontalScrollBar, &ScrollBar::scrollBarOffsetChanged,
            this, &ScrollPanel::onHorizontalScrollBarOffsetChanged);
    connect(m_verticalScrollBar, &ScrollBar::scrollBarOffsetChanged,
            this, &ScrollPanel::onVerticalScrollBarOffsetChanged);
}

void ScrollPanel::setStopwatchClock(const Stopwatch::Clock& clock)
{
    m_dragStopwatch = Stopwatch(clock);
    m_motionStopwatch = Stopwatch(clock);
}

// Stops at once, even outside the range; settle() instead lets the timer run when the content has
// to spring back.
void ScrollPanel::stopScrolling()
{
    m_velocity = QVector2D();
    m_wheelScrolling = false;
    m_updateTimer->stop();
}

void ScrollPanel::settle()
{
    m_velocity = QVector2D();
    m_wheelScrolling = false;
    m_dragging = false;
    startUpdateTimer();
}

void ScrollPanel::scrollToOrigin()
{
    setOffset(QVector2D(0.0f, 0.0f));
}

void ScrollPanel::setContentSize(const QSize& size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    // settle() depends on the scrollable flags and m_contentEnd, so both are refreshed first. It
    // is skipped during a drag because it would end the drag; endDrag starts the spring then.
    updateScrollability();
    updateScrollBars();
    if (!m_dragging)
        settle();
    update();
}

// Does not clamp: an offset outside the range is how a pull past an end is held, and the spring
// steps bring it back. Listeners of offsetChanged already see the new m_contentEnd.
void ScrollPanel::setOffset(const QVector2D& offset)
{
    if (offset.x() == m_offset.x() && offset.y() == m_offset.y())
        return;
    m_offset = offset;
    updateScrollBars();
    emit offsetChanged();
    update();
}

QVector2D ScrollPanel::offset() const
{
    return m_offset;
}

QPoint ScrollPanel::lastMousePos() const
{
    return m_lastMousePos;
}

bool ScrollPanel::isAxisLocked() const
{
    return m_axisLock != AxisLockNone;
}

// Picks one edge at a time, horizontal before vertical. The bounds are tested only here and not in
// the timer, so call this repeatedly while the pointer stays near an edge. With EdgeRight set and
// a width of 300, scrolling goes on while the content ends beyond 301.
void ScrollPanel::autoScrollAt(const QPoint& position, int boundedEdges)
{
    bool applies = true;
    if (position.x() > width() - AutoScrollZone
        && (!(boundedEdges & EdgeRight) || m_contentEnd.x() > width() + 1)) {
        m_velocity = QVector2D(-AutoScrollSpeed, 0.0f);
    } else if (position.x() < AutoScrollZone && (!(boundedEdges & EdgeLeft) || m_offset.x() < -1)) {
        m_velocity = QVector2D(AutoScrollSpeed, 0.0f);
    } else if (position.y() > height() - AutoScrollZone
               && (!(boundedEdges & EdgeBottom) || m_contentEnd.y() > height() + 1)) {
        m_velocity = QVector2D(0.0f, -AutoScrollSpeed);
    } else if (position.y() < AutoScrollZone && (!(boundedEdges & EdgeTop) || m_offset.y() < -1)) {
        m_velocity = QVector2D(0.0f, AutoScrollSpeed);
    } else {
        applies = false;
    }

    if (!applies) {
        stopAutoScroll();
        return;
    }
    if (m_autoScrolling)
        return;
    m_autoScrolling = true;
    if (!m_updateTimer->isActive()) {
        // Restarted so that the idle time before this does not count as travel.
        m_motionStopwatch.restart();
        m_updateTimer->start(TickMs);
    }
}

void ScrollPanel::stopAutoScroll()
{
    if (!m_autoScrolling)
        return;
    m_autoScrolling = false;
    startUpdateTimer();
}

bool ScrollPanel::isScrolling() const
{
    return m_updateTimer && m_updateTimer->isActive();
}

void ScrollPanel::updateScrollability()
{
    m_scrollableVertically = height() < m_contentSize.height();
    m_scrollableHorizontally = width() < m_contentSize.width();
}

void ScrollPanel::updateScrollBars()
{
    m_contentEnd = QVector2D(m_contentSize.width(), m_contentSize.height()) + m_offset;
    m_horizontalScrollBar->setRange(m_contentSize.width(), width(), qRound(m_offset.x()));
    m_verticalScrollBar->setRange(m_contentSize.height(), height(), qRound(m_offset.y()));
}

// Signed so that minus the result points back into the range: 30 at the top means the content
// starts 30 px too low, -30 at the bottom means it ends 30 px too high.
float ScrollPanel::overshoot(int edge) const
{
    switch (edge) {
    case EdgeTop: return m_offset.y();
    case EdgeLeft: return m_offset.x();
    case EdgeBottom: return m_contentEnd.y() - height();
    case EdgeRight: return m_contentEnd.x() - width();
    default: return 0.0f;
    }
}

void ScrollPanel::stepX(int ms)
{
    if (m_horizontalSettled)
        return;
    const float dt = float(ms);
    float vx = m_velocity.x();

    int edge = 0;
    // Content that fits counts as past the left edge at any offset, so it is drawn back to 0.
    if (m_offset.x() > EdgeTolerance || !m_scrollableHorizontally)
        edge = EdgeLeft;
    else if (width() - m_contentEnd.x() > EdgeTolerance)
        edge = EdgeRight;

    if (edge == 0) {
        // At 1 px/ms a 10 ms slice takes off 0.04, leaving 0.96 and a move of 9.6 px.
        const float f = -vx * dt * Friction;
        if (std::fabs(vx) > std::fabs(f))
            vx += f;
        else
            vx = 0.0f;
        m_velocity.setX(vx);
        setOffset(QVector2D(m_offset.x() + vx * dt, m_offset.y()));
        m_horizontalSettled = std::fabs(vx) < RestSpeed;
        return;
    }

    // At 50 px past the left edge and not moving further out, a 10 ms slice gives -0.4 px/ms and
    // so 4 px back, 8 percent of the gap. The speed grows with the slice length, so changing
    // TickMs also changes the pull.
    const float o = overshoot(edge);
    if ((vx > 0.0f) != (o < 0.0f))
        vx -= dt * o * SpringBrake; // moving away from the range: brake
    else
        vx = -o * dt * Spring;
    m_velocity.setX(vx);
    setOffset(QVector2D(m_offset.x() + vx * dt, m_offset.y()));
    m_horizontalSettled = std::fabs(overshoot(edge)) < EdgeTolerance;
}

void ScrollPanel::stepY(int ms)
{
    if (m_verticalSettled)
        return;
    const float dt = float(ms);
    float vy = m_velocity.y();

    int edge = 0;
    if (m_offset.y() > EdgeTolerance || !m_scrollableVertically)
        edge = EdgeTop;
    else if (height() - m_contentEnd.y() > EdgeTolerance)
        edge = EdgeBottom;

    if (edge == 0) {
        const float f = -vy * dt * Friction;
        if (std::fabs(vy) > std::fabs(f))
            vy += f;
        else
            vy = 0.0f;
        m_velocity.setY(vy);
        setOffset(QVector2D(m_offset.x(), m_offset.y() + vy * dt));
        m_verticalSettled = std::fabs(vy) < RestSpeed;
        return;
    }

    const float o = overshoot(edge);
    if ((vy > 0.0f) != (o < 0.0f)) {
        vy -= dt * o * SpringBrake;
        m_wheelScrolling = false;
    } else {
        const float spring = -o * dt * Spring;
        // A wheel push towards the range keeps its speed while it is the faster one.
        if (!m_wheelScrolling || std::fabs(spring) > std::fabs(vy))
            vy = spring;
    }
    m_velocity.setY(vy);
    setOffset(QVector2D(m_offset.x(), m_offset.y() + vy * dt));
    // Unlike stepX this also waits for a low speed, because a wheel push can still be carrying the
    // content when it reaches the edge.
    m_verticalSettled = std::fabs(overshoot(edge)) < EdgeTolerance && std::fabs(vy) < RestSpeed;
}

void ScrollPanel::startUpdateTimer()
{
    if (!m_updateTimer)
        return;
    m_verticalSettled = false;
    m_horizontalSettled = false;
    if (m_updateTimer->isActive())
        return;
    // Steps of 0 ms move nothing but set the settled flags, so a panel at rest in range does not
    // start the timer.
    stepY(0);
    stepX(0);
    if (m_verticalSettled && m_horizontalSettled)
        return;
    m_motionStopwatch.restart();
    m_updateTimer->start(TickMs);
}

void ScrollPanel::onScrollUpdate()
{
    std::uint32_t remaining = m_motionStopwatch.lap();
    // A late tick is made up in slices of at most 10 ms, for example 25 ms as 10, 10 and 5, which
    // keeps the friction and spring steps small.
    while (remaining > 0) {
        const int slice = int(std::min<std::uint32_t>(TickMs, remaining));
        remaining -= std::uint32_t(slice);
        // Auto-scroll runs at constant speed, without friction or spring.
        if (m_autoScrolling) {
            setOffset(m_offset + m_velocity * float(slice));
            continue;
        }
        stepY(slice);
        stepX(slice);
        if (m_verticalSettled && m_horizontalSettled) {
            m_updateTimer->stop();
            return;
        }
    }
}

void ScrollPanel::trackMouse(QMouseEvent* event, QPoint& delta)
{
    delta = event->pos() - m_lastMousePos;
    m_lastMousePos = event->pos();
    if (m_axisLock != AxisLockNone)
        return;
    m_dragDistance += QPoint(std::abs(delta.x()), std::abs(delta.y()));
    // Until one axis has gathered more than 20 px the content stays put; 15 across and 21 down
    // locks vertical, a tie locks horizontal.
    if (m_dragDistance.x() > AxisLockDistance || m_dragDistance.y() > AxisLockDistance)
        m_axisLock = m_dragDistance.x() < m_dragDistance.y() ? AxisLockVertical : AxisLockHorizontal;
}

void ScrollPanel::beginDrag()
{
    m_dragging = true;
    m_dragStopwatch.restart();
    m_axisLock = AxisLockNone;
    m_dragDistance = QPoint(0, 0);
    m_updateTimer->stop();
}

// Each handled move laps m_dragStopwatch, so elapsed() here is the time since the last one.
void ScrollPanel::endDrag()
{
    // A finger that rested before letting go means "stop here", not a fling.
    if (m_dragging && m_axisLock != AxisLockNone && m_dragStopwatch.elapsed() >= FlingHoldLimitMs)
        m_velocity = QVector2D();
    m_dragging = false;
    m_wheelScrolling = false;
    startUpdateTimer();
}

void ScrollPanel::mousePressEvent(QMouseEvent* event)
{
    m_lastMousePos = event->pos();
    beginDrag();
}

void ScrollPanel::mouseReleaseEvent(QMouseEvent*)
{
    endDrag();
}

void ScrollPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        GlimWidget::mouseMoveEvent(event);
        return;
    }
    // The speed comes from the last move alone: 12 px in 8 ms is 1.5 px/ms. At 0 ms the previous
    // speed stays.
    const std::uint32_t dt = m_dragStopwatch.lap();
    QPoint delta;
    trackMouse(event, delta);
    if (m_axisLock == AxisLockHorizontal) {
        setOffset(m_offset + QVector2D(float(delta.x()), 0.0f));
        if (dt != 0)
            m_velocity.setX(float(delta.x()) / float(dt));
    } else if (m_axisLock == AxisLockVertical) {
        setOffset(m_offset + QVector2D(0.0f, float(delta.y())));
        if (dt != 0)
            m_velocity.setY(float(delta.y()) / float(dt));
    }
    event->accept();
}

void ScrollPanel::wheelEvent(QWheelEvent* event)
{
    const float c = float(event->angleDelta().y()) / float(WheelNotch) * WheelSpeedPerNotch;
    // Notches in the same direction add up, while an opposite one replaces the speed and so
    // reverses at once. From rest and well within the range, one notch starts at 0.25 px/ms and
    // coasts about 60 px.
    if ((m_velocity.y() > 0.0f) == (c > 0.0f))
        m_velocity.setY(m_velocity.y() + c);
    else
        m_velocity.setY(c);
    m_wheelScrolling = true;
    startUpdateTimer();
    event->accept();
}

void ScrollPanel::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    updateScrollability();
    updateScrollBars();
    const int t = m_scrollBarThickness;
    m_horizontalScrollBar->setGeometry(0, height() - t, width() - t, t);
    m_verticalScrollBar->setGeometry(width() - t, 0, t, height() - t);
}

void ScrollPanel::showEvent(QShowEvent* event)
{
    GlimWidget::showEvent(event);
    // hideEvent may have stopped the timer with the content past an end; this springs it back and
    // drops any old fling.
    settle();
}

void ScrollPanel::hideEvent(QHideEvent* event)
{
    GlimWidget::hideEvent(event);
    m_updateTimer->stop();
}

void ScrollPanel::onScrollBarPressed()
{
    beginDrag();
}

void ScrollPanel::scrollBarDragTo(bool horizontal, int barOffset)
{
    // settle() can end the drag while the handle is still held; later offsets are then ignored.
    if (!m_dragging)
        return;
    const std::uint32_t dt = m_dragStopwatch.lap();
    const float current = horizontal ? m_offset.x() : m_offset.y();
    // The bar reports an absolute offset: -440 while at -400 is a step of -40, and within 20 ms a
    // speed of -2 px/ms.
    const int d = qRound(float(barOffset) - current);
    if (d == 0)
        return;
    // Set directly, without the 20 px threshold, so that endDrag applies its hold limit to bar
    // drags too.
    m_axisLock = horizontal ? AxisLockHorizontal : AxisLockVertical;
    const float speed = dt != 0 ? float(d) / float(dt) : 0.0f;
    if (horizontal) {
        setOffset(m_offset + QVector2D(float(d), 0.0f));
        if (dt != 0)
            m_velocity.setX(speed);
    } else {
        setOffset(m_offset + QVector2D(0.0f, float(d)));
        if (dt != 0)
            m_velocity.setY(speed);
    }
}

void ScrollPanel::onHorizontalScrollBarOffsetChanged(int offset)
{
    scrollBarDragTo(true, offset);
}

void ScrollPanel::onVerticalScrollBarOffsetChanged(int offset)
{
    scrollBarDragTo(false, offset);
}

void ScrollPanel::onScrollBarReleased()
{
    endDrag();
}
