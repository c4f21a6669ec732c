#pragma once

#include "GlimWidget.h"

#include <QRect>

// A thin bar along one edge of a scroll panel that shows which part of the
// content is in view. Its handle can be dragged; the bar only reports the
// offset the handle stands for and the panel does the moving.
class ScrollBar : public GlimWidget
{
    Q_OBJECT

public:
    // The handle is never drawn shorter than this, before its inset.
    static constexpr int MinimumHandleLength = 20;
    // Gap between the handle and the bar's outer edges.
    static constexpr int HandleInset = 2;

    ScrollBar(bool horizontal, QWidget* parent = nullptr);

    virtual void setRange(int content, int view, int offset);
    virtual void updateHandle();

    bool isHorizontal() const { return m_horizontal; }
    QRect handleRect() const { return m_handleRect; }
    QRect trackRect() const { return m_trackRect; }
    bool isDraggingHandle() const { return m_dragging; }

signals:
    void scrollBarPressed();
    void scrollBarOffsetChanged(int offset);
    void scrollBarReleased();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int length() const;
    int along(const QPoint& point) const;

    bool m_horizontal;
    int m_content = 0;
    int m_view = 0;
    int m_offset = 0;
    int m_lastMouse = 0;
    bool m_dragging = false;
    QRect m_trackRect;
    QRect m_handleRect;
};
