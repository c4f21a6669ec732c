// The properties popups the settings panel opens for dropped tracks and
// clips, and the trim editor.
#include "TimelineTestSupport.h"

#include "ClipEdit.h"
#include "ClipPopup.h"
#include "ClipPopupContent.h"
#include "ColorChip.h"
#include "ColorLabelSelector.h"
#include "Configuration.h"
#include "GlimButton.h"
#include "SettingsDropPopups.h"
#include "SettingsPanel.h"
#include "Track.h"
#include "TrackManager.h"
#include "TrackPopup.h"
#include "TrackPopupContent.h"

using namespace uitest;

namespace {

// Takes over the popup's constructors and replaces only the sending: each command is kept as text
// in `sent` and does not go on to the engine, so a popup tested this way leaves clips and tracks
// as they were.
template <typename Popup>
class Recording : public Popup
{
public:
    using Popup::Popup;
    void sendCommand(CommandMessage* message) override
    {
        // describe() takes a reference, so a null message has to be turned away before it is
        // dereferenced.
        if (!message)
            return;
        sent.push_back(describe(*message));
        // The message belongs to whoever receives it here. It is freed only after its text has
        // been taken; the text does not depend on it.
        delete message;
    }
    std::vector<std::string> sent;
};

class Popups : public EngineTest
{
protected:
    // A track per flag, with one segment each.
    void addTracks(const std::vector<bool>& repeats)
    {
        // All the tracks play this one clip, and each segment covers its full length of 1000.
        const std::uint32_t clip = addClip(1000);
        for (bool repeat : repeats) {
            CommandMessage::sSegmentEntry entry;
            entry.id = clip;
            entry.duration = 1000;
            CommandMessage::sSegmentList list;
            // The largest unsigned value names none of the existing tracks; the edit below counts
            // on the segment having landed on a new track at the end.
            list.track = std::uint32_t(-1);
            list.entries = &entry;
            list.count = 1;
            process(CommandMessage::createAddClipSegments(list));
            CommandMessage::sTrackEditEntry edit;
            // Takes the last index as the new track's id, which holds while no track has been
            // removed: the first pass edits track 0, the second track 1.
            edit.trackId = std::uint32_t(tracks().tracks().size() - 1);
            edit.repeat = repeat;
            CommandMessage::sTrackEditList edits;
            edits.entries = &edit;
            edits.count = 1;
            process(CommandMessage::createEditTracks(edits));
        }
    }
    // Presses and releases at the same point, the middle of the widget's present size: (30, 25) on
    // a 60 x 50 button.
    void click(QWidget* w)
    {
        const QPoint centre(w->width() / 2, w->height() / 2);
        widgettest::sendMouse(*w, QEvent::MouseButtonPress, centre);
        widgettest::sendMouse(*w, QEvent::MouseButtonRelease, centre);
    }
    // Only x matters to the trim tests, so y stays at 20. No release is sent: a moveTo() after
    // this drags the marker just taken.
    void pressAt(ClipEdit& edit, int x) { widgettest::sendMouse(edit, QEvent::MouseButtonPress, {x, 20}); }
    void moveTo(ClipEdit& edit, int x) { widgettest::sendMouse(edit, QEvent::MouseMove, {x, 20}); }
};

} // namespace

