/*
 * Shows the engine's tracks and segments as rows of items and turns presses, drags and drops into
 * commands. The flow is a circle: rebuild() makes items from the model, the mouse and drop
 * handlers change only their shown rectangles, the commit code sends the differences as commands,
 * and notify() leads to the next rebuild(). A press or a drag holds pointers to items, so a
 * rebuild asked for meanwhile is marked pending and made up for in releasePress(), endItemDrag()
 * or showEvent(). Segment rectangles are in content coordinates; m_offset is added to get panel
 * coordinates.
 */
#include "TimelineScrollPanel.h"

#include "Clip.h"
#include "ClipManager.h"
#include "Configuration.h"
#include "DragLoop.h"
#include "Engine.h"
#include "GlimUtils.h"
#include "PaintedPixmaps.h"
#include "PluginManager.h"
#include "Segment.h"
#include "TimelineItem.h"
#include "TimelineSegmentItem.h"
#include "TimelineTrackItem.h"
#include "Track.h"
#include "TrackManager.h"

#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

const QColor TimelineScrollPanel::RepeatColor(57, 76, 145);
const QColor TimelineScrollPanel::PlayheadColor(160, 160, 160);

// Shared by the panels; 0 means that no constructor has read the engine rate yet.
int TimelineScrollPanel::s_playbackInterval = 0;

namespace {
const QColor EndMarkerBase(93, 0, 78);
const QColor EndMarkerCellColor(37, 0, 31);
// Marks the provisional row in m_tracks and also stands for the track in commands when segments
// are dropped on that row.
constexpr std::uint32_t NewTrackId = 0xFFFFFFFFu;
constexpr std::uint32_t MinimumDroppedDuration = 1;

EffectManagerWithCommandInterface* effectManager()
{
    return Engine::instance()->effectManager();
}
}

TimelineScrollPanel::TimelineScrollPanel(const sImagePathSeven& paths, QWidget* parent)
    : ScrollPanel(parent, ScrollBarThickness)
{
    m_paths[PixmapTrack] = paths.path1;
    m_paths[PixmapRepeatTrack] = paths.path2;
    m_paths[PixmapTimelineRepeat] = paths.path3;
    m_paths[PixmapRepeatAll] = paths.path4;
    m_paths[PixmapAddTrack] = paths.path5;
    m_paths[PixmapSegment] = paths.path6;
    m_paths[PixmapResize] = paths.path7;

    setAttribute(Qt::WA_AcceptTouchEvents);
    setAcceptDrops(true);
    connect(this, &ScrollPanel::offsetChanged, this, &TimelineScrollPanel::onOffsetChanged);
    m_repeat = effectManager()->trackManager().repeat();

    m_editTimer = new QTimer(this);
    connect(m_editTimer, &QTimer::timeout, this, &TimelineScrollPanel::onEditTimer);
    m_playbackTimer = new QTimer(this);
    connect(m_playbackTimer, &QTimer::timeout, this, &TimelineScrollPanel::onPlaybackTimer);
    if (s_playbackInterval == 0)
        s_playbackInterval = std::max(1, int(Engine::instance()->configuration()->engineRate()));

    // A pixmap that fails to load becomes null, so code that uses one of these has to test the
    // pointer first.
    for (int i = 0; i < PixmapCount; ++i) {
        QPixmap* pixmap = new QPixmap(m_paths[i]);
        if (pixmap->isNull()) {
            delete pixmap;
            pixmap = nullptr;
        }
        m_pixmaps[i] = pixmap;
    }
    m_thumbnails.setHeight(ThumbnailHeight);
    // Comes last because it starts a rebuild, which needs the pixmaps and thumbnails. A widget
    // that was not shown yet counts as hidden, so this first rebuild is only marked pending and
    // showEvent() runs it.
    setTimelineScale(effectManager()->timelineScale());
}

TimelineScrollPanel::~TimelineScrollPanel()
{
    // The drag list holds plain pointers to segment items that sit in the tracks, so it is emptied
    // before the tracks go.
    m_drag.items.clear();
    for (TimelineTrackItem* track : m_tracks)
        delete track;
    m_tracks.clear();
    for (QPixmap*& pixmap : m_pixmaps) {
        delete pixmap;
        pixmap = nullptr;
    }
    delete m_endMarker;
}

void TimelineScrollPanel::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void TimelineScrollPanel::sendCommand(CommandMessage* message)
{
    if (message)
        Engine::instance()->commandProcessor()->process(message);
}

Qt::DropAction TimelineScrollPanel::runDrag(QMimeData* data, const QPixmap* pixmap)
{
    return DragLoop::run(this, data, pixmap);
}

// --- scale, playhead ------------------------------------------------------

void TimelineScrollPanel::setTimelineScale(float scale)
{
    // The scale is limited to 0 to 1 and then mapped linearly, so 0.5 gives the middle between the
    // smallest and largest pixels per millisecond.
    m_pixelsPerMs = GlimUtils::lerp(MinPixelsPerMs, MaxPixelsPerMs, GlimUtils::clamp(0.0f, 1.0f, scale));
    m_thumbnails.setScale(m_pixelsPerMs);
    // Done here as well as in relayout(), because rebuild() may be put off by a press, a drag or a
    // hidden panel.
    updatePlaybackOffset();
    rebuild();
}

int TimelineScrollPanel::playbackOffset() const
{
    return m_playheadX;
}

void TimelineScrollPanel::updatePlaybackOffset()
{
    // With an offset of -50 and 0.05 pixels per ms, position 2000 lies at HeaderWidth - 50 + 100.
    // The signal is sent only when the rounded pixel changes, so small steps in time do not reach
    // the scrub bar.
    const int x = qRound(m_offset.x() + HeaderWidth + float(m_position) * m_pixelsPerMs);
    if (x == m_playheadX)
        return;
    m_playheadX = x;
    emit playbackOffsetChanged(x);
}

