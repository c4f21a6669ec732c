/*
 * Lays out, paints and hit-tests one row of the timeline and its segment items. buildSegments
 * turns the engine's track into items with layout rectangles. During a drag or resize, the
 * segments marked engaged move freely while cutOverlaps trims the others around them, and the snap
 * methods adjust a proposed place or width. Layout rectangles are the reference that trimming
 * starts from and restoreLayout returns to. Segments use coordinates relative to the row, so
 * painting and hit testing subtract the row's top left first.
 */
#include "TimelineTrackItem.h"

#include "Engine.h"
#include "PluginManager.h"
#include "Segment.h"
#include "TimelineScrollPanel.h"
#include "TimelineSegmentItem.h"
#include "TimelineThumbnailManager.h"
#include "Track.h"
#include "TrackManager.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdlib>

const QColor TimelineTrackItem::RepeatBarColor(57, 76, 145);

TimelineTrackItem::TimelineTrackItem(TimelineScrollPanel* panel, const QPixmap* headerIcon,
                                     const QPixmap* repeatIcon)
    : TimelineItem(panel), m_headerIcon(headerIcon), m_repeatIcon(repeatIcon)
{
}

TimelineTrackItem::~TimelineTrackItem()
{
    clearSegments();
}

int TimelineTrackItem::kind() const
{
    return KindTrack;
}

const QPixmap* TimelineTrackItem::icon() const
{
    return m_headerIcon;
}

void TimelineTrackItem::stateChanged()
{
    if (m_panel)
        m_panel->update();
}

void TimelineTrackItem::clearSegments()
{
    for (TimelineSegmentItem* segment : m_segments)
        delete segment;
    m_segments.clear();
}

void TimelineTrackItem::setIcon(const QPixmap* icon)
{
    m_headerIcon = icon;
}

// Reuses the existing items from the front of the list, creates more when they run out and deletes
// the surplus at the end. An item may therefore stand for another segment after a rebuild, and a
// pointer kept from before may be dangling.
int TimelineTrackItem::buildSegments(Track& track)
{
    setId(std::uint32_t(track.id()));
    EffectManager* manager = Engine::instance()->effectManager();
    const TrackManager& tracks = manager->trackManager();
    const float p = m_panel->pixelsPerMs();
    int width = TimelineScrollPanel::HeaderWidth;
    std::size_t used = 0;
    for (const auto& entry : track.segmentMap()) {
        Segment* segment = tracks.segmentById(entry.second);
        // An id without a segment takes up no item, because `used` is raised further down.
        if (!segment)
            continue;
        TimelineSegmentItem* item;
        if (used < m_segments.size()) {
            item = m_segments[used];
        } else {
            item = new TimelineSegmentItem(m_panel, m_panel->resizePixmap());
            item->setTrackItem(this);
            m_segments.push_back(item);
        }
        ++used;
        item->setId(segment->id());
        item->setState(StateNormal);
        // A live segment shows its plug-in's icon, any other its clip's thumbnail. The other image
        // is reset in both cases, since a reused item may have shown the other kind before.
        if (segment->mode() == Segment::Live) {
            item->setThumbnailIndex(-1);
            item->setThumbnail(manager->pluginManager().pluginIcon(segment->source()));
        } else {
            item->setThumbnail(nullptr);
            item->setThumbnailIndex(m_panel->thumbnailManager().thumbnailFor(segment->source()));
        }
        // Times become pixels to the right of the header: at 0.5 px per ms, an offset of 200 and a
        // duration of 300 give x 180 and width 150 with the 80 px header.
        item->setLayoutRect(QRect(int(float(segment->offset()) * p) + TimelineScrollPanel::HeaderWidth, 0,
                                  int(float(segment->duration()) * p), TimelineScrollPanel::RowHeight));
        item->applyLayout();
        item->setEngaged(false);
        item->setHandleShown(false);
        width = std::max(width, item->rightEdge());
    }
    // `used` is now the number of segments found; items beyond it are left over from a longer
    // track.
    while (m_segments.size() > used) {
        delete m_segments.back();
        m_segments.pop_back();
    }
    return width;
}

