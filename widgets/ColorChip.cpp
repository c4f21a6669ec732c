/*
 * Paints a rounded swatch shaded from its colour down to a darker tone and turns the button's
 * plain click into colorClicked with the stored index. Setters that alter the look repaint only on
 * a real change. A click does not select the chip by itself; whoever receives the signal calls
 * setSelected.
 */
#include "ColorChip.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {
// Corner radius as a share of the chip's height.
constexpr qreal CornerShare = 0.2;
// How much darker the chip's bottom is than its top (QColor::darker factor).
constexpr int BottomDarkening = 200;
// The pen is centred on the path, so 2 of its 4 pixels lie outside it; this inset leaves room for
// them.
constexpr int SelectedInset = 2;
constexpr qreal SelectedOutlineWidth = 4.0;
}

ColorChip::ColorChip(unsigned int color, QWidget* parent) : GlimButton(parent), m_color(color)
{
    // The static makes the registration run once, with the first chip; it lets queued connections
    // carry a size_t.
    static const bool registered = [] {
        qRegisterMetaType<size_t>("size_t");
        return true;
    }();
    (void)registered;
    connect(this, &GlimButton::clicked, this, &ColorChip::onClicked);
}

void ColorChip::setColor(unsigned int color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void ColorChip::setIndex(size_t index)
{
    m_index = index;
}

bool ColorChip::isSelected() const
{
    return m_selected;
}

void ColorChip::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

unsigned int ColorChip::color() const
{
    return m_color;
}

void ColorChip::onClicked()
{
    emit colorClicked(m_index);
}

void ColorChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRectF r = rect();
    // Taken before the inset, so radius and gradient do not depend on the selection: a height of
    // 50 gives a radius of 10.
    const qreal h = r.height();
    if (m_selected)
        r.adjust(SelectedInset, SelectedInset, -SelectedInset, -SelectedInset);
    QPainterPath path;
    path.addRoundedRect(r, h * CornerShare, h * CornerShare, Qt::AbsoluteSize);

    const QColor top = QColor::fromRgb(m_color | 0xFF000000u);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, h));
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, top.darker(BottomDarkening));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, gradient);

    if (m_selected) {
        painter.setPen(QPen(QColor(255, 255, 255, 255), SelectedOutlineWidth, Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
}
