#pragma once

#include "TimelineItem.h"

class QPainter;
class TimelineTrackItem;

// A segment of a track on the timeline: a clip segment tiles its clip's
// thumbnail, an effect segment shows its plug-in's icon. Its rectangles are
// relative to its track item (content x, top 0).
class TimelineSegmentItem : public TimelineItem
{
public:
    static const QColor OutlineColor;
    static constexpr int ThumbnailTop = 3;
    static constexpr int StateBarHeight = 8;
    static constexpr int IconInset = 4;

    TimelineSegmentItem(TimelineScrollPanel* panel, const QPixmap* handlePixmap);

    int kind() const override;
    void moved() override;
    void resized() override;
    void stateChanged() override;
    void handleShownChanged() override;

    virtual void setTrackItem(TimelineTrackItem* track);
    virtual TimelineTrackItem* trackItem() const;
    // `visibleLeft`..`visibleRight` in the item's own coordinates.
    virtual void paint(QPainter& painter, int visibleLeft, int visibleRight);
    // By x alone: part 0 the body, 1 the resize handle (only while shown).
    virtual bool hitTest(const QPoint& point, int& part, int& grabOffset) const;
    virtual int rightEdge() const;
    virtual void setThumbnailIndex(int index);
    virtual void setThumbnail(const QPixmap* icon);
    virtual void updateHandleRect();
    virtual void updateThumbnailRects();
    virtual void paintStateBars(QPainter& painter);

    int thumbnailIndex() const { return m_thumbnailIndex; }
    const QPixmap* effectIcon() const { return m_icon; }
    QRect handleRect() const { return m_handleRect; }
    QRect boundingRect() const { return m_boundingRect; }

private:
    void paintThumbnail(QPainter& painter, int visibleLeft, int visibleRight);
    void paintEffectIcon(QPainter& painter);

    TimelineTrackItem* m_track = nullptr;
    const QPixmap* m_handlePixmap;
    const QPixmap* m_icon = nullptr;
    QRect m_iconTarget;
    QRect m_iconSource;
    QRect m_boundingRect;
    QRect m_handleRect;
    int m_thumbnailIndex = -1;
};