// Moves the playhead and decides whether the view follows it. Scrubbing, a press, an item drag or
// scrolling ends the following; it starts again when the playhead crosses the middle of the panel
// from left to right.
void TimelineScrollPanel::setPlaybackPosition(std::uint32_t ms)
{
    if (ms == m_position)
        return;
    if (m_dragging || isBusy() || isScrolling()) {
        m_follow = false;
    } else if (!m_follow) {
        const int half = qRound(width() / 2.0);
        const int oldX = qRound(m_offset.x() + HeaderWidth + float(m_position) * m_pixelsPerMs);
        const int newX = qRound(m_offset.x() + HeaderWidth + float(ms) * m_pixelsPerMs);
        if (oldX < half && newX >= half)
            m_follow = true;
    }
    if (m_follow) {
        stopScrolling();
        // Puts the playhead in the middle without scrolling past either end. With a width of 800,
        // content 2000 wide and the playhead at content x 500, the offset is -100. At 1900 it
        // would be -1500 and is held at -1200, so the playhead runs on into the right half.
        int x = qRound(width() / 2.0 - HeaderWidth - float(ms) * m_pixelsPerMs);
        if (x < 0 && m_contentSize.width() > width())
            x = std::max(x, width() - m_contentSize.width());
        else
            x = 0;
        setOffset(QVector2D(float(x), m_offset.y()));
    }
    // If setOffset() led to relayout(), the playhead was computed from the old position there. The
    // update after this assignment corrects it.
    m_position = ms;
    updatePlaybackOffset();
    update();
}

void TimelineScrollPanel::onPlaybackTimer()
{
    setPlaybackPosition(effectManager()->position());
}

void TimelineScrollPanel::onScrubStarted()
{
    // Keeps setPlaybackPosition() from following the playhead while the user moves it.
    m_dragging = true;
}

void TimelineScrollPanel::onScrubEnded()
{
    m_dragging = false;
}

// Reverses updatePlaybackOffset(): scroll offset and header are taken off and the rest is divided
// by the scale. At 0.05 pixels per ms, 50 pixels right of the header mean 1000 ms. The playhead
// itself is not moved here; that happens when the engine's position comes back through notify() or
// the timer.
void TimelineScrollPanel::onScrubOffsetChanged(int playbackOffset)
{
    m_follow = false;
    if (m_pixelsPerMs == 0.0f)
        return;
    if (effectManager()->playState() == 1)
        sendCommand(CommandMessage::createPause());
    const float ms = float(playbackOffset - qRound(m_offset.x()) - HeaderWidth) / m_pixelsPerMs;
    // A point on the header gives a negative time, which must become 0 before the conversion to an
    // unsigned number.
    sendCommand(CommandMessage::createSeek(std::uint32_t(std::max(0.0f, std::trunc(ms)))));
}

void TimelineScrollPanel::onOffsetChanged()
{
    // Scrolling moves the rows but does not change how large the content is.
    relayout(false);
}

// --- model -> items -----------------------------------------------------------

bool TimelineScrollPanel::isBusy() const
{
    // While this holds, m_pressed or m_drag.items may point at items that a rebuild would delete
    // or fill with another segment.
    return m_pressed != nullptr || m_drag.type != 0;
}

// Brings the items in line with the model. Track items are reused by row and not by track id, so
// after a reorder an item can stand for another track; that is why its repeat state, icon, flags
// and segments are set anew here.
void TimelineScrollPanel::rebuild()
{
    if (isBusy() || isHidden()) {
        m_rebuildPending = true;
        return;
    }
    m_rebuildPending = false;
    TrackManager& manager = effectManager()->trackManager();
    m_duration = manager.duration();
    // Content x of the timeline's end: 2000 ms at 0.05 pixels per ms gives HeaderWidth + 100.
    m_endX = int(float(m_duration) * m_pixelsPerMs) + HeaderWidth;
    const int handleWidth = m_pixmaps[PixmapResize] ? m_pixmaps[PixmapResize]->width() : 0;
    // The provisional track of a drag is no model track: it is not reused.
    if (!m_tracks.empty() && m_tracks.back()->id() == NewTrackId) {
        delete m_tracks.back();
        m_tracks.pop_back();
    }

    std::size_t used = 0;
    int y = 0;
    for (const auto& entry : manager.tracks()) {
        Track* track = entry.second;
        if (!track)
            continue;
        TimelineTrackItem* item;
        if (used < m_tracks.size()) {
            item = m_tracks[used];
        } else {
            item = new TimelineTrackItem(this, m_pixmaps[PixmapTrack], m_pixmaps[PixmapTimelineRepeat]);
            m_tracks.push_back(item);
        }
        ++used;
        item->setRepeat(track->repeat());
        item->setRepeatBarOffset(-handleWidth);
        item->setIcon(m_pixmaps[track->repeat() ? PixmapRepeatTrack : PixmapTrack]);
        item->setEngaged(false);
        item->setHandleShown(false);
        const int width = item->buildSegments(*track);
        // The layout is given without the scroll offset; relayout() below moves the rows to where
        // they are shown.
        item->setLayoutRect(QRect(0, y, width, RowHeight));
        item->applyLayout();
        y += RowHeight;
    }
    // Rows left over from a longer track list.
    while (m_tracks.size() > used) {
        delete m_tracks.back();
        m_tracks.pop_back();
    }
    // The selected ids belong to the items as they were before, and a reused item may now have a
    // different id.
    clearSelection();
    relayout(true);
}

// Stacks the rows from the scroll offset downwards and measures them. With updateContentSize the
// scroll range is set too, with room on the right for the repeat-all image that paintEvent() draws
// after the end marker.
void TimelineScrollPanel::relayout(bool updateContentSize)
{
    int y = qRound(m_offset.y());
    int widest = 0;
    int total = 0;
    for (TimelineTrackItem* track : m_tracks) {
        track->moveTo(QPoint(qRound(m_offset.x()), y));
        y += track->height();
        total += track->height();
        widest = std::max(widest, track->width());
    }
    // The pointer can rest while the content scrolls below it, so whatever is being dragged or
    // resized is placed again under the pointer.
    reapplyDrag();
    if (updateContentSize) {
        int width = widest + ExtraRight;
        if (m_pixmaps[PixmapRepeatAll])
            width += m_pixmaps[PixmapRepeatAll]->width() + RepeatAllGap;
        setContentSize(QSize(width, total + ExtraRowsBelow));
    }
    updatePlaybackOffset();
    update();
}

bool TimelineScrollPanel::reapplyDrag()
{
    switch (m_drag.type) {
    case CommandMessage::SetEffect:
    case CommandMessage::ClipSelection:
    case CommandMessage::SegmentSelection:
        return moveDraggedSegments();
    case CommandMessage::TrackSelection:
        return moveDraggedTracks();
    default:
        // Resizing by the handle sets no drag type and is recognised by the pressed part. It still
        // shares m_drag.pointer with the real drags.
        if (m_pressed && m_pressedPart == PartHandle)
            return resizeEngagedSegment();
        return false;
    }
}

