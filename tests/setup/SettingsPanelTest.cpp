// The settings panel and its menu against a real engine: what each menu row
// asks of the main window and which page it opens, the drops of clips and
// tracks, and the notifications that keep the pages current.
#include "SettingsTestSupport.h"

#include "DropPopupFactory.h"
#include "GlimButton.h"
#include "PopupWindow.h"
#include "ProgressBar.h"
#include "SettingButton.h"
#include "SettingsFXPopup.h"
#include "SettingsFXPopupContent.h"
#include "SettingsInputPopup.h"
#include "SettingsInterfacePopup.h"
#include "SettingsInterfacePopupContent.h"
#include "SettingsInputPopupContent.h"
#include "SettingsPanel.h"
#include "SettingsPopup.h"
#include "SettingsPopupContent.h"
#include "SettingsVideoOutputPopup.h"
#include "SettingsVideoOutputPopupContent.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>

#include <memory>

using namespace settingstest;

namespace {

// Stands in for the timeline's clip and track popups.
class FakeDropPopups : public DropPopupFactory
{
public:
    // Only the first path is read here, while the track variant reads two, so the array behind its
    // pointer needs at least two entries. Both return a plain PopupWindow, which lets the tests
    // check visibility, sides and reuse without any real popup content.
    PopupWindow* createClipPopup(const QString* images, unsigned char sides, QWidget* parent) override
    {
        clipImage = images[0];
        ++clipPopupsMade;
        return new PopupWindow(sides, parent);
    }
    PopupWindow* createTrackPopup(const QString* images, unsigned char sides, QWidget* parent) override
    {
        trackImages = QStringList{images[0], images[1]};
        ++trackPopupsMade;
        return new PopupWindow(sides, parent);
    }
    // The popup argument is ignored and assign() replaces the whole list, so after drops of {4, 9}
    // and then {12} the list is {12}, not {4, 9, 12}.
    void setClips(PopupWindow*, const std::uint32_t* ids, std::uint32_t count) override
    {
        clips.assign(ids, ids + count);
    }
    void setTracks(PopupWindow*, const std::uint32_t* ids, std::uint32_t count) override
    {
        tracks.assign(ids, ids + count);
    }
    void refreshClipPopup(PopupWindow*) override { ++clipRefreshes; }

    int clipPopupsMade = 0;
    int trackPopupsMade = 0;
    int clipRefreshes = 0;
    QString clipImage;
    QStringList trackImages;
    // Holds the ids of the latest setClips() call and keeps them until the next one. A refused
    // drop therefore shows up as an unchanged list.
    std::vector<std::uint32_t> clips;
    std::vector<std::uint32_t> tracks;
};

// Runs a shown panel that is subscribed to the engine's notifications. Signals going out of the
// panel are turned into short texts in one log; drops go in through real Qt drag events and end in
// the fake popups.
class SettingsPanelTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Without an engine the panel is never made, so panel stays null and TearDown() has to
        // test engine before using the notification manager.
        if (!engine)
            return;
        panel = std::make_unique<SettingsPanel>(images, nullptr);
        panel->resize(120, 60);
        panel->setDropPopupFactory(&popups);
        // Lets engine changes reach the panel by the normal route; the manager is given a raw
        // pointer, so TearDown() has to undo this.
        engine->notificationManager()->subscribe(panel.get());
        // This and the connections below write to the same vector, so a test can compare both the
        // content and the order of everything a click emitted, such as {"mode 1"}.
        QObject::connect(panel.get(), &SettingsPanel::touchPadModeChanged,
                         [this](unsigned char mode) { emitted.push_back("mode " + std::to_string(mode)); });
        QObject::connect(panel.get(), &SettingsPanel::videoOutputChanged,
                         [this](bool on) { emitted.push_back(on ? "video 1" : "video 0"); });
        QObject::connect(panel.get(), &SettingsPanel::newShow, [this] { emitted.push_back("new"); });
        QObject::connect(panel.get(), &SettingsPanel::openShow, [this] { emitted.push_back("open"); });
        QObject::connect(panel.get(), &SettingsPanel::saveShow, [this] { emitted.push_back("save"); });
        panel->show();
    }
    void TearDown() override
    {
        // Unsubscribe while the panel is still alive: after reset() the pointer given to the
        // manager would dangle. The panel then goes before the base class tears down the engine it
        // works with.
        if (engine)
            engine->notificationManager()->unsubscribe(panel.get());
        panel.reset();
        EngineTest::TearDown();
    }

    // Gives null when the click produced no popup, so each caller asserts on the result before
    // using the menu.
    SettingsPopupContent* openMenu()
    {
        click(panel->settingsButton());
        return panel->settingsPopup() ? panel->settingsPopup()->content() : nullptr;
    }

    // A drag over the panel carrying the message, ended by a drop for Drop;
    // whether the panel took it. As in Qt, a drop reaches only a target that
    // accepted the drag's enter.
    bool drag(QEvent::Type type, CommandMessage* message)
    {
        // Qt's drag and drop events only point at their mime data, so this owner has to outlive
        // both events sent below.
        std::unique_ptr<QMimeData> data(commandToMimeData(message));
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &enter);
        // A refused enter ends the drag here with false, even when a drop was asked for. The drop
        // handler is then never reached, which is why one test also calls handleDrop() directly.
        if (type == QEvent::DragEnter || !enter.isAccepted())
            return enter.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(panel.get(), &drop);
        return drop.isAccepted();
    }

    // Static so that the captureless lambdas in the drop table can call it and still convert to
    // plain function pointers.
    static CommandMessage* clipSelection(std::vector<std::uint32_t> ids)
    {
        return CommandMessage::createFromIds(CommandMessage::ClipSelection, ids);
    }

    // Declared before the panel, which is given its address, so it is destroyed after the panel
    // even if TearDown() did not release the panel first.
    FakeDropPopups popups;
    std::unique_ptr<SettingsPanel> panel;
    std::vector<std::string> emitted;
};

} // namespace

