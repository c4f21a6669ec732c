// The plus box as a drag source: a drag starts only once the pointer is more
// than 20 pixels outside the panel, once per press, and carries an empty
// clip selection.
#include "CommandMessage.h"
#include "NewClipPanel.h"
#include "widgets/PointerEvents.h"

#include <gtest/gtest.h>

#include <QMimeData>
#include <QTemporaryDir>

#include <memory>

namespace {

const QColor IconColour(255, 255, 255);

// Records what a drag would carry instead of running one, so the test needs no drop target and no
// real drag loop.
class CapturingPanel : public NewClipPanel
{
public:
    using NewClipPanel::NewClipPanel;
    struct Drag
    {
        int type;
        std::uint32_t ids;
        bool hasPixmap;
    };
    std::vector<Drag> drags;

protected:
    void runDrag(QMimeData* data, const QPixmap* pixmap) override
    {
        // The override takes over the data it is handed, and the decoded message is owned here as
        // well, so both are freed on return.
        std::unique_ptr<QMimeData> owned(data);
        std::unique_ptr<CommandMessage> message(commandFromMimeData(owned.get()));
        CommandMessage::sIdList list;
        // A count no drag should carry: reading 0 later proves that the message was decoded and
        // set it. If no message can be decoded, 99 stays and the type becomes -1.
        list.count = 99;
        if (message)
            message->readClipSelection(list);
        drags.push_back({message ? int(message->type()) : -1, list.count, pixmap != nullptr});
    }
};

struct NewClip : ::testing::Test
{
    // Must stay ahead of the icon, whose initialiser writes the picture into this directory.
    QTemporaryDir dir;
    sImagePath icon{widgettest::writeImage(dir, "plus.png", {20, 20}, IconColour)};
};

} // namespace

// The panel is 100 by 60, so x from -20 to 120 and y from -20 to 80 still count as near. Each axis
// is judged by itself: (-20, -20) starts nothing, although it lies about 28 pixels from the
// corner.
TEST_F(NewClip, DragStartsMoreThanTwentyPixelsOutsideOncePerPress)
{
    struct
    {
        const char* name;
        std::vector<QPoint> moves;
        size_t drags;
    } const cases[] = {
        {"inside", {{50, 30}, {99, 59}}, 0},
        {"up to 20 px out on every side", {{-20, 30}, {120, 30}, {50, -20}, {50, 80}, {-20, -20}}, 0},
        {"21 px left, then further", {{-21, 30}, {-40, 30}, {-60, 30}}, 1},
        {"21 px right", {{121, 30}, {150, 30}}, 1},
        {"21 px above", {{50, -21}}, 1},
        {"21 px below, back in and out again", {{50, 81}, {50, 30}, {50, 90}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh panel for each case keeps the press state of one from reaching the next.
        CapturingPanel panel(icon, nullptr);
        panel.resize(100, 60);
        pointer::press(&panel, {50, 30});
        for (const QPoint& p : c.moves)
            pointer::move(&panel, p);
        pointer::release(&panel, c.moves.back());
        ASSERT_EQ(panel.drags.size(), c.drags);
        if (c.drags) {
            EXPECT_EQ(panel.drags[0].type, int(CommandMessage::ClipSelection));
            EXPECT_EQ(panel.drags[0].ids, 0u);
            EXPECT_TRUE(panel.drags[0].hasPixmap);
        }
        // The next press may start the next drag.
        pointer::press(&panel, {50, 30});
        // 30 pixels out to the left, so exactly one more drag is due, whether or not the previous
        // press had already used up its own.
        pointer::move(&panel, {-30, 30});
        EXPECT_EQ(panel.drags.size(), c.drags + 1);
    }
}

TEST_F(NewClip, ShowsItsIconCentredAndGoesWithoutOne)
{
    CapturingPanel panel(icon, nullptr);
    panel.resize(100, 60);
    EXPECT_EQ(panel.toolTip(), QStringLiteral("Create:\n\nDrag me to the Stage to create a new Clip\nDrag me to "
                                              "the Timeline to create a new Track"));
    QImage image = widgettest::render(panel);
    // A 20 by 20 icon centred in 100 by 60 starts at (40, 20) and ends at (59, 39). Its two
    // extreme corners must be white and the pixels diagonally beyond them not, which pins both
    // position and size.
    EXPECT_EQ(image.pixelColor(40, 20), IconColour);
    EXPECT_EQ(image.pixelColor(59, 39), IconColour);
    EXPECT_NE(image.pixelColor(39, 19), IconColour);
    EXPECT_NE(image.pixelColor(60, 40), IconColour);
    // Dark at the left edge of the background.
    EXPECT_LT(image.pixelColor(0, 30).red(), 40);

    // With an unreadable picture the panel has no icon, yet still paints an opaque background and
    // still starts drags, just without a pixmap.
    CapturingPanel bare(sImagePath{dir.filePath("missing.png")}, nullptr);
    EXPECT_EQ(bare.icon(), nullptr);
    bare.resize(100, 60);
    image = widgettest::render(bare);
    EXPECT_NE(image.pixelColor(50, 30), IconColour);
    EXPECT_EQ(image.pixelColor(50, 30).alpha(), 255);
    pointer::press(&bare, {50, 30});
    pointer::move(&bare, {50, -30});
    ASSERT_EQ(bare.drags.size(), 1u);
    EXPECT_FALSE(bare.drags[0].hasPixmap);

    // Zero opacity has to take the background away too, not only the icon.
    bare.setOpacity(0.0f);
    EXPECT_EQ(widgettest::render(bare).pixelColor(50, 30).alpha(), 0);
}
