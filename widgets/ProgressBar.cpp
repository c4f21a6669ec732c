/*
 * Shows an image as a bar cut off at a fraction of its width and lets the mouse set that fraction.
 * Both constructors go through init, which sizes the widget to the bar image; after that
 * setPercent and the mouse handlers change m_percent and paintEvent draws from it. Only the mouse
 * path emits percentChanged, so calling setPercent from a handler of that signal starts no loop.
 */
#include "ProgressBar.h"

#include "GlimUtils.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

ProgressBar::ProgressBar(const QString& barImage, bool gradient, QWidget* parent)
    : GlimWidget(parent)
{
    init(barImage, nullptr, gradient);
}

ProgressBar::ProgressBar(const QString& barImage, const QString& backgroundImage, bool gradient,
                         QWidget* parent)
    : GlimWidget(parent)
{
    init(barImage, &backgroundImage, gradient);
}

ProgressBar::~ProgressBar()
{
    delete m_barImage;
    delete m_backgroundImage;
    delete m_fadeBuffer;
}

void ProgressBar::setOpacity(float opacity)
{
    const float o = GlimUtils::clamp(0.0f, 1.0f, opacity);
    if (o == m_opacity)
        return;
    m_opacity = o;
    update();
}

// Can run again on a live object: old images are freed before they are replaced, and opacity,
// snapping and fade go back to their defaults, so call the setters after it. The fade buffer, made
// only for a gradient bar, has the size of the bar image.
void ProgressBar::init(const QString& barImage, const QString* backgroundImage, bool gradient)
{
    m_percent = 0.0f;
    m_opacity = 1.0f;
    m_snapStep = 0;
    m_fadeWidth = DefaultFadeWidth;
    delete m_fadeBuffer;
    m_fadeBuffer = nullptr;
    delete m_barImage;
    m_barImage = new QPixmap(barImage);
    resize(m_barImage->size());
    if (gradient)
        m_fadeBuffer = new QImage(m_barImage->size(), QImage::Format_ARGB32);
    delete m_backgroundImage;
    m_backgroundImage = backgroundImage ? new QPixmap(*backgroundImage) : nullptr;
}

void ProgressBar::setValueFromMouse(QMouseEvent* event)
{
    if (!event)
        return;
    float x = float(event->pos().x());
    // Snaps only near a step: with a step of 50, x = 93 is 7 px from 100 and lands there, while x
    // = 80 is 20 px away and stays 80.
    if (m_snapStep != 0) {
        const float c = float(qRound(x / float(m_snapStep)) * m_snapStep);
        if (int(std::fabs(c - x)) <= SnapReach)
            x = c;
    }
    const float v = width() == 0 ? 0.0f : GlimUtils::clamp(0.0f, 1.0f, x / float(width()));
    if (v != m_percent) {
        m_percent = v;
        emit percentChanged();
        update();
    }
    event->accept();
}

void ProgressBar::setPercent(float percent)
{
    const float p = GlimUtils::clamp(0.0f, 1.0f, percent);
    if (p == m_percent)
        return;
    m_percent = p;
    update();
}

float ProgressBar::percent() const
{
    return m_percent;
}

// Kept in pixels and not rescaled, so call it again after a resize; 0 turns snapping off.
void ProgressBar::setSnapStep(float fraction)
{
    m_snapStep = qRound(float(width()) * fraction);
}

void ProgressBar::setFadeWidth(float fadeWidth)
{
    if (fadeWidth == m_fadeWidth)
        return;
    m_fadeWidth = fadeWidth;
    update();
}

void ProgressBar::mousePressEvent(QMouseEvent* event)
{
    setValueFromMouse(event);
}

void ProgressBar::mouseMoveEvent(QMouseEvent* event)
{
    setValueFromMouse(event);
}

void ProgressBar::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void ProgressBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_backgroundImage)
        painter.drawPixmap(0, 0, *m_backgroundImage);
    if (!m_barImage || m_barImage->isNull() || m_percent <= 0.0f)
        return;

    if (m_fadeBuffer && !m_fadeBuffer->isNull() && m_fadeWidth > 0.0f) {
        m_fadeBuffer->fill(Qt::transparent);
        QPainter fade(m_fadeBuffer);
        const QRect r = rect();
        QLinearGradient gradient(QPointF(r.left(), 0), QPointF(r.right(), 0));
        const QColor opaque(255, 255, 255, 255);
        const QColor clear(255, 255, 255, 0);
        // At 0.5 with a fade of 0.025 the mask is opaque up to 0.5 and clear from 0.525 on. A full
        // bar gets no clear stop, so its end stays sharp.
        gradient.setColorAt(0.0, opaque);
        gradient.setColorAt(m_percent, opaque);
        if (m_percent < 1.0f) {
            const float g = GlimUtils::clamp(0.0f, 1.0f, m_percent + m_fadeWidth);
            gradient.setColorAt(g, clear);
            if (g < 1.0f)
                gradient.setColorAt(1.0, clear);
        }
        fade.fillRect(r, gradient);
        // SourceIn keeps the bar image only as far as the mask beneath it has alpha.
        fade.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fade.drawPixmap(0, 0, *m_barImage);
        fade.end();
        painter.drawImage(0, 0, *m_fadeBuffer);
        return;
    }
    const int shown = qRound(float(width()) * m_percent);
    painter.drawPixmap(0, 0, *m_barImage, 0, 0, shown, m_barImage->height());
}