void TimelineTrackItem::paint(QPainter& painter, const TimelineSegmentItem* pressed, int endMarkerX)
{
    const int panelWidth = m_panel->width();
    const int top = m_rect.top();
    // A row wholly above or below the panel is skipped.
    if (top + m_rect.height() <= 0 || top >= m_panel->height())
        return;
    QColor color;
    if (stateColor(color))
        painter.fillRect(QRect(0, top, panelWidth, m_rect.height()), color);
    if (m_repeat) {
        // The bar runs from just after the row's last pixel to 2 px before the end marker or the
        // panel's edge, whichever comes first. A row at 0 that is 500 wide, with offset 0, gives
        // x0 503; an end marker at 803 then leaves a length of 298.
        const int x0 = m_rect.left() + m_rect.width() - 1 + m_repeatBarOffset + RepeatBarGap;
        int length = std::min(panelWidth, endMarkerX) - 2 - x0;
        if (x0 < panelWidth && length > 0) {
            const int barTop = top + RepeatBarTop;
            // The icon takes its width off the end of the bar: a 16 px icon shortens 298 to 282
            // and is drawn at x 785. One wider than the length is left out and the bar keeps its
            // full length.
            const bool iconFits = m_repeatIcon && !m_repeatIcon->isNull() && m_repeatIcon->width() <= length;
            if (iconFits)
                length -= m_repeatIcon->width();
            painter.fillRect(QRect(x0, barTop, length, RepeatBarHeight), RepeatBarColor);
            if (iconFits)
                painter.drawPixmap(x0 + length, barTop, *m_repeatIcon);
        }
    }
    painter.save();
    painter.translate(m_rect.topLeft());
    // With an 80 px header this holds down to a left edge of -79, that is, while at least one
    // header pixel is still in the panel.
    if (m_headerIcon && !m_headerIcon->isNull() && m_rect.left() >= 1 - TimelineScrollPanel::HeaderWidth)
        painter.drawPixmap((TimelineScrollPanel::HeaderWidth - m_headerIcon->width()) / 2,
                           (m_rect.height() - m_headerIcon->height()) / 2, *m_headerIcon);
    // The panel's edges in row coordinates: a row scrolled to -200 in a panel 1000 wide is visible
    // from 200 to 1200.
    const int visibleLeft = -m_rect.left();
    const int visibleRight = panelWidth - m_rect.left();
    const TimelineSegmentItem* last = nullptr;
    for (TimelineSegmentItem* segment : m_segments) {
        // The pressed segment is held back and painted after the others, so that it lies on top of
        // those it is dragged across.
        if (segment == pressed) {
            last = segment;
            continue;
        }
        segment->paint(painter, visibleLeft, visibleRight);
    }
    if (last)
        const_cast<TimelineSegmentItem*>(last)->paint(painter, visibleLeft, visibleRight);
    painter.restore();
}

// Gives the row itself for a point on the header, a segment for a point on one, and null for empty
// space or a point outside the row. The pressed segment is asked first because it is painted on
// top.
TimelineItem* TimelineTrackItem::itemAt(const QPoint& point, const TimelineSegmentItem* pressed, int& part,
                                        int& grabOffset)
{
    if (!m_rect.contains(point))
        return nullptr;
    if (point.x() - m_rect.left() < TimelineScrollPanel::HeaderWidth) {
        part = 0;
        grabOffset = 0;
        return this;
    }
    const QPoint local = point - m_rect.topLeft();
    // `pressed` may belong to another row, whose coordinates are not these, so it is looked up in
    // this row's list before the hit test.
    if (pressed && std::find(m_segments.begin(), m_segments.end(), pressed) != m_segments.end()
        && pressed->hitTest(local, part, grabOffset))
        return const_cast<TimelineSegmentItem*>(pressed);
    for (TimelineSegmentItem* segment : m_segments) {
        if (segment != pressed && segment->hitTest(local, part, grabOffset))
            return segment;
    }
    return nullptr;
}

std::vector<TimelineSegmentItem*>& TimelineTrackItem::segments()
{
    return m_segments;
}

// Works out each unengaged segment's shown rectangle afresh from its layout, so cuts do not add up
// over repeated calls and a segment grows back once the engaged one moves away.
void TimelineTrackItem::cutOverlaps()
{
    for (TimelineSegmentItem* segment : m_segments) {
        if (segment->isEngaged())
            continue;
        const QRect layout = segment->layoutRect();
        int left = layout.left();
        int right = layout.left() + layout.width() - 1;
        bool cut = false;
        for (TimelineSegmentItem* engaged : m_segments) {
            if (!engaged->isEngaged())
                continue;
            const int l = engaged->rect().left();
            const int r = engaged->rect().left() + engaged->rect().width() - 1;
            // An engaged segment that begins inside this one cuts its right side: 100 to 199
            // against 150 to 249 leaves 100 to 149. What would stick out beyond the engaged
            // segment's right end is dropped too, as an item has a single rectangle. One that
            // covers the left edge cuts there: against 50 to 119, 120 to 199 remains.
            if (l > left && right >= l) {
                right = l - 1;
                cut = true;
            } else if (l <= left && r >= left) {
                left = r + 1;
                cut = true;
            }
            if (cut && right - left <= 0)
                break;
        }
        // A segment narrower than a pixel has no width to begin with: only
        // an engaged segment that really covers it may make it vanish.
        if (!cut)
            segment->applyLayout();
        else if (right - left + 1 > 0)
            segment->setRect(QRect(left, layout.top(), right - left + 1, layout.height()));
        else
            segment->setRect(QRect());
    }
}

