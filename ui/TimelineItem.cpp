/*
 * Holds the id, state, two rectangles and flags that track and segment items share, and turns
 * changes into hook calls. setRect(), moveTo() and resize() store the new rectangle first and then
 * call moved() or resized(); setState() and setHandleShown() work the same way with their own
 * hooks. The hooks are empty here, so a subclass overrides those it needs. applyLayout() brings
 * the shown rectangle back to the layout one.
 */
#include "TimelineItem.h"

const QColor TimelineItem::SelectedColor(77, 128, 179);
const QColor TimelineItem::EditColor(214, 171, 30);

TimelineItem::TimelineItem(TimelineScrollPanel* panel) : m_panel(panel)
{
}

TimelineItem::~TimelineItem() = default;

std::uint32_t TimelineItem::id() const
{
    return m_id;
}

void TimelineItem::setId(std::uint32_t id)
{
    m_id = id;
}

int TimelineItem::state() const
{
    return m_state;
}

void TimelineItem::setState(int state)
{
    if (state == m_state)
        return;
    m_state = state;
    stateChanged();
}

QRect TimelineItem::layoutRect() const
{
    return m_layoutRect;
}

void TimelineItem::setLayoutRect(const QRect& rect)
{
    m_layoutRect = rect;
}

void TimelineItem::applyLayout()
{
    setRect(m_layoutRect);
}

QRect TimelineItem::rect() const
{
    return m_rect;
}

void TimelineItem::setRect(const QRect& rect)
{
    // Both differences are taken before m_rect is overwritten. The hooks then read the new
    // rectangle, and moved() runs before resized().
    const bool movedNow = rect.topLeft() != m_rect.topLeft();
    const bool resizedNow = rect.size() != m_rect.size();
    m_rect = rect;
    if (movedNow)
        moved();
    if (resizedNow)
        resized();
}

void TimelineItem::moveTo(const QPoint& topLeft)
{
    if (topLeft == m_rect.topLeft())
        return;
    m_rect.moveTopLeft(topLeft);
    moved();
}

void TimelineItem::resize(const QSize& size)
{
    if (size == m_rect.size())
        return;
    m_rect.setSize(size);
    resized();
}

int TimelineItem::width() const
{
    return m_rect.width();
}

int TimelineItem::height() const
{
    return m_rect.height();
}

bool TimelineItem::isEngaged() const
{
    return m_engaged;
}

void TimelineItem::setEngaged(bool engaged)
{
    m_engaged = engaged;
}

bool TimelineItem::isHandleShown() const
{
    return m_handleShown;
}

void TimelineItem::setHandleShown(bool shown)
{
    if (shown == m_handleShown)
        return;
    m_handleShown = shown;
    handleShownChanged();
}

// An engaged item gets the edit colour whatever its state. For a normal item the result is false
// and color is left untouched.
bool TimelineItem::stateColor(QColor& color) const
{
    if (m_engaged || m_state == StateEdit) {
        color = EditColor;
        return true;
    }
    if (m_state == StateSelected) {
        color = SelectedColor;
        return true;
    }
    return false;
}

const QPixmap* TimelineItem::icon() const
{
    return nullptr;
}

void TimelineItem::moved()
{
}

void TimelineItem::resized()
{
}

void TimelineItem::stateChanged()
{
}

void TimelineItem::handleShownChanged()
{
}