TEST_F(SettingsPanelTest, EachMenuRowAsksTheMainWindowAndOpensItsPage)
{
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(panel->settingsPopup()->isVisible());
    EXPECT_EQ(panel->settingsPopup()->allowedSides(), 10);

    // Rows 0 to 4 send a touch pad mode and leave the menu up, with mode 1 for row 2 alone. Rows 5
    // to 7 each send one show request and close the menu. The ids are the button indices passed to
    // menu->button().
    const struct
    {
        int id;
        const char* tooltip;
        std::vector<std::string> emitted;
        bool menuStaysOpen;
    } rows[] = {
        {0, "Timline Settings", {"mode 0"}, true},
        {1, "Special FX Settings", {"mode 0"}, true},
        {2, "Rig Output Settings", {"mode 1"}, true},
        {3, "Video Output Settings", {"mode 0"}, true},
        {4, "External Control Settings", {"mode 0"}, true},
        {5, "Start a New show", {"new"}, false},
        {6, "Open a show", {"open"}, false},
        {7, "Save the show", {"save"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tooltip);
        // Rows 5 to 7 hide the menu, so it is shown again before each click; otherwise row 6 would
        // start from the state row 5 left behind.
        panel->settingsPopup()->show();
        emitted.clear();
        SettingButton* button = menu->button(row.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(row.tooltip));
        click(button);
        // Compares the whole log, so an extra signal fails the row just as a missing one does.
        EXPECT_EQ(emitted, row.emitted);
        EXPECT_EQ(panel->settingsPopup()->isVisible(), row.menuStaysOpen);
        EXPECT_EQ(menu->selected(), row.id);
        EXPECT_EQ(menu->marker()->pos(), button->pos()) << "the marker sits behind the last row clicked";
    }
    // One past the last row id, 7: an id outside the menu gives an empty text.
    EXPECT_EQ(SettingsPopupContent::toolTip(8), QString());

    // Each page opened beside its own row, and only those four exist.
    const struct
    {
        const char* name;
        PopupWindow* page;
        int id;
    } pages[] = {
        {"timeline interface", menu->interfacePage(), 0},
        {"FX", menu->fxPage(), 1},
        {"video output", menu->videoPage(), 3},
        {"external control", menu->inputPage(), 4},
    };
    // Relies on the clicks above having created the pages. The button as parent is what ties a
    // page to its row.
    for (const auto& p : pages) {
        SCOPED_TRACE(p.name);
        ASSERT_NE(p.page, nullptr);
        EXPECT_EQ(p.page->parentWidget(), menu->button(p.id));
        EXPECT_EQ(p.page->allowedSides(), 10);
    }
}

// Compares pointers rather than contents: a page rebuilt on the second click would look the same
// but would be a different object, and anything holding the first one would lose it.
TEST_F(SettingsPanelTest, PagesAreMadeOnceAndKept)
{
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(menu->button(SettingsPopupContent::SettingFX));
    SettingsFXPopup* first = menu->fxPage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // Hidden first, so the second click has to show the existing page again and the visibility
    // check cannot pass on the leftover state.
    first->hide();
    click(menu->button(SettingsPopupContent::SettingFX));
    EXPECT_EQ(menu->fxPage(), first);
    EXPECT_TRUE(first->isVisible());
    // The menu itself is kept too.
    SettingsPopup* popup = panel->settingsPopup();
    popup->hide();
    click(panel->settingsButton());
    EXPECT_EQ(panel->settingsPopup(), popup);
}

TEST_F(SettingsPanelTest, SaveClosesTheMenuBeforeTheMainWindowSaves)
{
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Starts as true so that the test also fails if saveShow is never emitted and the lambda never
    // runs.
    bool menuVisibleDuringSave = true;
    // The lambda runs directly inside the emission, so it sees the menu as the main window would
    // at the moment it is asked to save. Checking after the click could not tell which came first.
    QObject::connect(panel.get(), &SettingsPanel::saveShow,
                     [&] { menuVisibleDuringSave = panel->settingsPopup()->isVisible(); });
    click(menu->button(SettingsPopupContent::SettingSaveShow));
    EXPECT_FALSE(menuVisibleDuringSave);
}

TEST_F(SettingsPanelTest, MenuButtonsAreStackedWithEqualGapsBelowEachOther)
{
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Eight 48 px icons plus eight 10 px gaps make 464. The last button starts at 10 + 7 * 58 =
    // 416 and ends at 464, flush with the bottom edge, so the eighth gap is the one above the
    // first button.
    menu->resize(60, 8 * 48 + 8 * 10);
    for (int id = 0; id < 8; ++id) {
        SCOPED_TRACE(id);
        // (60 - 48) / 2 = 6; gap (464 - 384) / 8 = 10, first at 10.
        EXPECT_EQ(menu->button(id)->geometry(), QRect(6, 10 + id * 58, 48, 48));
    }
    // The hint does not depend on the resize above: 52 is one icon plus 4, and 388 is eight
    // stacked icons (384) plus 4.
    EXPECT_EQ(menu->sizeHint(), QSize(52, 388));
}

TEST_F(SettingsPanelTest, DroppedClipsAndTracksOpenTheirPopupForExactlyThoseItems)
{
    // The steps run in order on one panel, and the id lists are what the fake holds after each
    // step. Refused steps therefore repeat the earlier values: {12} stays from the third step to
    // the end.
    const struct
    {
        const char* name;
        QEvent::Type type;
        // A function instead of a ready message, so each message is created only when its step
        // runs.
        CommandMessage* (*make)();
        bool accepted;
        std::vector<std::uint32_t> clips;
        std::vector<std::uint32_t> tracks;
    } steps[] = {
        {"dragging clips over the panel opens nothing yet", QEvent::DragEnter,
         [] { return clipSelection({4, 9}); }, true, {}, {}},
        {"dropping clips opens the clip popup", QEvent::Drop, [] { return clipSelection({4, 9}); }, true, {4, 9}, {}},
        {"a second drop reuses it with the new ids", QEvent::Drop, [] { return clipSelection({12}); }, true, {12}, {}},
        {"an empty clip selection is refused", QEvent::Drop, [] { return clipSelection({}); }, false, {12}, {}},
        {"dragging an effect is refused", QEvent::DragEnter, [] { return CommandMessage::createSetEffectIndex(2); },
         false, {12}, {}},
        {"dropping tracks opens the track popup", QEvent::Drop,
         [] { return CommandMessage::createFromIds(CommandMessage::TrackSelection, {3, 1}); }, true, {12}, {3, 1}},
        {"an empty track selection is refused", QEvent::DragEnter,
         [] { return CommandMessage::createFromIds(CommandMessage::TrackSelection, {}); }, false, {12}, {3, 1}},
    };
    // Gets one entry each time a step leaves a popup showing, which records which popup was opened
    // and in what order.
    std::vector<PopupWindow*> popupsClosed;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(drag(s.type, s.make()), s.accepted);
        EXPECT_EQ(popups.clips, s.clips);
        EXPECT_EQ(popups.tracks, s.tracks);
        // The operator closes an open popup before the next drag.
        for (PopupWindow* popup : {panel->clipPopup(), panel->trackPopup()}) {
            // Either popup is null until its first drop. Hiding it here also means that a visible
            // popup in the next step was opened by that step.
            if (popup && popup->isVisible()) {
                popup->hide();
                popupsClosed.push_back(popup);
            }
        }
    }
    EXPECT_EQ(popups.clipPopupsMade, 1);
    EXPECT_EQ(popups.trackPopupsMade, 1);
    ASSERT_NE(panel->clipPopup(), nullptr);
    // The entries come from the drops of {4, 9}, {12} and {3, 1}. The first two are the same
    // pointer, which matches the single clip popup counted above.
    EXPECT_EQ(popupsClosed, std::vector<PopupWindow*>({panel->clipPopup(), panel->clipPopup(), panel->trackPopup()}))
        << "each accepted drop showed its popup";
    EXPECT_EQ(panel->clipPopup()->allowedSides(), 10);
    EXPECT_EQ(popups.clipImage, images.cutIcon.path);
    EXPECT_EQ(popups.trackImages, QStringList({images.repeatIcons.path1, images.repeatIcons.path2}));

    // Mime data that holds no command at all.
    QMimeData text;
    text.setText("12");
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as refused, so it can only end up accepted if handleDrop() accepts it.
    event.ignore();
    panel->handleDrop(&event);
    EXPECT_FALSE(event.isAccepted());
    // A drop of an empty selection that arrives anyway opens nothing.
    std::unique_ptr<QMimeData> empty(commandToMimeData(clipSelection({})));
    // Goes straight to handleDrop(), because drag() would stop at the refused enter. The handler
    // has to check for an empty selection itself and not rely on the enter having done so.
    QDropEvent emptyDrop(QPointF(10, 10), Qt::CopyAction, empty.get(), Qt::LeftButton, Qt::NoModifier);
    panel->handleDrop(&emptyDrop);
    EXPECT_FALSE(emptyDrop.isAccepted());
    EXPECT_EQ(popups.clips, std::vector<std::uint32_t>({12}));
    EXPECT_FALSE(panel->clipPopup()->isVisible());
}

