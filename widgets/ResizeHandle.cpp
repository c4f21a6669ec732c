/*
 * Reports a left-button drag as size deltas, measured from the press position, which each move
 * then carries along.
 */
#include "ResizeHandle.h"

#include <QMouseEvent>

ResizeHandle::ResizeHandle(QWidget* parent) : GlimButton(parent) {}

void ResizeHandle::mousePressEvent(QMouseEvent* event)
{
    m_lastGlobalPos = event->globalPos();
    GlimButton::mousePressEvent(event);
}

void ResizeHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        const QPoint before = mapToGlobal(QPoint(0, 0));
        const QPoint global = event->globalPos();
        emit ResizeBy(QSize(global.x() - m_lastGlobalPos.x(), global.y() - m_lastGlobalPos.y()));
        const QPoint after = mapToGlobal(QPoint(0, 0));
        // Advances by what the handle really moved during the signal: if 10 px were asked and 6
        // granted, 4 remain for the next delta.
        m_lastGlobalPos += after - before;
    }
    event->accept();
}
