#pragma once

#include "GlimWidget.h"
#include "Stopwatch.h"

#include <QPoint>
#include <QSize>
#include <QVector2D>

class QTimer;
class ScrollBar;

// A touch-friendly scrolling area. It moves a virtual content area (whose
// size a subclass declares) under a drag, flings it with the release speed,
// brakes it with friction, springs it back when it was pulled past an end,
// scrolls it with the wheel and scrolls by itself while something is dragged
// near an edge. The panel draws nothing itself: subclasses paint their
// content shifted by offset().
//
// The offset is where the content's top-left corner lies relative to the
// panel's (0 or negative inside the range); speeds are in pixels per
// millisecond, positive towards the right and down.
class ScrollPanel : public GlimWidget
{
    Q_OBJECT

public:
    enum EnumEdge
    {
        EdgeTop = 1,
        EdgeLeft = 2,
        EdgeBottom = 4,
        EdgeRight = 8
    };
    enum EnumAxisLock
    {
        AxisLockNone = 0,
        AxisLockHorizontal = 1,
        AxisLockVertical = 2
    };

    static constexpr int TickMs = 10;
    static constexpr float Friction = 0.004f;          // per ms
    static constexpr float RestSpeed = 0.001f;         // px/ms
    static constexpr float Spring = 0.0008f;
    static constexpr float SpringBrake = 0.0001f;
    static constexpr float EdgeTolerance = 0.5f;       // px
    static constexpr int AxisLockDistance = 20;        // px
    static constexpr std::uint32_t FlingHoldLimitMs = 100;
    static constexpr float WheelSpeedPerNotch = 0.25f; // px/ms per 120 units
    static constexpr int WheelNotch = 120;
    static constexpr int AutoScrollZone = 40;          // px
    static constexpr float AutoScrollSpeed = 0.25f;    // px/ms

    ScrollPanel(QWidget* parent, int scrollBarThickness);

    virtual void stopScrolling();
    virtual void settle();
    virtual void scrollToOrigin();
    virtual void setContentSize(const QSize& size);
    virtual void setOffset(const QVector2D& offset);
    virtual QVector2D offset() const;
    virtual QPoint lastMousePos() const;
    virtual bool isAxisLocked() const;
    // Bits of `boundedEdges` (EnumEdge) stop the auto-scroll towards an edge
    // once the content ends there.
    virtual void autoScrollAt(const QPoint& position, int boundedEdges);
    virtual void stopAutoScroll();
    virtual bool isScrolling() const;
    virtual void updateScrollability();
    virtual void updateScrollBars();
    virtual float overshoot(int edge) const;
    virtual void stepY(int ms);
    virtual void stepX(int ms);
    virtual void startUpdateTimer();
    virtual void trackMouse(QMouseEvent* event, QPoint& delta);
    virtual void beginDrag();
    virtual void endDrag();

    // Drags and motion read time through this clock (tests step it).
    void setStopwatchClock(const Stopwatch::Clock& clock);

    QVector2D velocity() const { return m_velocity; }
    QSize contentSize() const { return m_contentSize; }
    int axisLock() const { return m_axisLock; }
    bool isDragging() const { return m_dragging; }
    bool isAutoScrolling() const { return m_autoScrolling; }
    bool isWheelScrolling() const { return m_wheelScrolling; }
    ScrollBar* horizontalScrollBar() const { return m_horizontalScrollBar; }
    ScrollBar* verticalScrollBar() const { return m_verticalScrollBar; }

signals:
    void offsetChanged();

public slots:
    void onScrollUpdate();
    void onScrollBarPressed();
    void onHorizontalScrollBarOffsetChanged(int offset);
    void onVerticalScrollBarOffsetChanged(int offset);
    void onScrollBarReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    QVector2D m_offset;
    QVector2D m_contentEnd;
    QVector2D m_velocity;
    bool m_scrollableVertically = false;
    bool m_scrollableHorizontally = false;
    QSize m_contentSize;
    QPoint m_lastMousePos;
    QPoint m_dragDistance;
    Stopwatch m_dragStopwatch;
    Stopwatch m_motionStopwatch;
    QTimer* m_updateTimer = nullptr;
    bool m_verticalSettled = false;
    bool m_horizontalSettled = false;
    bool m_wheelScrolling = false;
    bool m_dragging = false;
    bool m_autoScrolling = false;
    int m_axisLock = AxisLockNone;
    int m_scrollBarThickness;
    ScrollBar* m_horizontalScrollBar = nullptr;
    ScrollBar* m_verticalScrollBar = nullptr;

private:
    void scrollBarDragTo(bool horizontal, int barOffset);
};
