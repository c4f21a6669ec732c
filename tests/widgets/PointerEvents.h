#pragma once

// Short forms of the shared mouse helpers, plus the wheel, for the tests of
// the scrolling and value controls.
#include "WidgetTestSupport.h"

#include <QWheelEvent>

namespace pointer {

using widgettest::SteppedClock;

inline void press(QWidget* w, const QPoint& pos) { widgettest::sendMouse(*w, QEvent::MouseButtonPress, pos); }
inline void move(QWidget* w, const QPoint& pos) { widgettest::sendMouse(*w, QEvent::MouseMove, pos); }
inline void release(QWidget* w, const QPoint& pos) { widgettest::sendMouse(*w, QEvent::MouseButtonRelease, pos); }
inline void doubleClick(QWidget* w, const QPoint& pos) { widgettest::sendMouse(*w, QEvent::MouseButtonDblClick, pos); }

inline void wheel(QWidget* w, const QPoint& pos, int delta)
{
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

} // namespace pointer
