// Drops onto the timeline, built from the command messages' mime form the
// way the effect and clip panels send them, and the commands they give.
#include "TimelineFixture.h"

using namespace uitest;

namespace {

// Clips every case can use: 0 is 5 s long, 1 is 1 s, 2 is 50 ms (narrower
// than a pixel at the smallest zoom, where a pixel is 100 ms).
constexpr std::uint32_t Clip5s = 0;
constexpr std::uint32_t Clip1s = 1;
constexpr std::uint32_t Clip50ms = 2;

struct DropCase
{
    const char* name;
    float zoom;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> existing; // one track: {clip, start}
    bool effects;
    std::vector<std::uint32_t> dragged;
    QPoint enter;
    QPoint drop;
    bool ctrl;
    std::vector<std::string> expected;
};

class TimelineDrops : public TimelineTest
{
protected:
    void prepare(const DropCase& c)
    {
        ASSERT_EQ(addClip(5000), Clip5s);
        ASSERT_EQ(addClip(1000), Clip1s);
        ASSERT_EQ(addClip(50), Clip50ms);
        makePanel(c.zoom);
        if (!c.existing.empty())
            addTrack(c.existing);
        panel->take();
    }
};

// Pixels per ms: zoom 0 -> 0.01 (a pixel is 100 ms), zoom 1 -> 0.3. Time 0
// lies at x 80; a new segment starts 40 px left of the pointer.
const std::vector<DropCase> dropCases = {
    {"clip into an empty timeline", 0.0f, {}, false, {Clip5s}, {300, 10}, {300, 10}, false,
     {"AddClipSegments track -1 [0 @18000+5000]"}},
    {"left of the start snaps to the start", 0.0f, {}, false, {Clip5s}, {100, 10}, {100, 10}, false,
     {"AddClipSegments track -1 [0 @0+5000]"}},
    {"left of the start without snapping is still clamped", 0.0f, {}, false, {Clip5s}, {100, 10}, {100, 10}, true,
     {"AddClipSegments track -1 [0 @0+5000]"}},
    {"near the start without snapping stays put", 0.0f, {}, false, {Clip5s}, {125, 10}, {125, 10}, true,
     {"AddClipSegments track -1 [0 @500+5000]"}},
    {"near the start with snapping goes to the start", 0.0f, {}, false, {Clip5s}, {125, 10}, {125, 10}, false,
     {"AddClipSegments track -1 [0 @0+5000]"}},
    {"snaps to the end of the timeline", 0.0f, {{Clip5s, 0}}, false, {Clip5s}, {175, 10}, {175, 10}, false,
     {"AddClipSegments track 0 [0 @5000+5000]"}},
    // The timeline ends at x 330: a right edge near it lands on it, and a
    // segment ending on the end marker lasts until the timeline's end.
    {"its right edge snaps onto the end of the timeline", 0.0f, {{Clip5s, 20000}}, false, {Clip5s}, {315, 60},
     {315, 60}, false, {"AddClipSegments track -1 [0 @20100+4900]"}},
    // Neighbours at x 180..229 and 380..429. The right edge snaps onto the
    // first one's start column, which the neighbour then gives up.
    {"its right edge snaps onto a neighbour's start", 0.0f, {{Clip5s, 10000}, {Clip5s, 30000}}, false, {Clip5s},
     {167, 10}, {167, 10}, false, {"SetSegmentTiming 0 @10100+4900", "AddClipSegments track 0 [0 @5100+5000]"}},
    {"its left edge snaps next to a neighbour's end", 0.0f, {{Clip5s, 10000}, {Clip5s, 30000}}, false, {Clip5s},
     {275, 10}, {275, 10}, false, {"AddClipSegments track 0 [0 @15000+5000]"}},
    {"overlap shortens the neighbour", 0.0f, {{Clip5s, 10000}}, false, {Clip5s}, {240, 10}, {240, 10}, false,
     {"SetSegmentTiming 0 @10000+2000", "AddClipSegments track 0 [0 @12000+5000]"}},
    {"a covered neighbour is deleted", 0.0f, {{Clip1s, 10000}}, false, {Clip5s}, {215, 10}, {215, 10}, false,
     {"DeleteSegments [0]", "AddClipSegments track 0 [0 @9500+5000]"}},
    {"a sub-pixel neighbour away from the drop stays", 0.0f, {{Clip50ms, 20000}}, false, {Clip5s}, {540, 10},
     {540, 10}, false, {"AddClipSegments track 0 [0 @42000+5000]"}},
    {"a sub-pixel neighbour under the drop is deleted", 0.0f, {{Clip50ms, 20000}}, false, {Clip5s}, {300, 10},
     {300, 10}, false, {"DeleteSegments [0]", "AddClipSegments track 0 [0 @18000+5000]"}},
    {"a sub-pixel clip still becomes 1 ms", 0.0f, {}, false, {Clip50ms}, {300, 10}, {300, 10}, false,
     {"AddClipSegments track -1 [2 @18000+1]"}},
    {"largest zoom", 1.0f, {}, false, {Clip5s}, {400, 10}, {400, 10}, false,
     {"AddClipSegments track -1 [0 @933+5000]"}},
    {"several clips in list order, a missing one skipped", 0.0f, {}, false, {Clip1s, 7, Clip5s}, {300, 10},
     {300, 10}, false, {"AddClipSegments track -1 [1 @18000+1000, 0 @19000+5000]"}},
    {"an effect is one segment of a fifth of the width", 0.0f, {}, true, {2, 5}, {300, 10}, {300, 10}, false,
     {"AddEffectSegments track -1 [2 @18000+16000]"}},
    {"an empty clip list makes a new empty track", 0.0f, {}, false, {}, {300, 10}, {300, 10}, false,
     {"AddClipSegments track -1 []"}},
    {"below the last track goes to a new track", 0.0f, {{Clip5s, 0}}, false, {Clip5s}, {300, 60}, {300, 60}, false,
     {"AddClipSegments track -1 [0 @18000+5000]"}},
    {"moved along before the drop", 0.0f, {}, false, {Clip5s}, {300, 10}, {500, 10}, false,
     {"AddClipSegments track -1 [0 @38000+5000]"}},
    {"moved up from the new track into a track", 0.0f, {{Clip5s, 0}}, false, {Clip5s}, {300, 60}, {300, 10}, false,
     {"AddClipSegments track 0 [0 @18000+5000]"}},
};

} // namespace