// --- selection and edit mode ---------------------------------------------------

void TimelineScrollPanel::clearSelection()
{
    for (TimelineTrackItem* track : m_tracks)
        track->clearStates();
    // m_selectionKind keeps its old value; the next setItemSelected() that selects something
    // overwrites it.
    m_selectedIds.clear();
}

// Keeps item states, m_selectedIds and m_selectionKind in step. Tracks and segments are not mixed:
// selecting a segment while tracks are selected drops the tracks first, so the id list can go into
// one command. Ids are added without a check for duplicates, so a caller selects an item only when
// it is in the normal state.
void TimelineScrollPanel::setItemSelected(TimelineItem* item, bool selected)
{
    if (!item)
        return;
    if (selected) {
        if (item->kind() != m_selectionKind && m_selectionKind != SelectionNone)
            clearSelection();
        m_selectionKind = item->kind();
        item->setState(TimelineItem::StateSelected);
        m_selectedIds.push_back(item->id());
    } else {
        item->setState(TimelineItem::StateNormal);
        const auto it = std::find(m_selectedIds.begin(), m_selectedIds.end(), item->id());
        if (it != m_selectedIds.end())
            m_selectedIds.erase(it);
    }
}

void TimelineScrollPanel::enterEditState(TimelineItem* item)
{
    if (item->state() == TimelineItem::StateSelected)
        item->setState(TimelineItem::StateEdit);
}

// Turns the whole selection, not just the pressed item, to the edit state, so that a following
// move drags all of it. The resize handle appears on the pressed item alone.
void TimelineScrollPanel::enterEditMode()
{
    for (TimelineTrackItem* track : m_tracks) {
        for (TimelineSegmentItem* segment : track->segments())
            enterEditState(segment);
        enterEditState(track);
    }
    if (m_pressed && m_pressed->state() == TimelineItem::StateEdit)
        m_pressed->setHandleShown(true);
}

void TimelineScrollPanel::leaveEditState(TimelineItem* item)
{
    item->setHandleShown(false);
    if (item->state() == TimelineItem::StateEdit)
        item->setState(TimelineItem::StateSelected);
}

// Takes edit items back to selected rather than normal, so the selection and its id list stay
// valid.
void TimelineScrollPanel::leaveEditMode()
{
    for (TimelineTrackItem* track : m_tracks) {
        for (TimelineSegmentItem* segment : track->segments())
            leaveEditState(segment);
        leaveEditState(track);
    }
}

// Runs when a press was held for EditHoldMs. A locked axis means that the press has turned into a
// scroll, which must not open edit mode. The timer would repeat, so it is stopped after the first
// shot.
void TimelineScrollPanel::onEditTimer()
{
    if (m_pressed && !isAxisLocked())
        enterEditMode();
    m_editTimer->stop();
}

// --- hit testing and geometry ------------------------------------------------

TimelineSegmentItem* TimelineScrollPanel::pressedSegment() const
{
    // The test of kind() is what makes the static_cast valid.
    if (m_pressed && m_pressed->kind() == TimelineItem::KindSegment)
        return static_cast<TimelineSegmentItem*>(m_pressed);
    return nullptr;
}

// Asks the rows from top to bottom and takes the first hit. The track fills in part and
// grabOffset; the pressed segment is handed along for its test.
TimelineItem* TimelineScrollPanel::itemAt(const QPoint& point, int& part, int& grabOffset)
{
    for (TimelineTrackItem* track : m_tracks) {
        TimelineItem* item = track->itemAt(point, pressedSegment(), part, grabOffset);
        if (item)
            return item;
    }
    return nullptr;
}

int TimelineScrollPanel::rowAt(const QPoint& point) const
{
    const int y = point.y() - qRound(m_offset.y());
    // Points above the first row count as row 0. There is no upper limit, so a caller has to
    // compare the result with the number of tracks before using it as an index.
    if (y < 0)
        return 0;
    return y / RowHeight;
}

// Converts a segment's rectangle in content coordinates to milliseconds. At 0.05 pixels per ms a
// left edge 50 pixels after the header gives a start of 1000, and a width of 100 gives a duration
// of 2000.
void TimelineScrollPanel::segmentTiming(const QRect& rect, CommandMessage::sSegmentEntry& timing) const
{
    if (m_pixelsPerMs == 0.0f) {
        timing.start = 0;
        timing.duration = 0;
        return;
    }
    // Nothing lies left of the timeline's start: a start below it would
    // wrap around to the far end of the 32-bit range.
    const long start = std::max(0L, std::lround((rect.left() - HeaderWidth) / m_pixelsPerMs));
    timing.start = std::uint32_t(start);
    const int right = rect.left() + rect.width() - 1;
    // One pixel can span many milliseconds, 20 at 0.05 pixels per ms, so rounding the width would
    // miss the exact end. A segment whose last pixel is on the end marker therefore takes its
    // duration from the model. The comparison with start keeps the unsigned subtraction from
    // wrapping.
    if (right == m_endX && m_duration >= timing.start)
        timing.duration = m_duration - timing.start;
    else
        timing.duration = std::uint32_t(std::max(0L, std::lround(rect.width() / m_pixelsPerMs)));
}

// Widens the scroll range while an item is pulled to the right. It does not shrink it again;
// relayout(true) measures the real size later.
void TimelineScrollPanel::growContentTo(int right)
{
    if (right > m_contentSize.width())
        setContentSize(QSize(right, m_contentSize.height()));
}

// Returns the row of the provisional track, adding one at the end if the last row is not one
// already, so there is at most one. It has no counterpart in the engine, and the next rebuild that
// runs removes it.
int TimelineScrollPanel::ensureProvisionalTrack()
{
    if (m_tracks.empty() || m_tracks.back()->id() != NewTrackId) {
        TimelineTrackItem* track = new TimelineTrackItem(this, m_pixmaps[PixmapAddTrack], nullptr);
        track->setId(NewTrackId);
        const int row = int(m_tracks.size());
        const QRect rect(qRound(m_offset.x()), qRound(m_offset.y()) + RowHeight * row, 1, RowHeight);
        track->setLayoutRect(rect);
        track->applyLayout();
        m_tracks.push_back(track);
    }
    return int(m_tracks.size()) - 1;
}

// --- commits ----------------------------------------------------------------------

