// The editing gestures of the timeline: tap to select, press and hold into
// edit mode, drag the selection out (onto the timeline itself, another row,
// the trash), resize with the handle; and the commands they send.
#include "TimelineFixture.h"

#include "ImagePaths.h"
#include "Segment.h"
#include "Track.h"
#include "TrackManager.h"
#include "TrashBinPanel.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace uitest;

namespace {

class TimelineEditing : public TimelineTest
{
protected:
    void press(const QPoint& p) { widgettest::sendMouse(*panel, QEvent::MouseButtonPress, p); }
    void move(const QPoint& p) { widgettest::sendMouse(*panel, QEvent::MouseMove, p); }
    void release(const QPoint& p) { widgettest::sendMouse(*panel, QEvent::MouseButtonRelease, p); }

    // Press, hold until the edit timer fires, and (optionally) let go.
    void pressAndHold(const QPoint& p, bool letGo)
    {
        press(p);
        ASSERT_TRUE(panel->editTimer()->isActive());
        panel->onEditTimer();
        if (letGo)
            release(p);
    }

    // A drag that the panel starts delivers these events to the panel
    // itself, each carrying the drag's own data.
    void dragOntoTimeline(const std::vector<std::pair<QEvent::Type, QPoint>>& events)
    {
        panel->onDrag = [this, events](const QMimeData& data) {
            for (const auto& e : events)
                sendDrag(*panel, e.first, e.second, &data);
            return Qt::MoveAction;
        };
    }

    Segment* segment(std::uint32_t id) { return tracks().segmentById(id); }

    // One tick of the panel's scrolling on its own clock.
    void tick()
    {
        clock.step(ScrollPanel::TickMs);
        panel->onScrollUpdate();
    }

    widgettest::SteppedClock clock;
};

} // namespace

TEST_F(TimelineEditing, TapSelectsASecondTapDeselectsAndAScrollUndoesTheSelection)
{
    addClip(5000);
    makePanel(0.0f);
    addTrack({{0, 0}});
    TimelineSegmentItem* item = segmentItem(0, 0);

    press({105, 24});
    release({105, 24});
    EXPECT_EQ(item->state(), TimelineItem::StateSelected);
    EXPECT_EQ(panel->selectedIds(), std::vector<std::uint32_t>{0});
    EXPECT_EQ(panel->selectionKind(), TimelineScrollPanel::SelectionSegments);

    press({105, 24});
    release({105, 24});
    EXPECT_EQ(item->state(), TimelineItem::StateNormal);
    EXPECT_TRUE(panel->selectedIds().empty());

    // Selecting a track clears the segment selection.
    press({105, 24});
    release({105, 24});
    press({40, 24});
    release({40, 24});
    EXPECT_EQ(item->state(), TimelineItem::StateNormal);
    EXPECT_EQ(panel->selectionKind(), TimelineScrollPanel::SelectionTracks);
    EXPECT_EQ(panel->trackItems()[0]->state(), TimelineItem::StateSelected);
    press({40, 24});
    release({40, 24});
    EXPECT_EQ(panel->trackItems()[0]->state(), TimelineItem::StateNormal);

    // Last, as the scroll moves the rows: a press that turns into a scroll deselects what the same press selected.
    press({105, 24});
    EXPECT_EQ(item->state(), TimelineItem::StateSelected);
    move({105, 70});
    EXPECT_EQ(item->state(), TimelineItem::StateNormal);
    release({105, 70});
    // ... and a hold that scrolled never enters edit mode.
    press({105, 24});
    move({105, 70});
    panel->onEditTimer();
    EXPECT_NE(item->state(), TimelineItem::StateEdit);
    release({105, 70});

    EXPECT_TRUE(panel->take().empty());
}