TEST_F(SettingsPanelTest, AChangedClipRefreshesTheClipPopupOnlyWhileItIsUp)
{
    ASSERT_TRUE(drag(QEvent::Drop, clipSelection({7})));
    NotificationManager::NotificationMap clipChanged;
    // Only the key is set, with a null value, and the map goes straight to notify(), so the test
    // needs no real clip change in the engine.
    clipChanged[NotificationManager::ClipChanged] = nullptr;
    panel->notify(clipChanged);
    EXPECT_EQ(popups.clipRefreshes, 1);
    // The hidden popup still exists, so the unchanged count below shows that visibility decides,
    // not whether a popup was ever made.
    panel->clipPopup()->hide();
    panel->notify(clipChanged);
    EXPECT_EQ(popups.clipRefreshes, 1);
}

TEST_F(SettingsPanelTest, NotificationsReachOnlyThePagesThatExist)
{
    // Before the menu or a page exists, changes pass by harmlessly.
    FxSettings fx;
    fx.blur = 0.75f;
    process(CommandMessage::createSetFx(fx));
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The same change again, now with a menu but no FX page: it must neither fail nor create the
    // page.
    process(CommandMessage::createSetFx(fx));
    EXPECT_EQ(menu->fxPage(), nullptr);

    click(menu->button(SettingsPopupContent::SettingFX));
    ASSERT_NE(menu->fxPage(), nullptr);
    ProgressBar* blur = menu->fxPage()->content()->bar(SettingsFXPopupContent::RowBlur);
    // The page was made after both changes and received neither notification, so 0.75 can only
    // have been read from the engine while it was built.
    EXPECT_FLOAT_EQ(blur->percent(), 0.75f) << "built from the engine's values";
    fx.blur = 0.25f;
    process(CommandMessage::createSetFx(fx));
    EXPECT_FLOAT_EQ(blur->percent(), 0.25f) << "notification 21 refreshes the page";

    click(menu->button(SettingsPopupContent::SettingInterface));
    SettingsInterfacePopup* interfacePage = menu->interfacePage();
    ASSERT_NE(interfacePage, nullptr);
    process(CommandMessage::createSetTimelineScale(0.25f));
    EXPECT_FLOAT_EQ(interfacePage->content()->zoomBar()->percent(), 0.25f);
    process(CommandMessage::createSetRepeat(true));
    EXPECT_TRUE(interfacePage->content()->repeatShown());
    // The entries show the reduced ratio, not pixels: 1280 and 720 share the factor 80, which
    // leaves 16 and 9.
    process(CommandMessage::createSetOffscreenSize(1280, 720));
    EXPECT_EQ(interfacePage->content()->widthFactorEntry()->value(), 16);
    EXPECT_EQ(interfacePage->content()->heightFactorEntry()->value(), 9);

    click(menu->button(SettingsPopupContent::SettingInput));
    ASSERT_NE(menu->inputPage(), nullptr);
    process(CommandMessage::createSetRigInput(0, 0, 3));
    EXPECT_EQ(menu->inputPage()->content()->layerCountEntry()->value(), 3);
}

