/*
 * Tracks hover, press and pulse state and paints the button from them. Mouse, enter and leave
 * events feed setHover() and setPressed(), which repaint on a change, and paintEvent() reads the
 * result. The glow runs separately: startPulse() starts a timer, onPulseTimer() adds the measured
 * time to m_pulseElapsed, and painting turns that into a glow strength. Hiding stops the timer but
 * keeps m_pulsing, so showing the button again restarts the glow.
 */
#include "GlimButton.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

namespace {
constexpr double TwoPi = 6.283185307179586;
}

GlimButton::GlimButton(QWidget* parent) : GlimWidget(parent) {}

GlimButton::~GlimButton()
{
    // The pixmaps are raw pointers owned here; the pulse timer is a Qt child and goes with the
    // button.
    for (sImage& image : m_images)
        delete image.pixmap;
}

void GlimButton::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void GlimButton::setImage(int state, const QString& path, bool resizeToImage)
{
    if (state < StateNormal || state >= StateCount)
        return;
    sImage& image = m_images[state];
    delete image.pixmap;
    image.pixmap = new QPixmap(path);
    if (resizeToImage)
        resize(image.pixmap->size());
    update();
}

void GlimButton::setPressedOffset(const QPoint& offset)
{
    m_pressedOffset = offset;
    update();
}

void GlimButton::startPulse(bool restart, std::uint32_t periodMs)
{
    if (!m_pulseTimer) {
        m_pulseTimer = new QTimer(this);
        connect(m_pulseTimer, &QTimer::timeout, this, &GlimButton::onPulseTimer);
    }
    m_pulsing = true;
    m_pulsePeriod = periodMs;
    // Without restart the elapsed time is kept, so the glow goes on from its current phase; a
    // timer already running is not started again.
    if (restart) {
        m_pulseElapsed = 0;
        m_pulseStopwatch.restart();
    }
    if (!m_pulseTimer->isActive()) {
        // The first lap must measure from now, not from whenever the
        // stopwatch last ran (or from the clock's origin on first use).
        if (!restart)
            m_pulseStopwatch.restart();
        m_pulseTimer->start(PulseTickMs);
    }
}

void GlimButton::stopPulse(bool now)
{
    m_pulsing = false;
    // With now false the timer runs on, and onPulseTimer() stops it once the current period is
    // complete.
    if (now && m_pulseTimer && m_pulseTimer->isActive())
        m_pulseTimer->stop();
}

void GlimButton::setPassMouseEvents(bool pass)
{
    m_passMouseEvents = pass;
}

QString GlimButton::text() const
{
    return m_text;
}

void GlimButton::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void GlimButton::finishMouseEvent(QEvent* event)
{
    if (!event)
        return;
    // Ignored events travel on to the parent widget as well.
    if (m_passMouseEvents)
        event->ignore();
    else
        event->accept();
}

void GlimButton::setStopwatchClock(Stopwatch::Clock clock)
{
    m_pulseStopwatch = Stopwatch(std::move(clock));
}

bool GlimButton::isPulseTimerRunning() const
{
    return m_pulseTimer && m_pulseTimer->isActive();
}

void GlimButton::onPulseTimer()
{
    m_pulseElapsed += m_pulseStopwatch.lap();
    // The excess carries over to keep the rhythm: at 1030 ms of a 1000 ms period, 30 remain. The
    // test also keeps the unsigned subtraction from wrapping.
    if (m_pulseElapsed >= m_pulsePeriod) {
        if (m_pulsing)
            m_pulseElapsed -= m_pulsePeriod;
        else
            m_pulseTimer->stop();
    }
    update();
}

void GlimButton::setHover(bool hover)
{
    if (hover == m_hover)
        return;
    m_hover = hover;
    update();
}

void GlimButton::setPressed(bool pressed)
{
    if (pressed == m_pressed)
        return;
    m_pressed = pressed;
    update();
}

void GlimButton::mousePressEvent(QMouseEvent* event)
{
    GlimWidget::mousePressEvent(event);
    // Both flags are set before the signal, so its slots already see isDown() as true.
    setPressed(true);
    setHover(true);
    emit pressed();
    finishMouseEvent(event);
}

void GlimButton::mouseMoveEvent(QMouseEvent* event)
{
    GlimWidget::mouseMoveEvent(event);
    // Qt keeps sending moves to the pressed widget even outside it, so dragging off the button
    // clears hover and turns the release into released().
    setHover(rect().contains(event->pos()));
    finishMouseEvent(event);
}

void GlimButton::mouseReleaseEvent(QMouseEvent* event)
{
    GlimWidget::mouseReleaseEvent(event);
    if (m_pressed && m_hover)
        emit clicked();
    else
        emit released();
    // Cleared after the signals, because the choice above needs m_pressed.
    setPressed(false);
    finishMouseEvent(event);
}

void GlimButton::enterEvent(QEvent*)
{
    setHover(true);
}

void GlimButton::leaveEvent(QEvent*)
{
    setHover(false);
}

void GlimButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    const bool down = m_pressed && m_hover;
    const sImage& pressedImage = m_images[StatePressed];
    if (down && pressedImage.pixmap) {
        painter.drawPixmap(pressedImage.position, *pressedImage.pixmap);
    } else {
        // Without a pressed image the offset conveys the press; the painter stays shifted, so glow
        // and text move along.
        if (down)
            painter.translate(m_pressedOffset);
        const sImage& hoverImage = m_images[StateHover];
        const sImage& normalImage = m_images[StateNormal];
        if (m_hover && hoverImage.pixmap)
            painter.drawPixmap(hoverImage.position, *hoverImage.pixmap);
        else if (normalImage.pixmap)
            painter.drawPixmap(normalImage.position, *normalImage.pixmap);
    }
    const sImage& glow = m_images[StatePulse];
    if (m_pulseTimer && m_pulseTimer->isActive() && glow.pixmap) {
        // The strength follows a sine: at full opacity it is 0.5 at the start, 1 after a quarter
        // period and 0 after three quarters. A period of 0 holds t at 0 instead of dividing by it.
        const double t = m_pulsePeriod == 0 ? 0.0 : double(m_pulseElapsed) / double(m_pulsePeriod);
        painter.setOpacity((std::sin(TwoPi * t) + 1.0) * m_opacity * 0.5);
        painter.drawPixmap(glow.position, *glow.pixmap);
    }
    if (!m_text.isEmpty()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter, m_text);
    }
}

void GlimButton::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    for (sImage& image : m_images) {
        if (image.pixmap)
            image.position = QPoint((width() - image.pixmap->width()) / 2,
                                    (height() - image.pixmap->height()) / 2);
    }
}

void GlimButton::showEvent(QShowEvent* event)
{
    GlimWidget::showEvent(event);
    if (m_pulsing)
        startPulse(true, m_pulsePeriod);
}

void GlimButton::hideEvent(QHideEvent* event)
{
    GlimWidget::hideEvent(event);
    if (m_pulseTimer && m_pulseTimer->isActive())
        m_pulseTimer->stop();
}
