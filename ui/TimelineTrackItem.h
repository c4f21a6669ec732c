#pragma once

#include "TimelineItem.h"

#include <vector>

class QPainter;
class Track;
class TimelineSegmentItem;

// A track row of the timeline: the header icon in its first 80 px and its
// segment items, which it owns. Its rectangle is in widget pixels.
class TimelineTrackItem : public TimelineItem
{
public:
    static const QColor RepeatBarColor;
    static constexpr int RepeatBarTop = 12;
    static constexpr int RepeatBarHeight = 8;
    static constexpr int RepeatBarGap = 4;

    TimelineTrackItem(TimelineScrollPanel* panel, const QPixmap* headerIcon, const QPixmap* repeatIcon);
    ~TimelineTrackItem() override;

    int kind() const override;
    const QPixmap* icon() const override;
    void stateChanged() override;

    virtual void clearSegments();
    virtual void setIcon(const QPixmap* icon);
    // Items for the track's segments in ascending start; returns the row's
    // width (the largest right edge, at least the header).
    virtual int buildSegments(Track& track);
    virtual void paint(QPainter& painter, const TimelineSegmentItem* pressed, int endMarkerX);
    // `point` in widget pixels.
    virtual TimelineItem* itemAt(const QPoint& point, const TimelineSegmentItem* pressed, int& part,
                                 int& grabOffset);
    virtual std::vector<TimelineSegmentItem*>& segments();
    virtual void cutOverlaps();
    virtual bool snapMove(QPoint& topLeft, const QSize& size, int minimumX, int endX);
    virtual bool snapResize(const QPoint& topLeft, QSize& size, int endX);
    virtual void restoreLayout();
    // Lets go of the engaged segments without deleting them: whoever took
    // them adds them to a row again.
    virtual void removeEngagedSegments();
    virtual int addSegment(TimelineSegmentItem* segment);
    virtual void setRepeat(bool repeat);
    virtual void setRepeatBarOffset(int offset);
    virtual void clearStates();

    bool repeat() const { return m_repeat; }

private:
    bool m_repeat = false;
    int m_repeatBarOffset = 0;
    std::vector<TimelineSegmentItem*> m_segments;
    const QPixmap* m_headerIcon;
    const QPixmap* m_repeatIcon;
};