void TimelineScrollPanel::commitTrackEdits(TimelineTrackItem* track, bool all)
{
    // Sends what differs between the shown and the layout rectangles of a row. With all false,
    // engaged segments are left out: those are the dragged ones, which the drop code sends itself.
    // A segment cut down to width 0 is deleted, and the deletions go out together in one command.
    if (!track || track->id() == NewTrackId)
        return;
    std::vector<std::uint32_t> deleted;
    for (TimelineSegmentItem* segment : track->segments()) {
        if (!all && segment->isEngaged())
            continue;
        if (segment->rect() == segment->layoutRect())
            continue;
        if (segment->rect().width() > 0) {
            CommandMessage::sSegmentEntry timing;
            segmentTiming(segment->rect(), timing);
            sendCommand(CommandMessage::createSetSegmentTiming(segment->id(), timing.start, timing.duration));
        } else {
            deleted.push_back(segment->id());
        }
    }
    if (!deleted.empty())
        sendCommand(CommandMessage::createFromIds(CommandMessage::DeleteSegments, deleted));
}

void TimelineScrollPanel::commitRowEdits(unsigned row, bool all)
{
    // The unsigned comparison also rejects a negative row, which has become a very large number.
    if (row < m_tracks.size())
        commitTrackEdits(m_tracks[row], all);
}

// --- resize -------------------------------------------------------------------------

bool TimelineScrollPanel::resizeEngagedSegment()
{
    // Sets the pressed segment's width from the pointer, snaps it and then cuts the neighbours it
    // now covers. Nothing is sent before the handle is released.
    TimelineSegmentItem* segment = pressedSegment();
    if (!segment || !segment->trackItem())
        return false;
    autoScrollAt(m_drag.pointer, DragScrollEdges);
    const int contentX = m_drag.pointer.x() - qRound(m_offset.x());
    const QRect rect = segment->rect();
    // With the pointer at content x 310, a grab offset of 10 and a left edge at 100, the width
    // becomes 200.
    QSize size(contentX - m_grabOffset - rect.left(), rect.height());
    if (m_drag.snapping) {
        if (!segment->trackItem()->snapResize(rect.topLeft(), size, m_endX) && m_clipWidth > 0) {
            // Whole loops of the clip attract the end.
            const int n = qRound(double(size.width()) / m_clipWidth);
            const int d = rect.left() + m_clipWidth * n - (rect.left() + size.width());
            if (std::abs(d) <= SnapDistance)
                size.setWidth(size.width() + d);
        }
    }
    // Pulling the handle past the left edge stops at width 0, and commitTrackEdits() deletes a
    // segment released like that.
    if (size.width() < 0)
        size.setWidth(0);
    segment->resize(size);
    segment->trackItem()->cutOverlaps();
    growContentTo(segment->rightEdge());
    return true;
}

// --- mouse --------------------------------------------------------------------------

void TimelineScrollPanel::mousePressEvent(QMouseEvent* event)
{
    ScrollPanel::mousePressEvent(event);
    int part = PartBody;
    int grab = 0;
    TimelineItem* item = itemAt(event->pos(), part, grab);
    if (!item) {
        // A press on empty space ends edit mode but keeps the selection.
        leaveEditMode();
        m_stateAtPress = 0;
        return;
    }
    m_pressed = item;
    m_pressedPart = part;
    m_grabOffset = grab;
    m_clipWidth = 0;
    if (part == PartBody)
        pressItem(event);
    else
        pressHandle(event);
}

// Remembers the state before the press, because the item may be selected right here and moveItem()
// and releaseItem() need to know what it was. An item already in edit keeps edit mode and can be
// dragged at once; otherwise the hold timer starts.
void TimelineScrollPanel::pressItem(QMouseEvent*)
{
    m_stateAtPress = m_pressed->state();
    if (m_stateAtPress == TimelineItem::StateNormal)
        setItemSelected(m_pressed, true);
    if (m_stateAtPress == TimelineItem::StateEdit)
        return;
    leaveEditMode();
    m_editTimer->start(EditHoldMs);
}

void TimelineScrollPanel::pressHandle(QMouseEvent* event)
{
    m_drag.pointer = event->pos();
    // An engaged item is painted in the edit colour whatever its state.
    m_pressed->setEngaged(true);
    m_clipWidth = 0;
    Segment* segment = effectManager()->trackManager().segmentById(m_pressed->id());
    // Only a clip segment has a loop length to snap to. For other segments m_clipWidth stays 0,
    // which turns off the loop snapping in resizeEngagedSegment().
    if (segment && segment->mode() == Segment::Clip) {
        const Clip* clip = effectManager()->clipManager().clipById(segment->source());
        if (clip)
            m_clipWidth = qRound(float(clip->duration()) * m_pixelsPerMs);
    }
}

void TimelineScrollPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        ScrollPanel::mouseMoveEvent(event);
        return;
    }
    if (m_pressedPart == PartBody)
        moveItem(event);
    else
        moveHandle(event);
}

// Outside edit mode a move scrolls the panel; in edit mode it starts a drag of the whole selection
// and cleans up after runDrag() has returned.
void TimelineScrollPanel::moveItem(QMouseEvent* event)
{
    if (m_pressed->state() != TimelineItem::StateEdit) {
        if (m_stateAtPress == TimelineItem::StateNormal) {
            const bool wasLocked = isAxisLocked();
            ScrollPanel::mouseMoveEvent(event);
            // At the moment the axis locks, the gesture has become a scroll, so the selection made
            // by this press is taken back. An item that was selected before the press keeps its
            // selection.
            if (!wasLocked && isAxisLocked() && m_pressed)
                setItemSelected(m_pressed, false);
        } else if (m_stateAtPress == TimelineItem::StateSelected) {
            ScrollPanel::mouseMoveEvent(event);
        }
        return;
    }

    CommandMessage* message = nullptr;
    const QPixmap* pixmap = nullptr;
    const CommandMessage::sIdList ids(m_selectedIds.data(), std::uint32_t(m_selectedIds.size()));
    if (m_selectionKind == SelectionTracks) {
        message = CommandMessage::createTrackSelection(ids);
        pixmap = m_pixmaps[PixmapTrack];
    } else if (m_selectionKind == SelectionSegments) {
        message = CommandMessage::createSegmentSelection(ids);
        pixmap = m_pixmaps[PixmapSegment];
    }
    if (message) {
        QMimeData* data = commandToMimeData(message);
        if (data)
            runDrag(data, pixmap);
    }
    // Still set if the segment drag did not end with a drop here. dragLeaveEvent() leaves an own
    // drag alone, so its items are put back at this point.
    if (m_ownSegmentDrag)
        endItemDrag();
    leaveEditMode();
    // Clears the press here instead of waiting for a release event, and runs a rebuild that was
    // put off while the item was held.
    releasePress();
}