// Both snaps read the neighbours' layout rectangles, as cutOverlaps does.
// The shown ones have just been cut to make room for the engaged segment,
// and a snap to them would land a pixel further on every pointer event, so
// that the edge crept while the pointer rested and a drop, which places the
// segments once more, committed another place than the one shown.
bool TimelineTrackItem::snapMove(QPoint& topLeft, const QSize& size, int minimumX, int endX)
{
    const int snap = TimelineScrollPanel::SnapDistance;
    const int x = topLeft.x();
    const int w = size.width();
    // The first match wins: the minimum, then the end marker, then the neighbours in list order.
    // Everything left of the minimum is also caught here, so a segment cannot be moved before it.
    if (x <= minimumX + snap) {
        topLeft.setX(minimumX);
        return true;
    }
    // One past the segment's last pixel. Snapping this edge to the marker puts the last pixel on
    // endX: with a width of 100 and endX 500, x becomes 401.
    const int r = x + w;
    if (std::abs(endX - r) <= snap) {
        if (endX - w + 1 >= minimumX) {
            topLeft.setX(endX - w + 1);
            return true;
        }
    } else if (std::abs(endX - x) <= snap) {
        topLeft.setX(endX);
        return true;
    }
    for (TimelineSegmentItem* segment : m_segments) {
        if (segment->isEngaged())
            continue;
        const QRect layout = segment->layoutRect();
        const int left = layout.left();
        const int right = layout.left() + layout.width() - 1;
        int candidate;
        // The right edge meets a neighbour's start, or the left edge follows a neighbour's end.
        // With a width of 100, a neighbour starting at 300 gives x 201, and one whose last pixel
        // is 299 gives x 300.
        if (std::abs(left - r) <= snap)
            candidate = left - w + 1;
        else if (std::abs(right - x) <= snap)
            candidate = right + 1;
        else
            continue;
        // A place before the minimum is passed over and the next neighbour is tried.
        if (candidate >= minimumX) {
            topLeft.setX(candidate);
            return true;
        }
    }
    return false;
}

// The left edge stays fixed and the width is chosen so that the last pixel falls on the target:
// from 100 to an endX of 500 the width is 401. The end marker goes before the neighbours, and
// either edge of a neighbour attracts. `size` is left alone when the result is false.
bool TimelineTrackItem::snapResize(const QPoint& topLeft, QSize& size, int endX)
{
    const int snap = TimelineScrollPanel::SnapDistance;
    const int left = topLeft.x();
    const int b = left + size.width();
    if (std::abs(endX - b) <= snap) {
        size.setWidth(endX - left + 1);
        return true;
    }
    for (TimelineSegmentItem* segment : m_segments) {
        if (segment->isEngaged())
            continue;
        const QRect layout = segment->layoutRect();
        const int l = layout.left();
        const int r = layout.left() + layout.width() - 1;
        int s;
        if (std::abs(l - b) <= snap)
            s = l;
        else if (std::abs(r - b) <= snap)
            s = r;
        else
            continue;
        size.setWidth(s - left + 1);
        return true;
    }
    return false;
}

void TimelineTrackItem::restoreLayout()
{
    for (TimelineSegmentItem* segment : m_segments)
        segment->applyLayout();
}

// The remaining segments keep their order. The row drops its pointers here, so the caller must
// already hold them or the items are lost.
void TimelineTrackItem::removeEngagedSegments()
{
    m_segments.erase(std::remove_if(m_segments.begin(), m_segments.end(),
                                    [](TimelineSegmentItem* s) { return s->isEngaged(); }),
                     m_segments.end());
}

// From here on the row deletes the segment. It goes to the end of the list whatever its start, and
// the returned index holds until the list is next changed.
int TimelineTrackItem::addSegment(TimelineSegmentItem* segment)
{
    segment->setTrackItem(this);
    m_segments.push_back(segment);
    return int(m_segments.size()) - 1;
}

void TimelineTrackItem::setRepeat(bool repeat)
{
    m_repeat = repeat;
}

void TimelineTrackItem::setRepeatBarOffset(int offset)
{
    m_repeatBarOffset = offset;
}

void TimelineTrackItem::clearStates()
{
    for (TimelineSegmentItem* segment : m_segments)
        segment->setState(StateNormal);
    setState(StateNormal);
}
