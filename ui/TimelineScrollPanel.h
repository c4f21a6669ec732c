#pragma once

#include "CommandMessage.h"
#include "ImagePaths.h"
#include "NotificationClient.h"
#include "ScrollPanel.h"
#include "TimelineThumbnailManager.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class QDropEvent;
class QMimeData;
class QTimer;
class TimelineItem;
class TimelineSegmentItem;
class TimelineTrackItem;

// The editable picture of the show's timeline: one row per track with its
// segments to scale, the zero line, the end marker, the repeat markers and
// the playhead. Every edit is sent as a command; the items are rebuilt from
// the track manager when the engine reports a change.
class TimelineScrollPanel : public ScrollPanel, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int ScrollBarThickness = 20;
    static constexpr int RowHeight = 48;
    static constexpr int HeaderWidth = 80;
    static constexpr int EditHoldMs = 500;
    static constexpr int SnapDistance = 10;
    static constexpr int NewSegmentLead = 40;
    static constexpr float NewEffectWidthFactor = 0.2f;
    static constexpr int ThumbnailHeight = 42;
    static constexpr int ExtraRowsBelow = RowHeight;
    static constexpr int ExtraRight = 20;
    static constexpr int RepeatAllGap = 12;
    static constexpr float MinPixelsPerMs = 0.01f;
    static constexpr float MaxPixelsPerMs = 0.3f;
    static constexpr int EndMarkerWidth = 20;
    static constexpr int EndMarkerCell = 10;
    // Top, left and bottom stop at the content's end; to the right the
    // panel keeps scrolling so segments can be dragged past the end.
    static constexpr int DragScrollEdges = EdgeTop | EdgeLeft | EdgeBottom;
    static const QColor RepeatColor;
    static const QColor PlayheadColor;

    enum EnumSelection
    {
        SelectionNone = 0,
        SelectionTracks = 1,
        SelectionSegments = 2
    };
    enum EnumPart
    {
        PartBody = 0,
        PartHandle = 1
    };

    TimelineScrollPanel(const sImagePathSeven& paths, QWidget* parent);
    ~TimelineScrollPanel() override;

    void setOpacity(float opacity) override;
    void notify(const NotificationManager::NotificationMap& notifications) override;

    virtual void setTimelineScale(float scale);
    virtual void setPlaybackPosition(std::uint32_t ms);
    virtual int playbackOffset() const;
    virtual void rebuild();
    virtual bool reapplyDrag();
    virtual bool moveDraggedSegments();
    virtual bool moveDraggedTracks();
    virtual bool resizeEngagedSegment();
    virtual void relayout(bool updateContentSize);
    virtual void updatePlaybackOffset();
    virtual void handleDragEvent(QDropEvent* event);
    virtual void handleNewSegmentsDrag(QDropEvent* event, const CommandMessage& message, bool clips);
    virtual void handleSegmentsDrag(QDropEvent* event, const CommandMessage& message);
    virtual void handleTracksDrag(QDropEvent* event, const CommandMessage& message);
    virtual void clearSelection();
    virtual void enterEditState(TimelineItem* item);
    virtual void enterEditMode();
    virtual void leaveEditState(TimelineItem* item);
    virtual void leaveEditMode();
    // Ends a drag over the panel (named apart from the scroll panel's own
    // end of a finger drag).
    virtual void endItemDrag();
    virtual void setItemSelected(TimelineItem* item, bool selected);
    virtual TimelineItem* itemAt(const QPoint& point, int& part, int& grabOffset);
    virtual int rowAt(const QPoint& point) const;
    virtual void releasePress();
    virtual void commitTrackEdits(TimelineTrackItem* track, bool all);
    virtual void commitRowEdits(unsigned row, bool all);
    virtual void segmentTiming(const QRect& rect, CommandMessage::sSegmentEntry& timing) const;
    virtual bool isBusy() const;
    virtual void pressItem(QMouseEvent* event);
    virtual void moveItem(QMouseEvent* event);
    virtual void releaseItem(QMouseEvent* event);
    virtual void pressHandle(QMouseEvent* event);
    virtual void moveHandle(QMouseEvent* event);
    virtual void releaseHandle(QMouseEvent* event);

    // Seams: every command goes out through sendCommand, every drag through
    // runDrag (tests capture both without an engine round trip or the
    // platform's drag loop). runDrag takes the mime data over.
    virtual void sendCommand(CommandMessage* message);
    virtual Qt::DropAction runDrag(QMimeData* data, const QPixmap* pixmap);

    float pixelsPerMs() const { return m_pixelsPerMs; }
    const QPixmap* resizePixmap() const { return m_pixmaps[PixmapResize]; }
    TimelineThumbnailManager& thumbnailManager() { return m_thumbnails; }
    const std::vector<TimelineTrackItem*>& trackItems() const { return m_tracks; }
    const std::vector<std::uint32_t>& selectedIds() const { return m_selectedIds; }
    int selectionKind() const { return m_selectionKind; }
    std::uint16_t dragType() const { return m_drag.type; }
    std::uint32_t playbackPosition() const { return m_position; }
    bool isFollowingPlayhead() const { return m_follow; }
    std::uint32_t timelineDuration() const { return m_duration; }
    int timelineEndX() const { return m_endX; }
    bool timelineRepeats() const { return m_repeat; }
    bool isRebuildPending() const { return m_rebuildPending; }
    QTimer* editTimer() const { return m_editTimer; }
    QTimer* playbackTimer() const { return m_playbackTimer; }
    static int playbackInterval() { return s_playbackInterval; }