// The toggle shows "on" only if all known tracks repeat, and a click sends the opposite of what it
// shows: a mixed pair shows off and becomes 1 and 1, a pair that repeats becomes 0 and 0.
TEST_F(Popups, TheTrackRepeatToggleShowsWhetherAllRepeatAndSetsThemAll)
{
    struct
    {
        const char* name;
        std::vector<bool> tracks;
        // What the popup is handed, not what addTracks() made: id 9 has no track.
        std::vector<std::uint32_t> ids;
        bool shown;
        std::vector<std::string> expected;
    } const cases[] = {
        {"one of them does not repeat", {true, false}, {0, 1}, false, {"EditTracks 0=1 1=1"}},
        {"all repeat", {true, true}, {0, 1}, true, {"EditTracks 0=0 1=0"}},
        {"a track that is gone counts for nothing but is carried", {true}, {0, 9}, true, {"EditTracks 0=0 9=0"}},
        {"no tracks", {true}, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the engine for each case so that track ids start at 0 again. The test framework
        // makes the first SetUp() and the last TearDown(), so the calls stay paired.
        TearDown();
        SetUp();
        addTracks(c.tracks);
        sImagePathPair images;
        // The two pictures differ in width, 60 and 70, so the button's width below tells which one
        // is drawn.
        images.path1 = image("IconRepeatOff.png", QSize(60, 50), Qt::gray);
        images.path2 = image("IconRepeatOn.png", QSize(70, 50), Qt::green);
        Recording<TrackPopup> popup(images, PopupWindow::SideLeft | PopupWindow::SideRight, nullptr);
        // The ids live in a buffer that goes before the click, as a dropped
        // message does when the drop ends.
        auto* dropped = new std::vector<std::uint32_t>(c.ids);
        popup.setTracks(dropped->data(), std::uint32_t(dropped->size()));
        delete dropped;
        EXPECT_EQ(popup.content()->repeat(), c.shown);
        EXPECT_EQ(popup.content()->repeatButton()->width(), c.shown ? 70 : 60);
        click(popup.content()->repeatButton());
        EXPECT_EQ(popup.sent, c.expected);
        // The shown state turns over even with no tracks, where the click sends nothing.
        EXPECT_EQ(popup.content()->repeat(), !c.shown);
    }
}

// The selector marks a colour only when the clips share it, and a click on a chip gives that
// colour to every id handed over.
TEST_F(Popups, ClipColoursAreSharedOrClearedAndAChosenColourGoesToAllClipsAndTheSettings)
{
    const unsigned red = ColorLabelSelector::paletteColor(0, 0);
    const unsigned blue = ColorLabelSelector::paletteColor(3, 0);
    const std::uint32_t a = addClip(1000, red);
    const std::uint32_t b = addClip(1000, blue);
    const std::uint32_t c = addClip(1000, red);
    Recording<ClipPopup> popup(image("IconCut.png", QSize(40, 40), Qt::white),
                               PopupWindow::SideLeft | PopupWindow::SideRight, nullptr);
    ColorLabelSelector* selector = popup.content()->selector();

    // No clip has id 42. It takes no part in the common colour, which red and blue already rule
    // out, but is still carried in the command.
    auto* dropped = new std::vector<std::uint32_t>{a, 42, b};
    popup.setClips(dropped->data(), 3);
    delete dropped;
    // One past the last chip stands for no selection.
    EXPECT_EQ(selector->selectedIndex(), selector->chips().size()) << "no common colour";
    EXPECT_TRUE(popup.content()->editor()->isHidden());
    EXPECT_TRUE(popup.content()->trimButton()->isHidden());
    // Chip 3 has to carry paletteColor(3, 0), the blue expected in the command.
    selector->onColorChipClicked(3);
    char expected[96];
    std::snprintf(expected, sizeof expected, "EditClips {0 %08x 0 0} {42 %08x 0 0} {1 %08x 0 0}", blue, blue, blue);
    EXPECT_EQ(popup.sent, std::vector<std::string>{expected});
    // The recorded command went nowhere, so the colour must reach the configuration by another way
    // than the command.
    EXPECT_EQ(engine->configuration()->timelineClipColor(), blue);

    // Clip a is still red although blue was chosen for it above, because that command was only
    // recorded.
    const std::uint32_t same[] = {a, c};
    popup.setClips(same, 2);
    // Stops the test before the next line would index one past the last chip.
    ASSERT_LT(selector->selectedIndex(), selector->chips().size());
    EXPECT_EQ(selector->chips()[selector->selectedIndex()]->color(), red);
}

// A taken marker stays 20 px from the finger, towards the middle. Pressing at 10 puts the start
// marker at 30, 10 px into the area that begins at 20; pressing at 519 puts the end marker at 499,
// 20 px before the area's end.
TEST_F(Popups, TheTrimEditorsMarkersFollowTheFingerAndStayApart)
{
    const std::uint32_t id = addClip(5000);
    ClipEdit edit;
    edit.resize(540, 52); // marker area x 20..519: 0.1 px per ms
    edit.show();
    edit.setClip(int(id));
    ASSERT_FLOAT_EQ(edit.scale(), 0.1f);
    ASSERT_NE(edit.image().pixmap(), nullptr);

    // The steps build on each other: every one starts from the markers the last one left, so their
    // order matters.
    struct
    {
        const char* name;
        bool press;
        int x;
        bool startMarker;
        int trimStart;
        int trimEnd;
    } const steps[] = {
        {"left of the start marker takes it, 20 px right of the finger", true, 10, true, 10, 0},
        {"exactly on the end marker takes it", true, 519, false, 10, 20},
        {"right of the end marker takes it", true, 520, false, 10, 19},
        {"between them the nearer one", true, 100, true, 100, 19},
        // Markers at 120 and 500: 310 is as far from both.
        {"a tie goes to the end marker", true, 310, false, 100, 229},
        {"the end marker pushes the start marker, 1 px apart", false, 60, false, 19, 479},
        {"the start marker is held at the area's end", true, 10, true, 10, 479},
        {"and pushes the end marker", false, 700, true, 498, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.press)
            pressAt(edit, s.x);
        else
            moveTo(edit, s.x);
        EXPECT_EQ(edit.isDraggingStart(), s.startMarker);
        EXPECT_EQ(edit.trimStartOffset(), s.trimStart);
        EXPECT_EQ(edit.trimEndOffset(), s.trimEnd);
        int start = 0, end = 0;
        edit.toAbsolute(start, end);
        EXPECT_GE(end - start, 1);
    }
    unsigned trimStart = 0, trimEnd = 0;
    edit.trimRange(trimStart, trimEnd);
    // The start marker ends 498 px into the area, and 498 / 0.1 px per ms is 4980 ms.
    EXPECT_EQ(trimStart, 4980u);
    EXPECT_EQ(trimEnd, 0u);
}

TEST_F(Popups, TrimmingOneClipSendsItsRangeAndResetsTheMarkers)
{
    const std::uint32_t id = addClip(5000);
    Recording<ClipPopup> popup(image("IconCut.png", QSize(40, 40), Qt::white),
                               PopupWindow::SideLeft | PopupWindow::SideRight, nullptr);
    popup.setClips(&id, 1);
    ClipPopupContent* content = popup.content();
    EXPECT_FALSE(content->editor()->isHidden());
    popup.show();
    content->resize(540, content->sizeHint().height());
    ClipEdit* edit = content->editor();
    // The ranges below rest on this width: 460 px for 5000 ms.
    ASSERT_EQ(edit->width(), 500); // beside the 40 px button: marker area 20..479, 0.092 px per ms

    // Both markers at the ends: nothing to trim.
    click(content->trimButton());
    // A click with nothing to trim still sends a command, with both ends 0.
    EXPECT_EQ(popup.sent, std::vector<std::string>{"EditClips {0 00000000 0 0}"});

    pressAt(*edit, 26);  // start marker to 46: 26 px = 282.6 ms
    pressAt(*edit, 470); // end marker to 450: 29 px = 315.2 ms
    click(content->trimButton());
    // The milliseconds are rounded to the nearest: 282.6 gives 283 and 315.2 gives 315.
    EXPECT_EQ(popup.sent.back(), "EditClips {0 00000000 283 315}");
    // The clip itself was not trimmed, since the command was only recorded: the markers go back
    // without waiting for the engine.
    EXPECT_EQ(edit->trimStartOffset(), 0);
    EXPECT_EQ(edit->trimEndOffset(), 0);
}

TEST_F(Popups, ClipsAndTracksDroppedOnTheSettingsAreaOpenTheirPopups)
{
    addTracks({false}); // track 0 playing clip 0
    sSettingsPanelImages images;
    images.settingsIconPath = image("IconSettings.png", QSize(40, 40), Qt::gray);
    images.cutIcon.path = image("IconCut.png", QSize(40, 40), Qt::white);
    images.repeatIcons.path1 = image("IconRepeatOff.png", QSize(60, 50), Qt::gray);
    images.repeatIcons.path2 = image("IconRepeatOn.png", QSize(70, 50), Qt::green);
    SettingsPanel settings(images, nullptr);
    settings.resize(160, 60);
    settings.show();
    SettingsDropPopups popups;
    settings.setDropPopupFactory(&popups);

    const auto clipsData = clipSelection({0});
    // The enter comes before the drop, as in a real drag, and both hit the middle of the 160 x 60
    // panel.
    EXPECT_TRUE(sendDrag(settings, QEvent::DragEnter, {80, 30}, clipsData.get()));
    sendDrag(settings, QEvent::Drop, {80, 30}, clipsData.get());
    ClipPopup* clipPopup = settings.findChild<ClipPopup*>();
    ASSERT_NE(clipPopup, nullptr);
    EXPECT_TRUE(clipPopup->isVisible());
    EXPECT_EQ(clipPopup->clipIds(), std::vector<std::uint32_t>{0});
    EXPECT_FALSE(clipPopup->content()->editor()->isHidden());
    clipPopup->hide();

    // The temporary vector lives until this whole statement ends, so its pointer holds while the
    // message and the drag data are made.
    const auto tracksData = mimeOf(CommandMessage::createTrackSelection(CommandMessage::sIdList(
        std::vector<std::uint32_t>{0}.data(), 1)));
    EXPECT_TRUE(sendDrag(settings, QEvent::DragEnter, {80, 30}, tracksData.get()));
    sendDrag(settings, QEvent::Drop, {80, 30}, tracksData.get());
    TrackPopup* trackPopup = settings.findChild<TrackPopup*>();
    ASSERT_NE(trackPopup, nullptr);
    EXPECT_TRUE(trackPopup->isVisible());
    EXPECT_FALSE(trackPopup->content()->repeat());
    // This popup is a real one, not a Recording: its command has to reach the engine, and flush()
    // comes before the track is looked at.
    click(trackPopup->content()->repeatButton());
    flush();
    EXPECT_TRUE(tracks().trackById(0)->repeat());
}
