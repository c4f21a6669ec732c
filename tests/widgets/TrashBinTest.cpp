/*
 * Checks that TrashBinPanel turns a dropped selection into the matching delete command, refuses
 * other drags and animates its lid. Drag events are built by hand and sent straight to the panel,
 * whose commands end up in RecordingProcessor instead of an engine. The lid's time comes from a
 * stepped clock, and tick() advances that clock before it calls the timer handler, so angles can
 * be compared with computed values. The painting tests sample pixels of the bin, the lid and the
 * background.
 */
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "TrashBinPanel.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace widgettest;

namespace {

// Stands in for the engine: records what it is given.
class RecordingProcessor : public CommandProcessor
{
public:
    struct Received
    {
        std::uint16_t type;
        std::vector<std::uint32_t> ids;
    };
    std::vector<Received> received;

    // Takes ownership of the message, so the ids are copied into the record before the delete. A
    // message without a readable id list is still recorded, with empty ids.
    bool process(CommandMessage* message) override
    {
        CommandMessage::sIdList list;
        Received r{message->type(), {}};
        if (message->readIdList(list))
            r.ids = list.toVector();
        received.push_back(r);
        delete message;
        return true;
    }
};

// The caller keeps the result alive while events use it, because a Qt drag event holds only a
// pointer to its mime data.
std::unique_ptr<QMimeData> mime(CommandMessage* message)
{
    return std::unique_ptr<QMimeData>(commandToMimeData(message));
}

CommandMessage::sIdList ids(const std::vector<std::uint32_t>& v)
{
    return CommandMessage::sIdList(v.data(), std::uint32_t(v.size()));
}

bool dragEnter(QWidget& w, const QMimeData* data)
{
    QDragEnterEvent event(QPoint(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starting from ignored means that a true result comes from the panel accepting the event, not
    // from the event's initial state.
    event.ignore();
    QApplication::sendEvent(&w, &event);
    return event.isAccepted();
}

bool drop(QWidget& w, const QMimeData* data)
{
    QDropEvent event(QPointF(5, 5), Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    event.ignore();
    QApplication::sendEvent(&w, &event);
    return event.isAccepted();
}

void dragLeave(QWidget& w)
{
    QDragLeaveEvent event;
    QApplication::sendEvent(&w, &event);
}

class TrashBin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        images.path1 = writeImage(dir, "bin.png", QSize(40, 40), QColor(200, 200, 200));
        images.path2 = writeImage(dir, "lid.png", QSize(40, 10), QColor(250, 0, 0));
        panel = std::make_unique<TrashBinPanel>(images, nullptr);
        panel->resize(100, 100);
        panel->setCommandProcessor(&processor);
        panel->setStopwatchClock(clock.clock());
        // Shown, so that it gets its resize event.
        panel->show();
    }
    // The clock moves first because the handler reads it to find the angle. Calling the handler
    // directly keeps the result independent of real timer delays.
    void tick(std::uint32_t ms)
    {
        clock.step(ms);
        panel->onLidTimer();
    }
    QTemporaryDir dir;
    sImagePathPair images;
    RecordingProcessor processor;
    SteppedClock clock;
    // Declared last so that it is destroyed first, while the processor it points to still exists.
    std::unique_ptr<TrashBinPanel> panel;
};

} // namespace

TEST_F(TrashBin, EachSelectionBecomesItsDeleteCommand)
{
    // Out of numerical order, so the comparison below also fails if the ids get sorted on the way.
    const std::vector<std::uint32_t> list = {7, 3, 9};
    struct
    {
        const char* name;
        std::function<CommandMessage*()> make;
        std::uint16_t deleteType;
    } const cases[] = {
        {"clips", [&] { return CommandMessage::createClipSelection(ids(list)); }, CommandMessage::DeleteClips},
        {"segments", [&] { return CommandMessage::createSegmentSelection(ids(list)); },
         CommandMessage::DeleteSegments},
        {"tracks", [&] { return CommandMessage::createTrackSelection(ids(list)); }, CommandMessage::DeleteTracks},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by the three cases, and each expects exactly one command of its
        // own.
        processor.received.clear();
        auto data = mime(c.make());
        EXPECT_TRUE(dragEnter(*panel, data.get()));
        EXPECT_TRUE(panel->isLidOpening());
        EXPECT_TRUE(processor.received.empty()); // hovering deletes nothing
        EXPECT_TRUE(drop(*panel, data.get()));
        ASSERT_EQ(processor.received.size(), 1u);
        EXPECT_EQ(processor.received[0].type, c.deleteType);
        EXPECT_EQ(processor.received[0].ids, list);
        EXPECT_FALSE(panel->isLidOpening());
    }
}

TEST_F(TrashBin, OtherDragsAreRefusedAndTheLidStaysShut)
{
    const std::vector<std::uint32_t> none;
    const std::vector<std::uint32_t> one = {1};
    std::vector<std::unique_ptr<QMimeData>> refused;
    refused.push_back(mime(CommandMessage::createSetEffect(ids(one))));      // an effect
    refused.push_back(mime(CommandMessage::createClipSelection(ids(none)))); // the new-clip drag
    refused.push_back(mime(CommandMessage::createDeleteClips(ids(one))));    // not a selection
    auto text = std::make_unique<QMimeData>();
    text->setText(QStringLiteral("hello"));
    refused.push_back(std::move(text));
    for (const auto& data : refused) {
        EXPECT_FALSE(dragEnter(*panel, data.get()));
        // The drop is sent although the enter was refused, so the panel has to check the data
        // again here and not rely on the earlier answer.
        EXPECT_FALSE(drop(*panel, data.get()));
    }
    // Leaving with the lid already shut must not start a closing animation, hence the check that
    // the timer is idle.
    dragLeave(*panel);
    EXPECT_TRUE(processor.received.empty());
    EXPECT_FALSE(panel->isLidTimerRunning());
    EXPECT_EQ(panel->lidAngle(), 0.0f);
}

TEST_F(TrashBin, WithoutAnEngineADropDeletesNothingAndDoesNotCrash)
{
    panel->setCommandProcessor(nullptr);
    const std::vector<std::uint32_t> one = {1};
    auto data = mime(CommandMessage::createClipSelection(ids(one)));
    // Acceptance depends on the dragged data alone; a missing processor only means that no command
    // is sent.
    EXPECT_TRUE(dragEnter(*panel, data.get()));
    EXPECT_TRUE(drop(*panel, data.get()));
}

TEST_F(TrashBin, LidEasesOpenAndReversesFromWhereItIs)
{
    const std::vector<std::uint32_t> one = {1};
    auto data = mime(CommandMessage::createClipSelection(ids(one)));
    dragEnter(*panel, data.get());
    ASSERT_TRUE(panel->isLidTimerRunning());
    tick(100);
    // The opening curve is -45 x sin(pi x t / 600): at 100 ms the sine is 0.5, which gives -22.5.
    EXPECT_NEAR(panel->lidAngle(), -22.5f, 0.01f);
    // Leaving 100 ms in: the closing curve at 200 ms.
    dragLeave(*panel);
    // Reversing mirrors the elapsed time within the 300 ms run: 300 - 100 = 200.
    EXPECT_EQ(panel->lidElapsed(), 200u);
    // A zero step recomputes the angle on the closing curve without moving time.
    tick(0);
    EXPECT_NEAR(panel->lidAngle(), -45.0f * (1.0f - std::sin(200 * 3.14159265f / 600)), 0.01f);
    EXPECT_NEAR(panel->lidAngle(), -6.03f, 0.01f);
    tick(60);
    EXPECT_TRUE(panel->isLidTimerRunning());
    // 200 + 60 = 260 was still inside the run; another 60 would make 320, so the elapsed time is
    // held at 300 and the timer stops.
    tick(60);
    EXPECT_FALSE(panel->isLidTimerRunning());
    EXPECT_EQ(panel->lidElapsed(), 300u);
    EXPECT_EQ(panel->lidAngle(), 0.0f);

    // Fully open after 300 ms.
    dragEnter(*panel, data.get());
    for (int i = 0; i < 10; ++i)
        tick(30);
    EXPECT_FLOAT_EQ(panel->lidAngle(), -45.0f);
    EXPECT_FALSE(panel->isLidTimerRunning());

    // Showing closes at once; hiding stops the animation where it is.
    panel->hide();
    panel->show();
    EXPECT_EQ(panel->lidAngle(), 0.0f);
    dragEnter(*panel, data.get());
    tick(50);
    panel->hide();
    EXPECT_FALSE(panel->isLidTimerRunning());
}

TEST_F(TrashBin, PaintsBinCentredLowWithTheLidPinnedToItsCorner)
{
    // Bin at ((100 - 40) / 2, (100 - 40) * 0.75) = (30, 45).
    EXPECT_EQ(panel->binPosition(), QPoint(30, 45));
    // The second argument skips the animation: the end position is painted without a tick in
    // between.
    panel->setLidOpen(false, true);
    QImage closed = render(*panel);
    EXPECT_EQ(closed.pixelColor(50, 60), QColor(200, 200, 200)); // bin
    // The closed lid is 40 x 10 and rests on the bin's top edge, covering x 30 to 70 and y 35 to
    // 45.
    EXPECT_EQ(closed.pixelColor(50, 40), QColor(250, 0, 0));     // lid just above it
    EXPECT_EQ(closed.pixelColor(1, 5).red(), 27);                // gradient background, left

    panel->setLidOpen(true, true);
    QImage open = render(*panel);
    EXPECT_NE(open.pixelColor(65, 40), QColor(250, 0, 0)); // the lid swung up from its right end
    // Measured from the hinge at (30, 45), this point is about 9 px along the turned lid and 5 px
    // into its 10 px thickness; the next is about 35 px along, near the free end.
    EXPECT_EQ(open.pixelColor(33, 35), QColor(250, 0, 0)); // turned 45 degrees up about the hinge
    EXPECT_EQ(open.pixelColor(51, 17), QColor(250, 0, 0));
}

TEST(TrashBinWithoutImages, KeepsTheBinAtTheOriginAndDrawsOnlyTheBackground)
{
    TrashBinPanel panel(sImagePathPair{QStringLiteral("/nonexistent/a.png"), QStringLiteral("/nonexistent/b.png")},
                        nullptr);
    panel.resize(80, 60);
    panel.show();
    // The usual formula with an empty bin would give (40, 45), so the origin shows that no
    // position was computed.
    EXPECT_EQ(panel.binPosition(), QPoint(0, 0));
    const QImage image = render(panel);
    EXPECT_EQ(image.pixelColor(40, 30).alpha(), 255);
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Trash:\n\nDrag an item here to delete it"));
}
