#pragma once

#include "GlimButton.h"

#include <QPoint>
#include <QSize>

// The window-corner grip: turns a left-button drag into size deltas. The
// handle moves with the window it resizes, so each delta is measured against
// the pointer's real travel, not against the moved handle.
class ResizeHandle : public GlimButton
{
    Q_OBJECT

public:
    explicit ResizeHandle(QWidget* parent = nullptr);

signals:
    void ResizeBy(const QSize& delta);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint m_lastGlobalPos;
};