void TimelineScrollPanel::moveHandle(QMouseEvent* event)
{
    m_drag.pointer = event->pos();
    resizeEngagedSegment();
    update();
}

void TimelineScrollPanel::mouseReleaseEvent(QMouseEvent* event)
{
    ScrollPanel::mouseReleaseEvent(event);
    if (m_pressed) {
        if (m_pressedPart == PartBody)
            releaseItem(event);
        else
            releaseHandle(event);
    }
    releasePress();
}

// The press must have found the item selected and it must still be so: a hold that opened edit
// mode has changed the state, and a scroll has locked the axis. Neither of them deselects.
void TimelineScrollPanel::releaseItem(QMouseEvent*)
{
    // A second tap on a selected item toggles it off.
    if (m_stateAtPress == TimelineItem::StateSelected && m_pressed->state() == TimelineItem::StateSelected
        && !isAxisLocked())
        setItemSelected(m_pressed, false);
}

void TimelineScrollPanel::releaseHandle(QMouseEvent*)
{
    TimelineSegmentItem* segment = pressedSegment();
    if (segment && segment->trackItem()) {
        // The segment being resized is engaged itself, so true is needed to include it along with
        // the neighbours it cut.
        commitTrackEdits(segment->trackItem(), true);
        // m_pressed is still set, so this only marks the rebuild as pending; releasePress() runs
        // it right afterwards.
        rebuild();
    }
}

void TimelineScrollPanel::releasePress()
{
    m_dragging = false;
    stopAutoScroll();
    m_pressed = nullptr;
    m_editTimer->stop();
    // Has to follow the clearing of m_pressed, or isBusy() would put the rebuild off again.
    if (m_rebuildPending)
        rebuild();
}

void TimelineScrollPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    clearSelection();
    ScrollPanel::mouseDoubleClickEvent(event);
    m_stateAtPress = 0;
}

// --- drops ---------------------------------------------------------------------------

void TimelineScrollPanel::dragEnterEvent(QDragEnterEvent* event)
{
    // Enter, move and drop share one handler, which tells them apart by event->type().
    handleDragEvent(event);
}

void TimelineScrollPanel::dragMoveEvent(QDragMoveEvent* event)
{
    handleDragEvent(event);
}

void TimelineScrollPanel::dropEvent(QDropEvent* event)
{
    handleDragEvent(event);
}

void TimelineScrollPanel::dragLeaveEvent(QDragLeaveEvent*)
{
    // Items of a drag from elsewhere vanish when it leaves. An own segment drag stays open, so it
    // can come back in, and moveItem() ends it.
    if (!m_ownSegmentDrag)
        endItemDrag();
}

// Decodes the command carried in the MIME data anew for each event and picks the handler by its
// type. Data without such a command is left unaccepted.
void TimelineScrollPanel::handleDragEvent(QDropEvent* event)
{
    std::unique_ptr<CommandMessage> message(commandFromMimeData(event->mimeData()));
    if (!message)
        return;
    switch (message->type()) {
    case CommandMessage::SetEffect:
        handleNewSegmentsDrag(event, *message, false);
        break;
    case CommandMessage::ClipSelection:
        handleNewSegmentsDrag(event, *message, true);
        break;
    case CommandMessage::SegmentSelection:
        handleSegmentsDrag(event, *message);
        break;
    case CommandMessage::TrackSelection:
        handleTracksDrag(event, *message);
        break;
    default:
        break;
    }
}

// Ends a drag after a drop or a cancel, and also clears old state before a new drag. The type is
// reset before rebuild(), which would otherwise count the panel as busy. The rebuild restores the
// model's layout and drops the provisional track; if an item is still pressed it waits for
// releasePress().
void TimelineScrollPanel::endItemDrag()
{
    stopAutoScroll();
    m_drag.items.clear();
    m_drag.rows.clear();
    m_drag.type = 0;
    m_drag.placed = false;
    m_ownSegmentDrag = false;
    rebuild();
    update();
}

