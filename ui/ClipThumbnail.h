#pragma once

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>

#include <cstdint>

class Clip;
class QPainter;
class QPixmap;

// A picture of one recorded clip: its colour as a rounded body, the periods
// in which the primary finger touched the stage as dark areas whose top
// follows the finger's height, and the Intensity slider as a line. Rendered
// once per request and kept until the next one.
class ClipThumbnail
{
public:
    ClipThumbnail() = default;
    ClipThumbnail(const ClipThumbnail&) = delete;
    ClipThumbnail& operator=(const ClipThumbnail&) = delete;
    virtual ~ClipThumbnail();

    virtual void release();
    virtual bool render(const Clip* clip, const QSize& size, float pixelsPerMs);
    // The whole clip across the width; `pixelsPerMs` receives the scale used.
    virtual bool renderToSize(std::uint32_t clipId, const QSize& size, float& pixelsPerMs);
    virtual bool renderAtScale(std::uint32_t clipId, int height, float pixelsPerMs);
    virtual const QPixmap* pixmap() const;
    virtual void paintBackground(QPainter& painter, const QSize& size, const Clip* clip, float pixelsPerMs);
    virtual void paintEvents(QPainter& painter, const QRect& rect, const Clip* clip, float pixelsPerMs,
                             const QColor& color);
    virtual void addPathPoint(const QPoint& point, QPolygon& polyline, QPoint& previous, bool& rising);
    virtual int timeToX(std::uint32_t ms, float pixelsPerMs);
    virtual int valueToY(float value, int height);

private:
    QPixmap* m_pixmap = nullptr;
};