signals:
    void playbackOffsetChanged(int playbackOffset);

public slots:
    void onOffsetChanged();
    void onEditTimer();
    void onPlaybackTimer();
    void onScrubStarted();
    void onScrubEnded();
    void onScrubOffsetChanged(int playbackOffset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum EnumPixmap
    {
        PixmapTrack = 0,
        PixmapRepeatTrack,
        PixmapTimelineRepeat,
        PixmapRepeatAll,
        PixmapAddTrack,
        PixmapSegment,
        PixmapResize,
        PixmapCount
    };

    struct sDragRecord
    {
        std::uint16_t type = 0;
        QPoint pointer;
        int row = 0;
        std::vector<std::pair<int, TimelineSegmentItem*>> items;
        std::set<int> rows;
        int grabOffset = 0;
        int minimumLeft = HeaderWidth;
        bool snapping = true;
        // False until the first placement, which always cuts the rows: a
        // drop may follow the enter with no move in between.
        bool placed = false;
    };

    TimelineSegmentItem* pressedSegment() const;
    // Appends the provisional new track below the last one unless it is
    // there already; returns the row it takes.
    int ensureProvisionalTrack();
    void growContentTo(int right);

    QString m_paths[PixmapCount];
    float m_opacity = 1.0f;
    float m_pixelsPerMs = 0.0f;
    int m_selectionKind = SelectionNone;
    std::vector<std::uint32_t> m_selectedIds;
    std::vector<TimelineTrackItem*> m_tracks;
    QPixmap* m_pixmaps[PixmapCount] = {};
    TimelineItem* m_pressed = nullptr;
    int m_pressedPart = PartBody;
    int m_grabOffset = 0;
    int m_clipWidth = 0;
    int m_stateAtPress = 0;
    bool m_rebuildPending = false;
    QTimer* m_editTimer = nullptr;
    sDragRecord m_drag;
    bool m_ownSegmentDrag = false;
    std::uint32_t m_position = 0;
    bool m_follow = true;
    int m_playheadX = 0;
    TimelineThumbnailManager m_thumbnails;
    QTimer* m_playbackTimer = nullptr;
    QPixmap* m_endMarker = nullptr;
    std::uint32_t m_duration = 0;
    int m_endX = HeaderWidth;
    bool m_repeat = false;

    static int s_playbackInterval;
};