// Handles clips or an effect dragged in to make new segments. Entering creates the items, moves
// shift them through followSegmentDrag(), and the drop sends the cuts in the neighbours and then
// the new segments.
void TimelineScrollPanel::handleNewSegmentsDrag(QDropEvent* event, const CommandMessage& message, bool clips)
{
    CommandMessage::sIdList list;
    const bool read = clips ? message.readClipSelection(list) : message.readSetEffect(list);
    if (!read)
        return;

    if (event->type() == QEvent::DragEnter) {
        leaveEditMode();
        endItemDrag();
        // Setting the type makes the panel busy, so a notification that arrives during the drag
        // cannot rebuild the items away.
        m_drag.type = message.type();
        // The Control key is read on entering, so pressing or letting it go later does not change
        // snapping for this drag.
        m_drag.snapping = !(event->keyboardModifiers() & Qt::ControlModifier);
        m_drag.minimumLeft = HeaderWidth;
        m_drag.pointer = event->pos();
        event->acceptProposedAction();
        if (list.count == 0)
            return;
        int row = rowAt(event->pos());
        if (row >= int(m_tracks.size())) {
            // Only one provisional track: a row further down has nothing.
            if (!m_tracks.empty() && m_tracks.back()->id() == NewTrackId)
                return;
            row = ensureProvisionalTrack();
        }
        TimelineTrackItem* track = m_tracks[std::size_t(row)];
        int x = event->pos().x() - qRound(m_offset.x()) - NewSegmentLead;
        EffectManagerWithCommandInterface* manager = effectManager();
        // Lays the items end to end in the row: after one of width 100 the next starts 100 pixels
        // further right. The first one placed leads the drag and the others follow it.
        auto place = [&](TimelineSegmentItem* item, int width) {
            item->setState(TimelineItem::StateEdit);
            item->setLayoutRect(QRect(x, 0, width, RowHeight));
            item->applyLayout();
            x += width;
            track->addSegment(item);
            m_drag.items.emplace_back(row, item);
            item->setEngaged(true);
        };
        if (!clips) {
            const std::uint32_t plugin = list.id(0);
            TimelineSegmentItem* item = new TimelineSegmentItem(this, m_pixmaps[PixmapResize]);
            // Until the drop the item's id is that of the plugin, or of the clip below, and not a
            // segment id. The drop sends it as the entry's id.
            item->setId(plugin);
            item->setThumbnail(manager->pluginManager().pluginIcon(plugin));
            // A new effect gets a share of the panel's width, so its duration depends on the
            // current scale.
            place(item, int(NewEffectWidthFactor * width()));
        } else {
            for (std::uint32_t i = 0; i < list.count; ++i) {
                const std::uint32_t clipId = list.id(i);
                const Clip* clip = manager->clipManager().clipById(clipId);
                if (!clip)
                    continue;
                TimelineSegmentItem* item = new TimelineSegmentItem(this, m_pixmaps[PixmapResize]);
                item->setId(clipId);
                item->setThumbnailIndex(m_thumbnails.thumbnailFor(clipId));
                place(item, int(float(clip->duration()) * m_pixelsPerMs));
            }
        }
        if (m_drag.items.empty())
            return;
        m_drag.row = row;
        // Distance from the pointer to the leading item's left edge, here -NewSegmentLead.
        // moveDraggedSegments() adds it to the pointer's x, while the m_grabOffset of a resize is
        // subtracted.
        m_drag.grabOffset = m_drag.items.front().second->rect().left() + qRound(m_offset.x()) - event->pos().x();
        m_drag.rows.insert(row);
        track->moveTo(QPoint(qRound(m_offset.x()), qRound(m_offset.y()) + RowHeight * row));
        track->resize(QSize(std::max(1, track->width()), RowHeight));
        // Placed as a move would place it, so that a drop that follows at
        // once snaps and stays right of the timeline's start.
        moveDraggedSegments();
        update();
        return;
    }
    if (!followSegmentDrag(event, message.type()))
        return;
    // A drop for which no item was placed still sends an add command, with an empty list and the
    // new-track id.
    if (m_drag.items.empty()) {
        CommandMessage::sSegmentList none;
        none.track = NewTrackId;
        sendCommand(CommandMessage::createAddClipSegments(none));
        endItemDrag();
        return;
    }
    // The neighbours' cuts and deletions are sent before the segments that caused them.
    for (int row : m_drag.rows)
        commitRowEdits(unsigned(row), false);
    std::vector<CommandMessage::sSegmentEntry> entries;
    for (const auto& dragged : m_drag.items) {
        CommandMessage::sSegmentEntry entry;
        entry.id = dragged.second->id();
        segmentTiming(dragged.second->rect(), entry);
        // A clip narrower than a pixel still plays: never a segment of 0 ms.
        entry.duration = std::max(entry.duration, MinimumDroppedDuration);
        entries.push_back(entry);
    }
    CommandMessage::sSegmentList segments;
    // New items sit in one row and move together, so the first one's row holds for the whole list.
    const int firstRow = m_drag.items.front().first;
    segments.track = firstRow < int(m_tracks.size()) ? m_tracks[std::size_t(firstRow)]->id() : NewTrackId;
    // The list only points into the vector, so entries must stay unchanged until the command has
    // been sent.
    segments.entries = entries.data();
    segments.count = std::uint32_t(entries.size());
    sendCommand(clips ? CommandMessage::createAddClipSegments(segments)
                      : CommandMessage::createAddEffectSegments(segments));
    endItemDrag();
}

// Shared move and drop step of the segment drags. The result is true only for a drop, after the
// items were placed at the final point; false tells the caller that nothing is to be sent. A type
// other than the one that was entered is ignored.
bool TimelineScrollPanel::followSegmentDrag(QDropEvent* event, std::uint16_t type)
{
    if (m_drag.type != type)
        return false;
    event->acceptProposedAction();
    m_drag.pointer = event->pos();
    if (event->type() == QEvent::DragMove) {
        if (moveDraggedSegments())
            update();
        return false;
    }
    if (event->type() != QEvent::Drop)
        return false;
    moveDraggedSegments();
    return true;
}

// Handles existing segments dragged within the timeline, possibly over several rows. Entering
// collects the items by id and engages them, and the drop sends one move command for each row that
// holds some.
void TimelineScrollPanel::handleSegmentsDrag(QDropEvent* event, const CommandMessage& message)
{
    CommandMessage::sIdList list;
    if (!message.readSegmentSelection(list))
        return;
    if (event->type() == QEvent::DragEnter) {
        // The drag left and came back. Its items are still in place, so the setup must not run
        // twice.
        if (m_ownSegmentDrag) {
            event->acceptProposedAction();
            return;
        }
        leaveEditMode();
        // With an item pressed, the rebuild in here is only marked pending, so the pressed segment
        // used below stays alive. The call also clears m_ownSegmentDrag, which is why the flag is
        // set after it.
        endItemDrag();
        m_ownSegmentDrag = true;
        event->acceptProposedAction();
        if (list.count == 0)
            return;
        m_drag.type = CommandMessage::SegmentSelection;
        m_drag.snapping = !(event->keyboardModifiers() & Qt::ControlModifier);
        m_drag.pointer = event->pos();
        const std::vector<std::uint32_t> ids = list.toVector();
        TimelineSegmentItem* pressed = pressedSegment();
        for (std::size_t row = 0; row < m_tracks.size(); ++row) {
            for (TimelineSegmentItem* segment : m_tracks[row]->segments()) {
                if (std::find(ids.begin(), ids.end(), segment->id()) == ids.end())
                    continue;
                // The pressed segment goes to the front, because moveDraggedSegments() positions
                // and snaps the front item and shifts the rest by the same distance.
                if (segment == pressed)
                    m_drag.items.insert(m_drag.items.begin(), std::make_pair(int(row), segment));
                else
                    m_drag.items.emplace_back(int(row), segment);
                segment->setEngaged(true);
                m_drag.rows.insert(int(row));
            }
        }
        if (m_drag.items.empty())
            return;
        TimelineSegmentItem* first = m_drag.items.front().second;
        m_drag.row = pressed && first == pressed ? m_drag.items.front().first : rowAt(event->pos());
        m_drag.grabOffset = first->rect().left() + qRound(m_offset.x()) - event->pos().x();
        int smallest = first->rect().left();
        for (const auto& dragged : m_drag.items)
            smallest = std::min(smallest, dragged.second->rect().left());
        // Limit for the leading item at which the leftmost one reaches the start of the timeline.
        // With the lead at 300 and the leftmost at 180, the lead stops at HeaderWidth + 120.
        m_drag.minimumLeft = first->rect().left() - smallest + HeaderWidth;
        moveDraggedSegments();
        update();
        return;
    }
    if (!followSegmentDrag(event, CommandMessage::SegmentSelection))
        return;
    if (m_drag.items.empty())
        return;
    // m_drag.type stays set during this loop, so a notification caused by a command only marks a
    // rebuild as pending and the rows and items remain valid.
    for (int row : m_drag.rows) {
        commitRowEdits(unsigned(row), false);
        std::vector<CommandMessage::sSegmentEntry> entries;
        for (const auto& dragged : m_drag.items) {
            if (dragged.first != row)
                continue;
            CommandMessage::sSegmentEntry entry;
            entry.id = dragged.second->id();
            segmentTiming(dragged.second->rect(), entry);
            entries.push_back(entry);
        }
        if (entries.empty())
            continue;
        CommandMessage::sSegmentList segments;
        segments.track = row < int(m_tracks.size()) ? m_tracks[std::size_t(row)]->id() : NewTrackId;
        segments.entries = entries.data();
        segments.count = std::uint32_t(entries.size());
        sendCommand(CommandMessage::createMoveSegments(segments));
    }
    endItemDrag();
}