TEST_F(TimelineEditing, HoldEntersEditModeAndDraggingMovesTheSegmentsAlongAndAcrossRows)
{
    addClip(5000);
    addClip(1000);
    makePanel(0.0f);
    addTrack({{0, 0}});
    addTrack({{1, 40000}}); // far off, so the timeline's end attracts nothing here
    TimelineSegmentItem* item = segmentItem(0, 0);

    // The hold runs on the edit timer itself, in real time. Let go after
    // 300 ms, the item is only selected. A stalled machine that let the wait
    // run on past 450 ms (the timer may fire a little early) proves nothing,
    // and the tap is tried again.
    constexpr int ShortHoldMs = 300;
    constexpr int ShortHoldLimitMs = 450;
    for (int attempt = 0;; ++attempt) {
        ASSERT_LT(attempt, 5) << "no wait of " << ShortHoldMs << " ms ended within " << ShortHoldLimitMs << " ms";
        panel->clearSelection();
        QElapsedTimer held;
        held.start();
        press({105, 24});
        QTest::qWait(ShortHoldMs);
        const bool inTime = held.elapsed() < ShortHoldLimitMs;
        const int state = item->state();
        release({105, 24});
        if (!inTime)
            continue;
        EXPECT_EQ(state, TimelineItem::StateSelected);
        EXPECT_EQ(item->state(), TimelineItem::StateSelected);
        break;
    }
    // Held on, it enters edit mode once the 500 ms are up.
    QElapsedTimer held;
    held.start();
    press({105, 24});
    EXPECT_TRUE(QTest::qWaitFor([&] { return item->state() == TimelineItem::StateEdit; }, 5000));
    EXPECT_GE(held.elapsed(), 450) << "the edit mode came before the hold was up";
    EXPECT_FALSE(panel->editTimer()->isActive());
    EXPECT_TRUE(item->isHandleShown());

    // Along its own row, then the same again into the second track.
    dragOntoTimeline({{QEvent::DragEnter, {105, 24}}, {QEvent::DragMove, {305, 24}}, {QEvent::Drop, {305, 24}}});
    move({110, 24});
    EXPECT_EQ(panel->drags, std::vector<std::string>{"SegmentSelection [0]"});
    EXPECT_EQ(panel->dragPixmapSize, QSize(30, 30));
    EXPECT_EQ(panel->take(), std::vector<std::string>{"MoveSegments track 0 [0 @20000+5000]"});
    release({110, 24});
    flush();
    EXPECT_EQ(segment(0)->offset(), 20000u);

    // The segment is now at x 280..329 of row 0.
    pressAndHold({300, 24}, false);
    dragOntoTimeline({{QEvent::DragEnter, {300, 24}}, {QEvent::DragMove, {300, 72}}, {QEvent::Drop, {300, 72}}});
    move({305, 24});
    EXPECT_EQ(panel->take(), std::vector<std::string>{"MoveSegments track 1 [0 @20000+5000]"});
    release({305, 24});
    flush();
    EXPECT_EQ(segment(0)->track(), 1u);
    EXPECT_EQ(panel->trackItems()[1]->segments().size(), 2u);
}

TEST_F(TimelineEditing, AGroupDraggedLeftStopsWithItsLeftmostSegmentAtTheStart)
{
    addClip(5000);
    makePanel(0.0f);
    addTrack({{0, 5000}, {0, 10000}}); // segments 0 (x 130..179) and 1 (x 180..229)

    press({150, 24});
    release({150, 24});
    pressAndHold({200, 24}, false);
    EXPECT_EQ(panel->selectedIds(), (std::vector<std::uint32_t>{0, 1}));
    dragOntoTimeline({{QEvent::DragEnter, {200, 24}}, {QEvent::DragMove, {100, 24}}, {QEvent::Drop, {100, 24}}});
    move({205, 24});
    EXPECT_EQ(panel->drags, std::vector<std::string>{"SegmentSelection [0 1]"});
    // The pressed segment leads; the group keeps its spacing.
    EXPECT_EQ(panel->take(), std::vector<std::string>{"MoveSegments track 0 [1 @5000+5000, 0 @0+5000]"});
}