TEST_F(TimelineDrops, EnterMoveDropAndEnterDropGiveTheDocumentedCommands)
{
    for (const DropCase& c : dropCases) {
        for (const bool withMove : {true, false}) {
            if (!withMove && c.enter != c.drop)
                continue;
            SCOPED_TRACE(std::string(c.name) + (withMove ? " (enter, move, drop)" : " (enter, drop)"));
            TearDown();
            SetUp();
            prepare(c);
            const auto data = c.effects ? effectSelection(c.dragged) : clipSelection(c.dragged);
            const Qt::KeyboardModifiers mods = c.ctrl ? Qt::ControlModifier : Qt::NoModifier;
            EXPECT_TRUE(sendDrag(*panel, QEvent::DragEnter, c.enter, data.get(), mods));
            if (withMove)
                sendDrag(*panel, QEvent::DragMove, c.drop, data.get(), mods);
            const std::string shown = shownDragged();
            sendDrag(*panel, QEvent::Drop, c.drop, data.get(), mods);
            const std::vector<std::string> sent = panel->take();
            EXPECT_EQ(sent, c.expected);
            if (!sent.empty()) {
                EXPECT_EQ(entriesOf(sent.back()), shown) << "the drop commits what the last event showed";
            }
            EXPECT_EQ(panel->dragType(), 0);

            // The engine took the commands; the rebuild leaves one item per
            // track and no provisional track.
            flush();
            EXPECT_EQ(panel->trackItems().size(), tracks().tracks().size());
        }
    }
}

TEST_F(TimelineDrops, ForeignDataAndOtherCommandsAreIgnored)
{
    prepare(dropCases.front());
    QMimeData text;
    text.setText(QStringLiteral("not a command"));
    EXPECT_FALSE(sendDrag(*panel, QEvent::DragEnter, {300, 10}, &text));
    sendDrag(*panel, QEvent::Drop, {300, 10}, &text);
    const auto play = mimeOf(CommandMessage::createPlay());
    EXPECT_FALSE(sendDrag(*panel, QEvent::DragEnter, {300, 10}, play.get()));
    sendDrag(*panel, QEvent::Drop, {300, 10}, play.get());
    EXPECT_TRUE(panel->take().empty());
}

TEST_F(TimelineDrops, LeavingTheTimelineDropsTheProvisionalItems)
{
    prepare(dropCases.front());
    addTrack({{Clip5s, 0}});
    panel->take();
    const auto data = clipSelection({Clip1s});
    sendDrag(*panel, QEvent::DragEnter, {300, 60}, data.get());
    ASSERT_EQ(panel->trackItems().size(), 2u); // the track and the provisional one
    EXPECT_EQ(panel->trackItems().back()->id(), TimelineItem::NoId);
    // Further down still only one provisional track.
    sendDrag(*panel, QEvent::DragMove, {300, 150}, data.get());
    EXPECT_EQ(panel->trackItems().size(), 2u);
    sendDrag(*panel, QEvent::DragLeave, {}, nullptr);
    EXPECT_EQ(panel->trackItems().size(), 1u);
    EXPECT_EQ(panel->trackItems().front()->segments().size(), 1u);
    EXPECT_TRUE(panel->take().empty());
}
