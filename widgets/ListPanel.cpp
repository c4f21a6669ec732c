/*
 * Keeps a list of picture cells and maps between scroll offset, pixels and item indexes. Changes
 * of offset, size or content lead to updateVisibleRange(), whose results paintEvent() uses to draw
 * just the cells in view. A press stores m_pressedIndex, a move may turn it into an item drag, and
 * the release toggles the item and reports it. An index equal to count() means that no item is
 * pressed. The selection is held twice, as a flag per item and as m_selection, and both must
 * change together.
 */
#include "ListPanel.h"

#include <QMetaType>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
void registerListTypes()
{
    // The static initialiser runs once per program, however many lists are built. Queued
    // connections look up signal argument types by these names, so they match the spelling in the
    // signals.
    static const bool registered = [] {
        qRegisterMetaType<size_t>("size_t");
        qRegisterMetaType<const QPixmap*>("const QPixmap*");
        return true;
    }();
    (void)registered;
}
}

// The item size is raised to at least 1 because itemAt() and updateVisibleRange() divide by it.
ListPanel::ListPanel(int orientation, int multiSelection, int itemSize, QWidget* parent)
    : ScrollPanel(parent, ScrollBarThickness),
      m_orientation(orientation),
      m_multiSelection(multiSelection),
      m_itemSize(std::max(1, itemSize))
{
    registerListTypes();
    connect(this, &ScrollPanel::offsetChanged, this, &ListPanel::onOffsetChanged);
}

ListPanel::~ListPanel()
{
    clear();
    delete m_pressedImage;
    delete m_selectedImage;
}

void ListPanel::setOpacity(float opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ListPanel::settle()
{
    ScrollPanel::settle();
    m_pressedIndex = count();
}

void ListPanel::clear()
{
    // An item has no destructor of its own and copies share its picture pointer, so the pictures
    // must be freed here before the vector drops them.
    for (sItem& it : m_items)
        delete it.picture;
    m_items.clear();
    m_selection.clear();
    m_firstCellPosition = 0;
    m_firstVisibleIndex = 0;
    m_lastVisibleIndex = 0;
    // In an empty list 0 equals count(), so this means nothing pressed.
    m_pressedIndex = 0;
    update();
}

void ListPanel::deselectAll()
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].selected)
            continue;
        m_items[i].selected = false;
        emit itemDeactivated(i);
        update();
    }
    // Emptied after the loop, so slots of itemDeactivated() still find the old entries in
    // selection().
    m_selection.clear();
}

void ListPanel::addItem(const QPixmap* picture, int value, bool enabled, bool relayout)
{
    // Must be read before the item goes in. With 3 items, 3 means nothing pressed; after the
    // insertion 3 would name the new item, so the mark moves to 4.
    const bool pressedNone = m_pressedIndex >= count();
    sItem it;
    if (picture) {
        it.picture = new QPixmap(*picture);
        if (it.picture->isNull()) {
            delete it.picture;
            it.picture = nullptr;
        }
    }
    it.value = value;
    it.enabled = enabled;
    it.selected = false;
    m_items.push_back(it);
    if (pressedNone)
        m_pressedIndex = count();
    // When adding many items, pass false and call relayout() once at the end.
    if (relayout)
        this->relayout();
}

void ListPanel::relayout()
{
    updateContentSize();
}

void ListPanel::setPressedIndex(int index)
{
    if (index == m_pressedIndex)
        return;
    m_pressedIndex = index;
    update();
}

ListPanel::sItem* ListPanel::prepareSelectionChange(int index)
{
    sItem* it = item(index);
    // An index without an item also clears a single selection. An item already selected is spared,
    // so that toggleItem() can still see its flag and switch it off.
    if (!m_multiSelection && (!it || !it->selected))
        deselectAll();
    return it;
}

void ListPanel::applySelection(int index, bool selected)
{
    m_items[size_t(index)].selected = selected;
    if (selected) {
        // Entries stand in the order of selection, not of position.
        m_selection.push_back(size_t(index));
    } else {
        auto found = std::find(m_selection.begin(), m_selection.end(), size_t(index));
        if (found != m_selection.end())
            m_selection.erase(found);
    }
    update();
}

void ListPanel::setItemSelected(int index, bool selected)
{
    sItem* it = prepareSelectionChange(index);
    if (!it || it->selected == selected || (selected && !it->enabled))
        return;
    applySelection(index, selected);
}

void ListPanel::toggleItem(int index)
{
    sItem* it = prepareSelectionChange(index);
    // A disabled item can be switched off but not on.
    if (!it || (!it->enabled && !it->selected))
        return;
    applySelection(index, !it->selected);
}

void ListPanel::setPressedImage(const QPixmap& image)
{
    delete m_pressedImage;
    m_pressedImage = new QPixmap(image);
    // A null picture is stored as no pointer, so painting has just the pointer to test.
    if (m_pressedImage->isNull()) {
        delete m_pressedImage;
        m_pressedImage = nullptr;
    }
}

void ListPanel::setSelectedImage(const QPixmap& image)
{
    delete m_selectedImage;
    m_selectedImage = new QPixmap(image);
    if (m_selectedImage->isNull()) {
        delete m_selectedImage;
        m_selectedImage = nullptr;
    }
}

ListPanel::sItem* ListPanel::item(int index)
{
    // A negative index would otherwise wrap to a huge unsigned position.
    if (!isItemIndex(index))
        return nullptr;
    // The pointer lasts until the list changes, as adding an item may move the vector's storage.
    return &m_items[size_t(index)];
}