// Places the dragged segments under m_drag.pointer, first by row and then by x, and cuts what they
// cover. It works from the stored pointer, so relayout() can call it after a scroll without a
// mouse event.
bool TimelineScrollPanel::moveDraggedSegments()
{
    if (m_drag.items.empty())
        return false;
    int row = rowAt(m_drag.pointer);
    if (row >= int(m_tracks.size()))
        row = ensureProvisionalTrack();
    bool rowChanged = false;
    bool xChanged = false;
    if (row != m_drag.row) {
        int delta = row - m_drag.row;
        const int lowest = *m_drag.rows.begin();
        const int highest = *m_drag.rows.rbegin();
        const int last = int(m_tracks.size()) - 1;
        // Keeps the whole block inside the track list. With rows 1 and 3 dragged and 4 as the last
        // row, a pointer move of +3 is held to +1, and one of -2 to -1.
        delta = std::max(delta, -lowest);
        delta = std::min(delta, last - highest);
        if (delta != 0) {
            // The block leaves its old rows first, and then those rows get their layout back,
            // which undoes the cuts it made there. Only then is it added to the new rows.
            for (TimelineTrackItem* track : m_tracks)
                track->removeEngagedSegments();
            for (int r : m_drag.rows)
                m_tracks[std::size_t(r)]->restoreLayout();
            m_drag.rows.clear();
            for (auto& dragged : m_drag.items) {
                dragged.first += delta;
                m_tracks[std::size_t(dragged.first)]->addSegment(dragged.second);
                m_drag.rows.insert(dragged.first);
            }
            // Advances by the limited step and not to the pointer's row, so the block moves back
            // only when the pointer has returned to the matching row.
            m_drag.row += delta;
            rowChanged = true;
        }
    }
    const int contentX = m_drag.pointer.x() - qRound(m_offset.x());
    if (contentX != 0) {
        TimelineSegmentItem* first = m_drag.items.front().second;
        const int oldLeft = first->rect().left();
        QPoint topLeft(m_drag.grabOffset + contentX, 0);
        if (m_drag.snapping)
            m_tracks[std::size_t(m_drag.items.front().first)]->snapMove(topLeft, first->rect().size(), HeaderWidth,
                                                                         m_endX);
        // Applied after snapping, so that a snap cannot pull the block past the start either.
        if (topLeft.x() < m_drag.minimumLeft)
            topLeft.setX(m_drag.minimumLeft);
        // The others take over the lead's step: if it goes from 300 to 320, they move by 20 and
        // keep their distances.
        const int delta = topLeft.x() - oldLeft;
        if (delta != 0) {
            first->moveTo(QPoint(topLeft.x(), first->rect().top()));
            growContentTo(first->rightEdge());
            for (std::size_t i = 1; i < m_drag.items.size(); ++i) {
                TimelineSegmentItem* item = m_drag.items[i].second;
                item->moveTo(QPoint(item->rect().left() + delta, item->rect().top()));
            }
            xChanged = true;
        }
    }
    // The first placement cuts even when nothing moved, because the items may already cover others
    // where they were put in.
    if (rowChanged || xChanged || !m_drag.placed) {
        m_drag.placed = true;
        for (int r : m_drag.rows)
            m_tracks[std::size_t(r)]->cutOverlaps();
    }
    autoScrollAt(m_drag.pointer, DragScrollEdges);
    return true;
}

// Handles tracks dragged to a new order. moveDraggedTracks() rearranges m_tracks itself during the
// drag, so the drop just reads the ids from top to bottom and sends them as the new order.
void TimelineScrollPanel::handleTracksDrag(QDropEvent* event, const CommandMessage& message)
{
    if (event->type() == QEvent::DragEnter) {
        leaveEditMode();
        endItemDrag();
        CommandMessage::sIdList list;
        if (m_tracks.empty() || !message.readTrackSelection(list) || list.count == 0) {
            event->ignore();
            return;
        }
        event->acceptProposedAction();
        m_drag.type = CommandMessage::TrackSelection;
        m_drag.pointer = event->pos();
        m_drag.row = std::min(rowAt(event->pos()), int(m_tracks.size()) - 1);
        const std::vector<std::uint32_t> ids = list.toVector();
        for (std::size_t row = 0; row < m_tracks.size(); ++row) {
            if (std::find(ids.begin(), ids.end(), m_tracks[row]->id()) == ids.end())
                continue;
            m_tracks[row]->setEngaged(true);
            m_drag.rows.insert(int(row));
        }
        update();
        return;
    }
    if (m_drag.type != CommandMessage::TrackSelection)
        return;
    event->acceptProposedAction();
    m_drag.pointer = event->pos();
    if (event->type() == QEvent::DragMove) {
        moveDraggedTracks();
        return;
    }
    if (event->type() != QEvent::Drop)
        return;
    std::vector<std::uint32_t> order;
    for (TimelineTrackItem* track : m_tracks)
        order.push_back(track->id());
    const CommandMessage::sIdList ids(order.data(), std::uint32_t(order.size()));
    sendCommand(CommandMessage::createReorderTracks(ids));
    endItemDrag();
}