TEST_F(TimelineEditing, ResizingWithTheHandleSnapsCutsAndDeletesTheNeighbours)
{
    struct
    {
        const char* name;
        int pointerX;
        std::vector<std::string> expected;
        std::uint32_t neighbourStart = 12000;
    } const cases[] = {
        {"grows to two whole loops of its clip", 185, {"SetSegmentTiming 0 @0+10000"}},
        {"over the neighbour shortens it", 235, {"SetSegmentTiming 0 @0+15000", "SetSegmentTiming 1 @15000+2000"}},
        {"snaps onto the neighbour's start", 215, {"SetSegmentTiming 0 @0+12100", "SetSegmentTiming 1 @12100+4900"}},
        {"covering the neighbour deletes it", 300, {"SetSegmentTiming 0 @0+21400", "DeleteSegments [1]"}},
        {"shrunk to nothing is deleted", 60, {"DeleteSegments [0]"}},
        // The timeline ends at 17050 ms, half a pixel past x 250: an end on
        // x 250 takes the timeline's own duration, a pixel short of it would
        // give whole pixels (17000).
        {"snaps its end onto the timeline's end", 255, {"SetSegmentTiming 0 @0+17050", "DeleteSegments [1]"}, 12050},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        addClip(5000);
        makePanel(0.0f);
        // Segment 0 at x 80..129, segment 1 at 200..249; the timeline ends at 250.
        addTrack({{0, 0}, {0, c.neighbourStart}});
        panel->take();

        pressAndHold({105, 24}, true);
        ASSERT_TRUE(segmentItem(0, 0)->isHandleShown());
        // The handle starts on the segment's last column, x 129.
        press({135, 24});
        move({c.pointerX, 24});
        EXPECT_TRUE(panel->take().empty()) << "nothing is sent before the release";
        release({c.pointerX, 24});
        EXPECT_EQ(panel->take(), c.expected);
        flush();
        EXPECT_EQ(panel->trackItems().size(), 1u);
    }
}

// However many events bring the pointer to a place, and whatever the panel
// does while it rests there, the edit commits the same timing: the one a
// single event gives, and the one on screen when the gesture ends.
TEST_F(TimelineEditing, TheCommittedTimingDependsOnlyOnWhereThePointerRests)
{
    struct
    {
        const char* name;
        bool resize; // else a move of segment 0 along its row
        int pointerX;
        std::vector<std::string> expected;
    } const cases[] = {
        {"resized onto the neighbour's start", true, 215,
         {"SetSegmentTiming 0 @0+12100", "SetSegmentTiming 1 @12100+4900"}},
        {"resized with nothing in reach", true, 160, {"SetSegmentTiming 0 @0+7400"}},
        {"moved against the neighbour's start", false, 170,
         {"SetSegmentTiming 1 @12100+4900", "MoveSegments track 1 [0 @7100+5000]"}},
        {"moved with nothing in reach", false, 130, {"MoveSegments track 1 [0 @2500+5000]"}},
    };
    struct
    {
        const char* name;
        std::vector<int> steps; // pointer x relative to the case's, in order
        int ticks;              // auto-scroll ticks with the pointer at rest
    } const deliveries[] = {
        {"one event", {0}, 0},
        {"the same place twice", {0, 0}, 0},
        {"the same place five times", {0, 0, 0, 0, 0}, 0},
        {"back and forth by a pixel", {0, 1, -1, 1, -1, 0}, 0},
        {"auto-scroll ticks with the pointer still", {0}, 5},
    };
    // Row 0 is an empty track; row 1 holds segment 0 at x 80..129 and
    // segment 1 at 200..249 (the timeline ends at 250). Two rows high, the
    // panel has the pointer on row 1 in its bottom auto-scroll zone, and the
    // content scrolls up under it without leaving that row.
    constexpr int PanelHeightTwoRows = 100;
    constexpr int y = 70;
    for (const auto& c : cases) {
        for (const auto& d : deliveries) {
            SCOPED_TRACE(std::string(c.name) + ", " + d.name);
            TearDown();
            SetUp();
            addClip(5000);
            makePanel(0.0f);
            panel->resize(PanelWidth, PanelHeightTwoRows);
            panel->setStopwatchClock(clock.clock());
            addTrack({});
            addTrack({{0, 0}, {0, 12000}});
            panel->take();

            auto restAndTick = [&] {
                for (int i = 0; i < d.ticks; ++i)
                    tick();
                if (d.ticks > 0) {
                    EXPECT_LT(panel->offset().y(), 0.0f) << "the content scrolled under the pointer";
                }
            };
            std::string shown;
            if (c.resize) {
                pressAndHold({105, y}, true);
                ASSERT_TRUE(segmentItem(1, 0)->isHandleShown());
                press({135, y}); // the handle: grab offset 6
                for (int dx : d.steps)
                    move({c.pointerX + dx, y});
                restAndTick();
                release({c.pointerX, y});
            } else {
                pressAndHold({105, y}, false);
                panel->onDrag = [&](const QMimeData& data) {
                    sendDrag(*panel, QEvent::DragEnter, {105, y}, &data);
                    for (int dx : d.steps)
                        sendDrag(*panel, QEvent::DragMove, {c.pointerX + dx, y}, &data);
                    restAndTick();
                    shown = shownDragged();
                    sendDrag(*panel, QEvent::Drop, {c.pointerX, y}, &data);
                    return Qt::MoveAction;
                };
                move({110, y});
                release({110, y});
            }
            const std::vector<std::string> sent = panel->take();
            EXPECT_EQ(sent, c.expected);
            if (!c.resize && !sent.empty()) {
                EXPECT_EQ(entriesOf(sent.back()), shown) << "the drop commits what the last move showed";
            }
        }
    }
}

