#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

class QPixmap;
class TimelineScrollPanel;

// The on-screen item of a track or a segment. The layout rectangle comes
// from the model; the shown rectangle is what is painted and hit, and
// differs from it only while the item is dragged, resized or cut.
class TimelineItem
{
public:
    enum EnumKind
    {
        KindTrack = 1,
        KindSegment = 2
    };
    enum EnumState
    {
        StateNormal = 0,
        StateSelected = 1,
        StateEdit = 2
    };
    static constexpr std::uint32_t NoId = 0xFFFFFFFFu;
    static const QColor SelectedColor;
    static const QColor EditColor;

    explicit TimelineItem(TimelineScrollPanel* panel);
    TimelineItem(const TimelineItem&) = delete;
    TimelineItem& operator=(const TimelineItem&) = delete;

    virtual ~TimelineItem();
    virtual int kind() const = 0;
    virtual std::uint32_t id() const;
    virtual void setId(std::uint32_t id);
    virtual int state() const;
    virtual void setState(int state);
    virtual QRect layoutRect() const;
    virtual void setLayoutRect(const QRect& rect);
    virtual void applyLayout();
    virtual QRect rect() const;
    virtual void setRect(const QRect& rect);
    virtual void moveTo(const QPoint& topLeft);
    virtual void resize(const QSize& size);
    virtual int width() const;
    virtual int height() const;
    virtual bool isEngaged() const;
    virtual void setEngaged(bool engaged);
    virtual bool isHandleShown() const;
    virtual void setHandleShown(bool shown);
    virtual bool stateColor(QColor& color) const;
    virtual const QPixmap* icon() const;
    virtual void moved();
    virtual void resized();
    virtual void stateChanged();
    virtual void handleShownChanged();

    TimelineScrollPanel* panel() const { return m_panel; }

protected:
    TimelineScrollPanel* m_panel;
    std::uint32_t m_id = NoId;
    int m_state = StateNormal;
    QRect m_layoutRect;
    QRect m_rect;
    bool m_engaged = false;
    bool m_handleShown = false;
};