TEST_F(SettingsPanelTest, VideoSwitchShowsOnOnlyOnceTheRigOutputReportsIt)
{
    // The main window's part of the path.
    QObject::connect(panel.get(), &SettingsPanel::videoOutputChanged,
                     [this](bool on) { engine->sacnOutput()->setVideoOutputEnabled(on); });
    SettingsPopupContent* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    click(menu->button(SettingsPopupContent::SettingVideoOutput));
    ASSERT_NE(menu->videoPage(), nullptr);
    SettingsVideoOutputPopupContent* page = menu->videoPage()->content();
    EXPECT_FALSE(page->isEnabledShown());
    // Kept as an image from before the click, so it can be compared with the on state once the
    // button has changed.
    const QImage off = widgettest::render(*page->toggleButton());

    emitted.clear();
    click(page->toggleButton());
    EXPECT_EQ(emitted, std::vector<std::string>({"video 1"}));
    EXPECT_TRUE(engine->sacnOutput()->isVideoOutputEnabled());
    EXPECT_FALSE(page->isEnabledShown()) << "not before notification 20";
    // Delivers the pending notification. The engine flag was already set by the click, but the
    // switch waits for this step.
    flush();
    EXPECT_TRUE(page->isEnabledShown());
    const QImage on = widgettest::render(*page->toggleButton());
    EXPECT_EQ(on.pixelColor(10, 10), QColor(0, 255, 0));
    EXPECT_EQ(off.pixelColor(10, 10), QColor(255, 0, 0));

    // Closing the window by its own means clears the flag; the switch follows.
    engine->sacnOutput()->setVideoOutputEnabled(false);
    flush();
    EXPECT_FALSE(page->isEnabledShown());
    emitted.clear();
    click(page->toggleButton());
    // The click asks for on again, so the request follows the state reported by the engine and not
    // a count of clicks; otherwise it would be "video 0".
    EXPECT_EQ(emitted, std::vector<std::string>({"video 1"}));
}

TEST_F(SettingsPanelTest, PanelPaintsItsGradientBehindTheButtonAtItsOpacity)
{
    // With a width of 200, columns 0 and 199 are the outermost pixels, where the two end colours
    // of the gradient are checked.
    panel->resize(200, 60);
    EXPECT_EQ(panel->settingsButton()->geometry(), QRect(0, 0, 200, 60));
    // Paint the background alone: the button's image covers only its top-left corner.
    panel->settingsButton()->hide();
    QImage image = widgettest::render(*panel);
    EXPECT_EQ(image.pixelColor(0, 30), QColor(27, 28, 30));
    EXPECT_EQ(image.pixelColor(199, 30), QColor(55, 58, 61));
    panel->setOpacity(0.0f);
    image = widgettest::render(*panel);
    // Checks alpha rather than colour, since at zero opacity nothing of the background may remain
    // in the rendered image.
    EXPECT_EQ(image.pixelColor(100, 30).alpha(), 0);
}