TEST_F(TimelineEditing, DraggedOutToTheTrashTheSegmentIsDeleted)
{
    addClip(5000);
    makePanel(0.0f);
    addTrack({{0, 0}, {0, 10000}});
    sImagePathPair trashImages;
    trashImages.path1 = image("TrashBin.png", QSize(60, 60), Qt::gray);
    trashImages.path2 = image("TrashLid.png", QSize(60, 10), Qt::darkGray);
    TrashBinPanel trash(trashImages, nullptr);
    trash.resize(60, 60);

    pressAndHold({105, 24}, false);
    panel->onDrag = [&](const QMimeData& data) {
        sendDrag(*panel, QEvent::DragEnter, {105, 24}, &data);
        sendDrag(*panel, QEvent::DragLeave, {}, nullptr);
        sendDrag(trash, QEvent::DragEnter, {30, 30}, &data);
        sendDrag(trash, QEvent::Drop, {30, 30}, &data);
        return Qt::MoveAction;
    };
    move({110, 24});
    EXPECT_EQ(panel->drags, std::vector<std::string>{"SegmentSelection [0]"});
    EXPECT_TRUE(panel->take().empty());
    release({110, 24});
    flush();
    EXPECT_EQ(segment(0), nullptr);
    ASSERT_EQ(panel->trackItems().size(), 1u);
    ASSERT_EQ(panel->trackItems()[0]->segments().size(), 1u);
    EXPECT_EQ(segmentItem(0, 0)->id(), 1u);
    EXPECT_EQ(segmentItem(0, 0)->state(), TimelineItem::StateNormal);
}

TEST_F(TimelineEditing, ATrackDraggedDownIsReorderedAndAnEmptyTimelineRefusesTrackDrags)
{
    addClip(5000);
    makePanel(0.0f);
    const auto stray = mimeOf(CommandMessage::createTrackSelection(CommandMessage::sIdList()));
    EXPECT_FALSE(sendDrag(*panel, QEvent::DragEnter, {40, 24}, stray.get()));

    addTrack({{0, 0}});
    addTrack({{0, 0}});
    addTrack({{0, 0}});
    pressAndHold({40, 24}, false);
    EXPECT_EQ(panel->trackItems()[0]->state(), TimelineItem::StateEdit);
    dragOntoTimeline({{QEvent::DragEnter, {40, 24}}, {QEvent::DragMove, {40, 120}}, {QEvent::Drop, {40, 120}}});
    move({45, 24});
    EXPECT_EQ(panel->drags, std::vector<std::string>{"TrackSelection [0]"});
    EXPECT_EQ(panel->dragPixmapSize, QSize(40, 40));
    EXPECT_EQ(panel->take(), std::vector<std::string>{"ReorderTracks [1 2 0]"});
    release({45, 24});
    flush();
    std::vector<std::uint32_t> order;
    for (const auto& entry : tracks().tracks())
        order.push_back(entry.first);
    EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 2, 0}));
}