// Moves the dragged rows as a block, with the same limits at the top and bottom as for segments.
bool TimelineScrollPanel::moveDraggedTracks()
{
    if (m_drag.rows.empty())
        return false;
    autoScrollAt(m_drag.pointer, DragScrollEdges);
    const int last = int(m_tracks.size()) - 1;
    const int row = std::min(rowAt(m_drag.pointer), last);
    if (row != m_drag.row) {
        int delta = row - m_drag.row;
        delta = std::max(delta, -*m_drag.rows.begin());
        delta = std::min(delta, last - *m_drag.rows.rbegin());
        if (delta != 0) {
            std::vector<std::pair<int, TimelineTrackItem*>> taken;
            // Taking rows out from the bottom up keeps the remaining indices valid; they go back
            // in from the top down. With A B C D, rows 1 and 2 dragged and a step of +1, A D is
            // left, and B and C are then added as rows 2 and 3.
            for (auto it = m_drag.rows.rbegin(); it != m_drag.rows.rend(); ++it) {
                taken.emplace_back(*it, m_tracks[std::size_t(*it)]);
                m_tracks.erase(m_tracks.begin() + *it);
            }
            std::reverse(taken.begin(), taken.end());
            m_drag.rows.clear();
            for (const auto& entry : taken) {
                const int target = entry.first + delta;
                if (target >= int(m_tracks.size()))
                    m_tracks.push_back(entry.second);
                else
                    m_tracks.insert(m_tracks.begin() + target, entry.second);
                m_drag.rows.insert(target);
            }
            m_drag.row += delta;
            // Stacks the rows directly, since relayout() would call back into this method through
            // reapplyDrag().
            int y = qRound(m_offset.y());
            for (TimelineTrackItem* track : m_tracks) {
                track->moveTo(QPoint(qRound(m_offset.x()), y));
                y += track->height();
            }
        }
    }
    update();
    return true;
}

// --- notifications ------------------------------------------------------------------

void TimelineScrollPanel::notify(const NotificationManager::NotificationMap& notifications)
{
    // Works through a batch of engine changes in a fixed order: thumbnails, then scale or
    // structure, then repeat and playback. Several structural changes in one batch lead to a
    // single rebuild.
    EffectManagerWithCommandInterface* manager = effectManager();
    // Thumbnails of deleted clips go first: removing one shifts the indices
    // that later segment items hold, so the items are rebuilt afterwards.
    bool thumbnailRemoved = false;
    const auto deleted = notifications.find(NotificationManager::ClipDeleted);
    if (deleted != notifications.end() && deleted->second) {
        for (std::uint32_t id : *deleted->second) {
            // A thumbnail goes only if the clip manager no longer knows the id.
            if (!manager->clipManager().clipById(id))
                thumbnailRemoved |= m_thumbnails.remove(m_thumbnails.indexOf(id));
        }
    }
    const auto changed = notifications.find(NotificationManager::ClipChanged);
    if (changed != notifications.end()) {
        if (changed->second) {
            for (std::uint32_t id : *changed->second)
                m_thumbnails.refresh(id);
        }
        update();
    }

    if (hasNotification(notifications, NotificationManager::TimelineScaleChanged)) {
        // A new scale rebuilds the items anyway, so the codes in the other branch need no look.
        setTimelineScale(manager->timelineScale());
    } else {
        static const std::uint16_t rebuildCodes[] = {
            NotificationManager::TrackAdded,     NotificationManager::TrackDeleted,
            NotificationManager::TrackChanged,   NotificationManager::TracksReordered,
            NotificationManager::SegmentAdded,   NotificationManager::SegmentDeleted,
            NotificationManager::SegmentChanged};
        bool needed = thumbnailRemoved;
        for (std::uint16_t code : rebuildCodes)
            needed = needed || hasNotification(notifications, code);
        if (needed)
            rebuild();
    }

    if (hasNotification(notifications, NotificationManager::RepeatChanged)) {
        const bool repeat = manager->trackManager().repeat();
        if (repeat != m_repeat) {
            m_repeat = repeat;
            update();
        }
    }

    if (hasNotification(notifications, NotificationManager::PlayStateChanged)) {
        // State 1 starts polling the position and state 0 stops it; with another state the timer
        // stays as it is. The position is read in each case, so the playhead is right even without
        // the timer.
        if (manager->playState() == 1) {
            if (!m_playbackTimer->isActive())
                m_playbackTimer->start(s_playbackInterval);
        } else if (manager->playState() == 0) {
            m_playbackTimer->stop();
        }
        setPlaybackPosition(manager->position());
    } else if (hasNotification(notifications, NotificationManager::Seeked)) {
        setPlaybackPosition(manager->position());
    }
}

// --- Qt -------------------------------------------------------------------------------

void TimelineScrollPanel::showEvent(QShowEvent* event)
{
    ScrollPanel::showEvent(event);
    // Makes up for a rebuild that was asked for while the panel was hidden.
    if (m_rebuildPending)
        rebuild();
}

void TimelineScrollPanel::resizeEvent(QResizeEvent* event)
{
    ScrollPanel::resizeEvent(event);
    // The end marker is as tall as the panel, so a new height needs a new pixmap.
    delete m_endMarker;
    m_endMarker = createFramePixmap(QSize(EndMarkerWidth, height()), EndMarkerCell, EndMarkerCell, EndMarkerBase,
                                    EndMarkerCellColor);
    relayout(true);
}

void TimelineScrollPanel::paintEvent(QPaintEvent*)
{
    // The order sets what lies on top: end marker and start line first, then the tracks, and the
    // playhead over everything. Marker, start line and playhead are skipped when their x is
    // outside the panel.
    QPainter painter(this);
    if (!painter.isActive())
        return;
    painter.setOpacity(m_opacity);
    const int endMarkerX = qRound(m_offset.x() + m_endX);
    if (endMarkerX >= 0 && endMarkerX <= width()) {
        if (m_endMarker)
            painter.drawPixmap(endMarkerX, 0, *m_endMarker);
        const QPixmap* repeatAll = m_pixmaps[PixmapRepeatAll];
        if (m_repeat && repeatAll)
            painter.drawPixmap(endMarkerX + EndMarkerWidth + RepeatAllGap, height() - repeatAll->height(),
                               *repeatAll);
    }
    const int zeroX = qRound(m_offset.x() + HeaderWidth);
    if (zeroX >= 0 && zeroX <= width())
        painter.fillRect(QRect(zeroX, 0, 1, height()), Qt::black);
    TimelineSegmentItem* pressed = pressedSegment();
    for (TimelineTrackItem* track : m_tracks)
        track->paint(painter, pressed, endMarkerX);
    if (m_playheadX >= 0 && m_playheadX <= width())
        painter.fillRect(QRect(m_playheadX, 0, 1, height()), PlayheadColor);
}
