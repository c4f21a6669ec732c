/*
 * Keeps the rectangles of a segment's handle and effect icon in step with m_rect, and answers hit
 * tests and paints from them. Moving or resizing recomputes both, while a new icon or a change in
 * the handle's visibility refreshes only its own part. Painting draws the state bars first, then
 * either the outlined effect icon or the tiled clip thumbnail, and the handle last.
 */
#include "TimelineSegmentItem.h"

#include "ClipThumbnail.h"
#include "TimelineScrollPanel.h"
#include "TimelineThumbnailManager.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

const QColor TimelineSegmentItem::OutlineColor(57, 76, 145);

namespace {
constexpr int OutlineWidth = 2;
}

TimelineSegmentItem::TimelineSegmentItem(TimelineScrollPanel* panel, const QPixmap* handlePixmap)
    : TimelineItem(panel), m_handlePixmap(handlePixmap)
{
}

int TimelineSegmentItem::kind() const
{
    return KindSegment;
}

void TimelineSegmentItem::moved()
{
    updateHandleRect();
    updateThumbnailRects();
}

void TimelineSegmentItem::resized()
{
    updateHandleRect();
    updateThumbnailRects();
}

void TimelineSegmentItem::stateChanged()
{
    if (m_panel)
        m_panel->update();
}

void TimelineSegmentItem::handleShownChanged()
{
    updateHandleRect();
    if (m_panel)
        m_panel->update();
}

void TimelineSegmentItem::setTrackItem(TimelineTrackItem* track)
{
    m_track = track;
}

TimelineTrackItem* TimelineSegmentItem::trackItem() const
{
    return m_track;
}

int TimelineSegmentItem::rightEdge() const
{
    const int handleWidth = m_handlePixmap ? m_handlePixmap->width() : 0;
    // QRect::right() is left + width - 1, so a segment at 100, 50 wide, with a 12 pixel handle
    // gives 161, the first column past the handle.
    return m_rect.right() + handleWidth;
}

void TimelineSegmentItem::setThumbnailIndex(int index)
{
    m_thumbnailIndex = index;
}

void TimelineSegmentItem::setThumbnail(const QPixmap* icon)
{
    // Only the pointer is kept, so the pixmap must outlive its use here; null switches painting to
    // the clip thumbnail.
    m_icon = icon;
    updateThumbnailRects();
}

void TimelineSegmentItem::updateHandleRect()
{
    const int handleWidth = m_handlePixmap ? m_handlePixmap->width() : 0;
    // The handle starts on the segment's last pixel column.
    m_handleRect = QRect(m_rect.right(), m_rect.top(), handleWidth, m_rect.height());
    // paint() culls by this rectangle, so it has to include the handle while that is shown.
    m_boundingRect = m_handleShown ? m_rect.united(m_handleRect) : m_rect;
}

void TimelineSegmentItem::updateThumbnailRects()
{
    if (!m_icon || m_icon->isNull()) {
        m_iconTarget = QRect();
        m_iconSource = QRect();
        return;
    }
    const int h = m_rect.height() - 2 * IconInset;
    const int w = std::min(m_rect.width() - 2, m_icon->width());
    m_iconTarget = QRect(m_rect.left() + 2, IconInset, w, h);
    // Cuts the icon from its vertical middle without scaling: an icon 60 high in a 40 high target
    // is read from row 10.
    m_iconSource = QRect(0, int((m_icon->height() - h) / 2), w, h);
}

bool TimelineSegmentItem::hitTest(const QPoint& point, int& part, int& grabOffset) const
{
    const int x = point.x();
    // Only x is tested, so the caller must have settled the row. The body wins the column it
    // shares with the handle: for a segment at 100, 50 wide, x 149 is the body with offset 49, and
    // x 150 the handle with offset 1. On a miss the outputs stay untouched.
    if (x >= m_rect.left() && x < m_rect.left() + m_rect.width()) {
        part = 0;
        grabOffset = x - m_rect.left();
        return true;
    }
    if (m_handleShown && x >= m_handleRect.left() && x < m_handleRect.left() + m_handleRect.width()) {
        part = 1;
        grabOffset = x - m_handleRect.left();
        return true;
    }
    return false;
}

void TimelineSegmentItem::paintStateBars(QPainter& painter)
{
    QColor color;
    if (!stateColor(color))
        return;
    painter.fillRect(QRect(m_rect.left(), 0, m_rect.width(), StateBarHeight), color);
    painter.fillRect(QRect(m_rect.left(), m_rect.height() - StateBarHeight, m_rect.width(), StateBarHeight), color);
}

void TimelineSegmentItem::paint(QPainter& painter, int visibleLeft, int visibleRight)
{
    if (m_boundingRect.left() + m_boundingRect.width() <= visibleLeft || m_boundingRect.left() > visibleRight)
        return;
    paintStateBars(painter);
    // A pixmap that is set but empty still takes the icon path, where its empty target leaves just
    // the outline.
    if (m_icon)
        paintEffectIcon(painter);
    else
        paintThumbnail(painter, visibleLeft, visibleRight);
    if (m_handleShown && m_handlePixmap)
        painter.drawPixmap(m_handleRect.topLeft(), *m_handlePixmap);
}

void TimelineSegmentItem::paintThumbnail(QPainter& painter, int visibleLeft, int visibleRight)
{
    // The index may be stale (the thumbnail list shrank before the rebuild
    // that follows) and a thumbnail may have lost its picture: both draw
    // nothing rather than reach past the list or tile with a zero step.
    if (!m_panel)
        return;
    const ClipThumbnail* thumbnail = m_panel->thumbnailManager().thumbnailAt(m_thumbnailIndex);
    const QPixmap* picture = thumbnail ? thumbnail->pixmap() : nullptr;
    if (!picture || picture->isNull() || picture->width() <= 0)
        return;
    const int tileWidth = picture->width();
    const int left = m_rect.left();
    const int from = std::max(left, visibleLeft);
    const int to = std::min(left + m_rect.width(), visibleRight);
    if (to <= from)
        return;
    // Tiles are anchored to the segment's left edge, so the picture doesn't shift while scrolling.
    // With left 100, tiles 60 wide and from 250, the first tile is at 220 and is drawn from its
    // column 30.
    for (int tile = left + (from - left) / tileWidth * tileWidth; tile < to; tile += tileWidth) {
        const int start = std::max(from, tile);
        const int end = std::min(to, tile + tileWidth);
        painter.drawPixmap(QRect(start, ThumbnailTop, end - start, picture->height()), *picture,
                           QRect(start - tile, 0, end - start, picture->height()));
    }
}

void TimelineSegmentItem::paintEffectIcon(QPainter& painter)
{
    if (m_iconTarget.width() > 0 && m_iconTarget.height() > 0)
        painter.drawPixmap(m_iconTarget, *m_icon, m_iconSource);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(OutlineColor), OutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The inset of 1 on each side keeps the 2 pixel pen within the segment's width.
    painter.drawRect(QRect(m_rect.left() + 1, IconInset, m_rect.width() - 2, m_rect.height() - 2 * IconInset));
}
