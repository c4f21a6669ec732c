/*
 * Stores a value, pen and brush, and repaints from them as an empty ring, a full disc or a pie
 * with a ring over it.
 */
#include "PieProgressBar.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Qt angles are in sixteenths of a degree, counter-clockwise from 3 o'clock.
constexpr int TwelveOClock = 90 * 16;
constexpr int FullTurn = 360 * 16;
}

PieProgressBar::PieProgressBar(QWidget* parent) : GlimWidget(parent) {}

void PieProgressBar::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void PieProgressBar::setBrush(const QBrush& brush)
{
    m_brush = brush;
    update();
}

void PieProgressBar::setPen(const QPen& pen)
{
    m_pen = pen;
    update();
}

// Stored without clamping; paintEvent treats anything up to 0 as empty and anything from 1 as
// full.
void PieProgressBar::setValue(float value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

void PieProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Leaves room for the pen inside the widget: 20 x 20 gives a 15 x 15 rectangle at (2, 2).
    const QRect r = rect().adjusted(2, 2, -3, -3);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    if (m_value <= 0.0f) {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(r);
    } else if (m_value >= 1.0f) {
        painter.setBrush(m_brush);
        painter.drawEllipse(r);
    } else {
        // The slice is filled without a pen, so no lines run to the centre; the ring is drawn over
        // it afterwards.
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_brush);
        // A negative span runs clockwise: 0.25 gives -1440, a quarter turn to 3 o'clock.
        painter.drawPie(r, TwelveOClock, -qRound(m_value * FullTurn));
        painter.setPen(m_pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(r);
    }
}
