/*
 * Drives a list panel with synthetic pointer events and setter calls, then checks its signals, the
 * selection left behind and the painted pixels. The fixture owns one panel at a time and the
 * stepped clock it is given. Signals become strings such as "on2" in one shared log, so tests can
 * compare order across signal kinds. A test needing another layout or mode calls make() again.
 */
#include "ListPanel.h"
#include "PointerEvents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace {

using pointer::SteppedClock;

// A row of 50 px cells in a 200 x 60 panel that records its signals in order.
struct ListFixture : ::testing::Test
{
    SteppedClock clock;
    std::unique_ptr<ListPanel> list;
    std::vector<std::string> events;

    // Signals are connected after the items are added and the log is emptied, so a test sees
    // nothing from the filling or from an earlier panel. With multi 0 one item at most stays
    // selected, with 1 several can.
    void make(int orientation, int multi, int count, int itemSize = 50)
    {
        list = std::make_unique<ListPanel>(orientation, multi, itemSize);
        list->setStopwatchClock(clock.clock());
        list->resize(orientation == ListPanel::Horizontal ? QSize(200, 60) : QSize(60, 200));
        list->show();
        for (int i = 0; i < count; ++i)
            list->addItem(nullptr, 100 + i, true, true);
        events.clear();
        QObject::connect(list.get(), &ListPanel::itemActivated,
                         [this](size_t i) { events.push_back("on" + std::to_string(i)); });
        QObject::connect(list.get(), &ListPanel::itemDeactivated,
                         [this](size_t i) { events.push_back("off" + std::to_string(i)); });
        QObject::connect(list.get(), &ListPanel::itemDragged, [this](size_t i, const QPixmap*) {
            events.push_back("drag" + std::to_string(i));
        });
    }
    void SetUp() override { make(ListPanel::Horizontal, 0, 6); }

    // Holds for 50 px cells in an unscrolled list only: index 2 gives (125, 30) in a row and (30,
    // 125) in a column.
    QPoint cellCentre(int index) const
    {
        return list->orientation() == ListPanel::Horizontal ? QPoint(index * 50 + 25, 30)
                                                            : QPoint(30, index * 50 + 25);
    }
    void tap(int index)
    {
        pointer::press(list.get(), cellCentre(index));
        clock.step(30);
        pointer::release(list.get(), cellCentre(index));
    }
    std::vector<size_t> selection() const { return list->selection(); }
};

using Events = std::vector<std::string>;
using Indices = std::vector<size_t>;

TEST_F(ListFixture, SingleSelectionTaps)
{
    tap(0);
    EXPECT_EQ(events, Events({"on0"}));
    events.clear();
    tap(2);
    EXPECT_EQ(events, Events({"off0", "on2"}));
    EXPECT_EQ(selection(), Indices({2}));
    events.clear();
    tap(2);
    EXPECT_EQ(events, Events({"off2"}));
    EXPECT_TRUE(selection().empty());
    // The "none" index equals the item count, so it is 6 here and not -1.
    EXPECT_EQ(list->pressedIndex(), 6); // none after the release
}

// The disabled item was never selected, yet tapping it reports off3: a listener can get a
// deactivation with no activation before it.
TEST_F(ListFixture, TappingADisabledItemClearsTheOthersAndStaysOff)
{
    make(ListPanel::Horizontal, 0, 3);
    list->addItem(nullptr, 7, false, true); // index 3, at x 150..199
    list->setItemSelected(1, true);
    tap(3);
    EXPECT_EQ(events, Events({"off1", "off3"}));
    EXPECT_TRUE(selection().empty());
    EXPECT_FALSE(list->items()[3].selected);
}

TEST_F(ListFixture, MultiSelectionKeepsTheOrderOfSelecting)
{
    make(ListPanel::Vertical, 1, 4);
    tap(3);
    tap(0);
    tap(2);
    EXPECT_EQ(selection(), Indices({3, 0, 2}));
    tap(0);
    EXPECT_EQ(selection(), Indices({3, 2}));
    EXPECT_EQ(events, Events({"on3", "on0", "on2", "off0"}));
    // A double click deselects everything in index order, then acts as a press.
    pointer::doubleClick(list.get(), cellCentre(1));
    pointer::release(list.get(), cellCentre(1));
    EXPECT_EQ(selection(), Indices({1}));
    // Items were selected in the order 3, 2, but off2 comes before off3, and on1 follows only once
    // both are cleared.
    EXPECT_EQ(events, Events({"on3", "on0", "on2", "off0", "off2", "off3", "on1"}));
}

