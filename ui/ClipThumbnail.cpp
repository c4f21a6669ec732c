/*
 * Paints a recorded clip into an off-screen ARGB image and keeps the result as one owned pixmap.
 * The two entry points that take an id look the clip up in the engine and settle the scale or the
 * width; both then go through render, which paints the body and, clipped to its rounded outline,
 * the events. Each request starts by dropping the previous picture, so after a failed one pixmap()
 * returns null. The event pass walks the clip once and sends touch outlines and the slider line
 * through the same point-thinning helper.
 */
#include "ClipThumbnail.h"

#include "Clip.h"
#include "ClipEvent.h"
#include "ClipManager.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "Engine.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
constexpr float CornerRadiusFactor = 0.2f;
// QColor::darker takes a percentage: 200 halves the brightness.
constexpr int BodyDarkening = 200;
constexpr int AreaDarkening = 250;
constexpr int LineWidth = 2;
constexpr int PrimaryTouch = 0;
constexpr int IntensitySlider = 0;
}

ClipThumbnail::~ClipThumbnail()
{
    release();
}

// A pointer obtained earlier from pixmap() dangles after this, and every render request calls it
// first.
void ClipThumbnail::release()
{
    delete m_pixmap;
    m_pixmap = nullptr;
}

const QPixmap* ClipThumbnail::pixmap() const
{
    return m_pixmap;
}

// The scale is written only once the clip is found and has a duration. A 4000 ms clip across 200
// px gives 0.05 px per ms.
bool ClipThumbnail::renderToSize(std::uint32_t clipId, const QSize& size, float& pixelsPerMs)
{
    release();
    Engine* engine = Engine::instance();
    const Clip* clip = engine ? engine->effectManager()->clipManager().clipById(clipId) : nullptr;
    if (!clip || clip->duration() == 0)
        return false;
    pixelsPerMs = float(size.width()) / float(clip->duration());
    return render(clip, size, pixelsPerMs);
}

bool ClipThumbnail::renderAtScale(std::uint32_t clipId, int height, float pixelsPerMs)
{
    release();
    Engine* engine = Engine::instance();
    const Clip* clip = engine ? engine->effectManager()->clipManager().clipById(clipId) : nullptr;
    if (!clip)
        return false;
    // A clip without duration gets width 0 here, which render refuses.
    const int width = qRound(float(clip->duration()) * pixelsPerMs);
    return render(clip, QSize(width, height), pixelsPerMs);
}

bool ClipThumbnail::render(const Clip* clip, const QSize& size, float pixelsPerMs)
{
    release();
    if (!clip || size.width() <= 0 || size.height() <= 0)
        return false;
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // A new QImage holds undefined pixels, and the corners outside the outline are never painted.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is converted.
        QPainter painter(&image);
        if (painter.isActive())
            paintBackground(painter, size, clip, pixelsPerMs);
    }
    m_pixmap = new QPixmap(QPixmap::fromImage(image));
    if (m_pixmap->isNull())
        release();
    return m_pixmap != nullptr;
}

void ClipThumbnail::paintBackground(QPainter& painter, const QSize& size, const Clip* clip, float pixelsPerMs)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect rect(QPoint(0, 0), size);
    const qreal radius = CornerRadiusFactor * size.height();
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect), radius, radius);
    // The clip path also holds for the events painted later, so they are cut at the corners too.
    painter.setClipPath(outline);
    const QColor color = QColor::fromRgba(clip->color());
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, size.height()));
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, color.darker(BodyDarkening));
    painter.fillRect(rect, gradient);
    paintEvents(painter, rect, clip, pixelsPerMs, color);
}

void ClipThumbnail::paintEvents(QPainter& painter, const QRect& rect, const Clip* clip, float pixelsPerMs,
                                const QColor& color)
{
    const int w = rect.width();
    const int h = rect.height();
    QPolygon area;
    QPoint areaPrevious;
    bool areaRising = false;
    QPolygon line;
    QPoint linePrevious;
    bool lineRising = false;
    bool areaOpen = false;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color.darker(AreaDarkening), Qt::SolidPattern));

    for (const ClipEvent* event : clip->events()) {
        if (!event)
            continue;
        if (event->kind() == ClipEvent::Touch) {
            const GlimUtils::sTouch& touch = static_cast<const ClipTouchEvent*>(event)->touch();
            if (touch.id != PrimaryTouch)
                continue;
            const int x = timeToX(event->timestamp(), pixelsPerMs);
            if (touch.state == GlimUtils::sTouch::Pressed) {
                // A press starts a new outline at the bottom edge and goes straight up to the
                // finger.
                area.clear();
                const QPoint p(x, valueToY(touch.y, h));
                addPathPoint(QPoint(p.x(), h), area, areaPrevious, areaRising);
                addPathPoint(p, area, areaPrevious, areaRising);
                areaOpen = true;
            } else if (touch.state == GlimUtils::sTouch::Moved) {
                addPathPoint(QPoint(x, valueToY(touch.y, h)), area, areaPrevious, areaRising);
            } else if (touch.state == GlimUtils::sTouch::Released && areaOpen) {
                // The last height is carried to the release, because that point may still wait in
                // areaPrevious without being in the polygon.
                area << QPoint(x, areaPrevious.y()) << QPoint(x, h);
                painter.drawPolygon(area, Qt::OddEvenFill);
                areaOpen = false;
            }
        } else if (event->kind() == ClipEvent::Slider) {
            const ClipSliderEvent* slider = static_cast<const ClipSliderEvent*>(event);
            if (slider->slider() != IntensitySlider)
                continue;
            addPathPoint(QPoint(timeToX(event->timestamp(), pixelsPerMs), qRound((1.0f - slider->value()) * h)),
                         line, linePrevious, lineRising);
        }
    }
    // A finger still down when the events end fills its area up to the right edge.
    if (areaOpen) {
        area << QPoint(w, areaPrevious.y()) << QPoint(w, h);
        painter.drawPolygon(area, Qt::OddEvenFill);
    }
    if (line.size() > 1) {
        line << QPoint(w, linePrevious.y());
        painter.setPen(QPen(QBrush(color), LineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(line);
    }
}

// Keeps the first two points and the turning points; the newest point waits in `previous`, so
// callers must close the run themselves. Heights 80, 70, 60, 65 at x 0, 10, 20, 30 store (0,80),
// (10,70) and, once the direction changes, (20,60). `rising` means a growing y, which is downward
// on screen.
void ClipThumbnail::addPathPoint(const QPoint& point, QPolygon& polyline, QPoint& previous, bool& rising)
{
    const bool nowRising = point.y() - previous.y() > 0;
    if (polyline.size() < 2) {
        polyline << point;
    } else if (polyline.last().x() == point.x()) {
        polyline.last().setY(point.y());
    } else if (rising != nowRising) {
        // A turning point: the run that ends here keeps its last point.
        polyline << previous;
    }
    rising = nowRising;
    previous = point;
}

int ClipThumbnail::timeToX(std::uint32_t ms, float pixelsPerMs)
{
    return qRound(float(ms) * pixelsPerMs);
}

// Maps 1 to the top and -1 to the bottom: at height 80, a value of 0 gives 40.
int ClipThumbnail::valueToY(float value, int height)
{
    return qRound((1.0f - value) * 0.5f * height);
}
