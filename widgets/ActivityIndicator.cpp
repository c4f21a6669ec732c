/*
 * Runs a lamp as a small state machine that advances in paintEvent: blink and the timer slots only
 * set flags and ask for a repaint. Qt merges pending updates, so several reports before one paint
 * count as one. While lit, a blink darkens the lamp and onBlink relights it after FlickerMs.
 */
#include "ActivityIndicator.h"

#include <QPainter>
#include <QTimer>

ActivityIndicator::ActivityIndicator(const sImagePathPair& images, QWidget* parent)
    : GlimWidget(parent), m_inactivityTimer(new QTimer(this)), m_onImage(images.path1), m_offImage(images.path2)
{
    connect(m_inactivityTimer, &QTimer::timeout, this, &ActivityIndicator::onInactivityTimer);
}

void ActivityIndicator::blink()
{
    // A flicker is in progress: the lamp comes back on by itself.
    if (m_active && !m_on)
        return;
    m_inactivityTimer->stop();
    m_active = true;
    m_blinkRequested = true;
    update();
}

void ActivityIndicator::onBlink()
{
    m_blinkRequested = true;
    update();
}

void ActivityIndicator::onInactivityTimer()
{
    // The timer repeats by default, so it is stopped once it has fired.
    m_inactivityTimer->stop();
    m_active = false;
    m_blinkRequested = true;
    update();
}

void ActivityIndicator::paintEvent(QPaintEvent*)
{
    if (!m_inactivityTimer)
        return;
    if (m_blinkRequested) {
        // Cleared at once so that a repaint for another reason does not advance the state.
        m_blinkRequested = false;
        if (!m_active) {
            m_on = false;
        } else if (m_on) {
            m_on = false;
            m_inactivityTimer->stop();
            QTimer::singleShot(FlickerMs, this, &ActivityIndicator::onBlink);
        } else {
            m_on = true;
            m_inactivityTimer->start(InactivityMs);
        }
    }
    const QPixmap& image = m_on ? m_onImage : m_offImage;
    QPainter painter(this);
    painter.drawPixmap((width() - image.width()) / 2, (height() - image.height()) / 2, image);
}
