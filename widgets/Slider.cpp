/*
 * Turns presses, drags and taps into a value from 0 to 1 and paints it as a bar assembled from
 * pieces of one image. A press stores the pointer's y and the current value, moves compute a new
 * value from that pair, and the release either keeps it or returns to the default. These paths all
 * go through setValue, which limits the value, signals if asked and requests the repaint in which
 * paintEvent reads it.
 */
#include "Slider.h"

#include "DigitsQT.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {
// Rows of the bar image's caps, and where its side columns start and end.
constexpr int TopCapHeight = 21;
constexpr int BottomCapHeight = 19;
constexpr int SideInset = 23;

void registerSliderTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<EnumSliders>("EnumSliders");
        return true;
    }();
    (void)registered;
}
}

Slider::Slider(EnumSliders id, float initialValue, const QString& barImagePath, const QString& baseImagePath,
               const QString& digitsImagePath, const QColor& digitColor, QWidget* parent)
    : GlimWidget(parent), m_id(id)
{
    registerSliderTypes();
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_barImage = new QPixmap(barImagePath);
    setFixedWidth(m_barImage->width());
    m_baseImage = new QPixmap(baseImagePath);
    m_digits = new DigitsQT();
    m_digits->load(digitsImagePath, digitColor);
    // Needs the digits loaded first: the margin exceeds its minimum when they are taller, and both
    // travel() and paintEvent measure from it.
    m_topMargin = std::max(MinimumTopMargin, m_digits->height());
    m_defaultValue = GlimUtils::clamp(0.0f, 1.0f, initialValue);
    setValue(m_defaultValue, false);
}

Slider::~Slider()
{
    delete m_barImage;
    delete m_baseImage;
    delete m_digits;
}

void Slider::setOpacity(float opacity)
{
    const float o = GlimUtils::clamp(0.0f, 1.0f, opacity);
    if (o == m_opacity)
        return;
    m_opacity = o;
    update();
}

EnumSliders Slider::sliderId() const
{
    return m_id;
}

void Slider::setValue(float value, bool emitChange)
{
    // NaN would pass the clamp and stick, and every later comparison fails on it.
    if (std::isnan(value))
        return;
    const float v = GlimUtils::clamp(0.0f, 1.0f, value);
    if (v == m_value)
        return;
    // Stored before the signal, which carries just the id, so a slot that calls value() reads the
    // new value.
    m_value = v;
    if (emitChange)
        emit ValueChanged(m_id);
    update();
}

void Slider::setValueQuiet(float value)
{
    setValue(value, false);
}

float Slider::value() const
{
    return m_value;
}

void Slider::tilePixmap(QPainter* painter, const QPixmap* pixmap, const QRect& target, int sourceX,
                        int sourceY, int sourceWidth, int sourceHeight)
{
    // An image too small for its nine parts gives empty source parts; stepping
    // by them would never end.
    if (target.height() <= 0 || !painter || !pixmap || sourceWidth <= 0 || sourceHeight <= 0)
        return;
    // QRect::bottom() is the last row inside the rectangle, so the loop leaves that row out; in
    // paintEvent the bottom cap starts there. Rows are cut to fit, columns are not.
    for (int y = target.top(); y < target.bottom(); y += sourceHeight) {
        const int rows = std::min(sourceHeight, target.bottom() - y);
        for (int x = target.left(); x < target.right(); x += sourceWidth)
            painter->drawPixmap(x, y, *pixmap, sourceX, sourceY, sourceWidth, rows);
    }
}

void Slider::mousePressEvent(QMouseEvent* event)
{
    m_dragging = true;
    m_moved = false;
    m_pressY = event->pos().y();
    // Moves are measured from this anchor, not from the previous move, so rounding does not add
    // up. With a travel of 200, pressing at 0.5 and moving up 50 pixels gives 0.5 + 50/200 = 0.75.
    m_pressValue = m_value;
    event->accept();
}

void Slider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        GlimWidget::mouseMoveEvent(event);
        return;
    }
    m_moved = true;
    const int t = travel();
    // A slider too short for any travel cannot be dragged (no division by 0 or less).
    if (t > 0)
        setValue(m_pressValue - float(event->pos().y() - m_pressY) / float(t), true);
    event->accept();
}

void Slider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        GlimWidget::mouseReleaseEvent(event);
        return;
    }
    if (!m_moved)
        setValue(m_defaultValue, true);
    m_dragging = false;
    event->accept();
}

void Slider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int w = width();
    QRect r = rect();
    r.setLeft(r.left() + FrameSide);
    r.setTop(m_topMargin - 2);
    r.setRight(r.right() - (FrameSide + 1));
    r.setBottom(r.bottom() - 1);
    const int y0 = r.bottom() - (BaseHeight - 2);

    if (m_baseImage && !m_baseImage->isNull())
        painter.drawPixmap(r.left(), y0, *m_baseImage);

    // Set after the base is drawn, so the base stays opaque while the frame, digits and bar fade.
    painter.setOpacity(m_opacity);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QColor(0, 0, 0, 255));
    painter.drawLine(r.left(), y0, r.right() + 1, y0);
    painter.drawRect(r.adjusted(-1, -3, 1, 0));

    const int h = r.height() - BaseHeight;
    QRect f = r;
    // At height 300 and top margin 19, r runs from 17 to 298 and h is 242. Value 0.5 puts the top
    // at 17 + 121 = 138 and the bottom at 258; value 0 puts the top at 259, so the height is 0 and
    // no bar is drawn.
    f.setTop(r.top() + qRound(float(h) * (1.0f - m_value)));
    f.setBottom(r.bottom() - BaseHeight);

    // Rounds to the nearest percent: 0.996 becomes 100 and 0.004 becomes 0, so the read-out
    // disappears just short of either end.
    const int percent = int(m_value * 100.0f + 0.5f);
    if (m_digits && percent != 0 && percent != 100) {
        const int dh = m_digits->height();
        painter.setOpacity((0.5f + 0.5f * m_value) * m_opacity);
        m_digits->draw(&painter, unsigned(percent), QRect(0, f.top() - dh - 2, w, dh));
    }

    if (!m_barImage || m_barImage->isNull() || f.height() <= 0)
        return;
    const QPixmap& b = *m_barImage;
    const int bw = b.width();
    const int bh = b.height();
    painter.setOpacity((0.25f + 0.75f * m_value) * m_opacity);
    tilePixmap(&painter, &b, f, FrameSide, FrameSide, bw - 2 * FrameSide, bh - 2 * FrameSide);
    painter.drawPixmap(0, f.top() - TopCapHeight, b, 0, 0, bw, TopCapHeight);
    painter.drawPixmap(0, f.bottom(), b, 0, bh - TopCapHeight, bw, BottomCapHeight);
    const int sideHeight = bh - 2 * SideInset;
    tilePixmap(&painter, &b, QRect(0, f.top(), FrameSide, f.height()), 0, SideInset, FrameSide, sideHeight);
    tilePixmap(&painter, &b, QRect(f.right() + 2, f.top(), FrameSide, f.height()), bw - FrameSide, SideInset,
               FrameSide, sideHeight);
}