// The 20 px limit must be passed, not just reached. Along the row it counts from the press: 60 to
// 80 is a tap, 60 to 81 a scroll. Across the row it counts from the panel's edge: with a height of
// 60, y = 81 is 21 px outside and drags, y = -20 does not. That last pull still locks the axis, so
// its release is no tap.
TEST_F(ListFixture, ScrollTapAndItemDragAreToldApart)
{
    struct Case
    {
        const char* name;
        std::vector<QPoint> path; // press at the first point, then moves
        Events expected;
        bool locked;
    };
    const Case cases[] = {
        {"moved 20 px along: still a tap", {{60, 30}, {70, 30}, {80, 30}}, {"on1"}, false},
        {"moved 21 px along: a scroll", {{60, 30}, {70, 30}, {81, 30}}, {}, true},
        {"pulled 21 px below: a drag, once", {{60, 30}, {60, 70}, {60, 81}, {60, 95}}, {"drag1"}, true},
        {"pulled 20 px above: no drag", {{60, 30}, {60, 10}, {60, -20}}, {}, true},
        {"pressed on empty space", {{190, 30}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A selection, lock or offset left by one case would change the next, so each gets a new
        // panel. Three cells end at x = 150, which leaves x = 190 empty.
        make(ListPanel::Horizontal, 0, 3);
        pointer::press(list.get(), c.path.front());
        for (size_t i = 1; i < c.path.size(); ++i) {
            clock.step(10);
            pointer::move(list.get(), c.path[i]);
        }
        pointer::release(list.get(), c.path.back());
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(list->isAxisLocked(), c.locked);
        EXPECT_TRUE(selection().size() == (c.expected == Events({"on1"}) ? 1u : 0u));
    }
}

// The final move to x = -40 is far past the opposite edge, yet no second drag is sent for the same
// press.
TEST_F(ListFixture, ColumnItemIsDraggedOutSideways)
{
    make(ListPanel::Vertical, 0, 3);
    pointer::press(list.get(), cellCentre(2));
    clock.step(10);
    pointer::move(list.get(), {60 + 20, 125}); // 20 px beyond the right edge: not yet
    EXPECT_TRUE(events.empty());
    pointer::move(list.get(), {60 + 21, 125});
    pointer::move(list.get(), {-40, 125});
    pointer::release(list.get(), {-40, 125});
    EXPECT_EQ(events, Events({"drag2"}));
    EXPECT_TRUE(selection().empty());
}

// Index 6 is one past the end and gives null like -1. Item 1 is selected first but not at the end:
// the calls with negative indices select nothing, yet they do not preserve the selection.
TEST_F(ListFixture, NegativeIndicesAreRefused)
{
    list->setItemSelected(1, true);
    EXPECT_EQ(list->item(-1), nullptr);
    EXPECT_EQ(list->item(6), nullptr);
    list->toggleItem(-1);
    list->setItemSelected(-3, true);
    for (const ListPanel::sItem& it : list->items())
        EXPECT_FALSE(it.selected);
    EXPECT_TRUE(selection().empty());
}

// Selecting item 0 is silent; dropping it through the call on item 2 gives the only event. The
// refused item 3 and both toggles of item 1 add none.
TEST_F(ListFixture, SelectionRulesOfTheSetters)
{
    make(ListPanel::Horizontal, 0, 3);
    list->addItem(nullptr, 9, false, true); // index 3, disabled
    list->setItemSelected(0, true);
    list->setItemSelected(2, false); // unselected item, single selection: clears the others
    EXPECT_TRUE(selection().empty());
    list->setItemSelected(3, true); // disabled: not selectable
    EXPECT_TRUE(selection().empty());
    list->toggleItem(1);
    list->toggleItem(1);
    EXPECT_TRUE(selection().empty());
    // Setters do not report the item itself, only the ones they clear.
    EXPECT_EQ(events, Events({"off0"}));
}

// An offset of -130 hides two 50 px cells and 30 px of the third, so index 2 starts at -30. At -20
// the far edge is 20 + 200 = 220, which falls in cell 4.
TEST_F(ListFixture, VisibleRangeFollowsTheOffset)
{
    list->setOffset(QVector2D(-130, 0));
    EXPECT_EQ(list->firstVisibleIndex(), 2);
    EXPECT_EQ(list->firstCellPosition(), -30);
    EXPECT_EQ(list->lastVisibleIndex(), 5); // far end at 330 is past the 300 px of content
    list->setOffset(QVector2D(-20, 0));
    EXPECT_EQ(list->lastVisibleIndex(), 4);
    list->setOffset(QVector2D(15, 0)); // pulled past the start
    EXPECT_EQ(list->firstVisibleIndex(), 0);
    EXPECT_EQ(list->firstCellPosition(), 15);
}

// After clear() the content length is still 6 * 50 = 300, so code that needs the new length must
// call relayout() first.
TEST_F(ListFixture, ClearKeepsTheRangeUntilRelayout)
{
    EXPECT_EQ(list->contentSize(), QSize(300, 60));
    list->clear();
    EXPECT_EQ(list->contentSize(), QSize(300, 60));
    list->relayout();
    EXPECT_EQ(list->contentSize(), QSize(0, 60));
}

// The fill is needed because a new QPixmap of a given size has undefined content.
QPixmap solid(const QColor& colour, const QSize& size)
{
    QPixmap p(size);
    p.fill(colour);
    return p;
}

// Item 1 is both selected and pressed, which needs multi selection, and must show red. A 10 x 10
// picture in a 50 x 60 cell starts at x = (50 - 10) / 2 = 20 and y = (60 - 10) / 2 = 25. The
// probes at y = 2 miss the pictures and see only the cell image.
TEST_F(ListFixture, PaintsPressedOverSelectedAndCentresPictures)
{
    make(ListPanel::Horizontal, 1, 0);
    const QPixmap picture = solid(Qt::blue, {10, 10});
    for (int i = 0; i < 3; ++i)
        list->addItem(&picture, i, true, true);
    list->setPressedImage(solid(Qt::red, {50, 60}));
    list->setSelectedImage(solid(Qt::green, {50, 60}));
    list->setItemSelected(0, true);
    list->setItemSelected(1, true);
    list->setPressedIndex(1);
    const QImage image = list->grab().toImage();
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(52, 2), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 25), QColor(Qt::blue));  // picture at (20, 25)
    EXPECT_NE(image.pixelColor(19, 25), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(129, 34), QColor(Qt::blue)); // third cell's picture ends at (129, 34)
    EXPECT_NE(image.pixelColor(130, 34), QColor(Qt::blue));
}

} // namespace