const std::vector<ListPanel::sItem>& ListPanel::items() const
{
    return m_items;
}

const std::vector<size_t>& ListPanel::selection() const
{
    return m_selection;
}

bool ListPanel::itemAt(const QPoint& point, int& index) const
{
    if (m_items.empty())
        return false;
    const int along = m_orientation == Horizontal ? point.x() : point.y();
    // The offset is where the content starts in the panel: with offset -30 and cells of 50, point
    // 25 is 55 into the content, cell 1.
    const int c = along - qRound(offsetAlong());
    // Tested before dividing, since integer division would round -10 / 50 to cell 0.
    if (c < 0)
        return false;
    index = c / m_itemSize;
    // The index is written even when it lies past the end, so callers may use it only on true.
    return index < count();
}

void ListPanel::updateVisibleRange()
{
    m_firstCellPosition = qRound(offsetAlong());
    int index = 0;
    if (itemAt(QPoint(0, 0), index)) {
        m_firstVisibleIndex = index;
        // The remainder keeps the sign of the offset: at -130 with cells of 50, cell 2 comes first
        // and starts at -30. If the content starts inside the panel, the whole offset is kept and
        // cell 0 starts there.
        m_firstCellPosition = m_firstCellPosition % m_itemSize;
    } else {
        m_firstVisibleIndex = 0;
    }
    const QPoint farEnd = m_orientation == Horizontal ? QPoint(width(), 0) : QPoint(0, height());
    if (itemAt(farEnd, index))
        m_lastVisibleIndex = index;
    else
        m_lastVisibleIndex = m_items.empty() ? 0 : count() - 1;
}

void ListPanel::updateContentSize()
{
    // The other side takes the panel's own size, which is why resizeEvent() has to come through
    // here.
    const int length = count() * m_itemSize;
    if (m_orientation == Horizontal)
        setContentSize(QSize(length, height()));
    else
        setContentSize(QSize(width(), length));
    updateVisibleRange();
}

void ListPanel::pressedAt(const QPoint& point)
{
    int index = 0;
    setPressedIndex(itemAt(point, index) ? index : count());
    m_dragStarted = false;
}

void ListPanel::onOffsetChanged()
{
    updateVisibleRange();
}

void ListPanel::mousePressEvent(QMouseEvent* event)
{
    ScrollPanel::mousePressEvent(event);
    pressedAt(event->pos());
}

void ListPanel::mouseMoveEvent(QMouseEvent* event)
{
    // Leaving across the list counts, not along it: a row 60 high reports a drag below y -20 or
    // above 80.
    if (isItemIndex(m_pressedIndex) && !m_dragStarted) {
        const QPoint p = event->pos();
        const bool out = m_orientation == Horizontal
            ? (p.y() < -DragOutDistance || p.y() > height() + DragOutDistance)
            : (p.x() < -DragOutDistance || p.x() > width() + DragOutDistance);
        if (out) {
            // Set before the signal, so that moves handled while a slot is still running cannot
            // report the same drag again.
            m_dragStarted = true;
            emit itemDragged(size_t(m_pressedIndex), m_items[size_t(m_pressedIndex)].picture);
        }
    }
    ScrollPanel::mouseMoveEvent(event);
}

void ListPanel::mouseReleaseEvent(QMouseEvent* event)
{
    ScrollPanel::mouseReleaseEvent(event);
    if (!m_dragStarted && !isAxisLocked()) {
        const int index = m_pressedIndex;
        // A tap beside the items passes count(), which clears a single selection and leaves a
        // multiple one alone.
        toggleItem(index);
        // Checked again because slots called during the toggle may have changed the list.
        if (isItemIndex(index)) {
            if (m_items[size_t(index)].selected)
                emit itemActivated(size_t(index));
            else
                emit itemDeactivated(size_t(index));
        }
    }
    setPressedIndex(count());
}

void ListPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    deselectAll();
    ScrollPanel::mouseDoubleClickEvent(event);
}

void ListPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    if (m_items.empty())
        return;
    // Items can change without a new visible range, so the stored last index is capped to stay
    // inside the vector.
    const int last = std::min(m_lastVisibleIndex, count() - 1);
    int p = m_firstCellPosition;
    for (int i = m_firstVisibleIndex; i <= last; ++i, p += m_itemSize) {
        const sItem& it = m_items[size_t(i)];
        const QPoint cell = m_orientation == Horizontal ? QPoint(p, 0) : QPoint(0, p);
        // The pressed picture wins over the selected one, and both lie under the item's own
        // picture.
        if (i == m_pressedIndex && m_pressedImage)
            painter.drawPixmap(cell, *m_pressedImage);
        else if (it.selected && m_selectedImage)
            painter.drawPixmap(cell, *m_selectedImage);
        if (!it.picture)
            continue;
        if (m_orientation == Horizontal)
            painter.drawPixmap(p + (m_itemSize - it.picture->width()) / 2,
                               (height() - it.picture->height()) / 2, *it.picture);
        else
            painter.drawPixmap((width() - it.picture->width()) / 2,
                               p + (m_itemSize - it.picture->height()) / 2, *it.picture);
    }
}

void ListPanel::resizeEvent(QResizeEvent* event)
{
    ScrollPanel::resizeEvent(event);
    updateContentSize();
}
