// The four settings pages against a real engine: the commands each control
// sends (recorded before the engine carries them out) and what the pages show
// of the engine's state.
#include "SettingsTestSupport.h"

#include "GlimButton.h"
#include "NumberEntry.h"
#include "ProgressBar.h"
#include "SettingsFXPopup.h"
#include "SettingsFXPopupContent.h"
#include "SettingsInputPopup.h"
#include "SettingsInputPopupContent.h"
#include "SettingsInterfacePopup.h"
#include "SettingsInterfacePopupContent.h"
#include "TrackManager.h"

#include <QLabel>

#include <memory>

using namespace settingstest;

namespace {

// Puts the timeline page in front of the engine from EngineTest. The page is built but left
// hidden, so a test can first bring the engine into a known state and then let show() read it.
// Commands land in recorder before the engine carries them out, so a test can check both the text
// sent and the engine's state afterwards.
class InterfacePageTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so control still
        // arrives here. Without an engine there is nothing to build the page on, and page and
        // content stay null.
        if (!engine)
            return;
        page = std::make_unique<SettingsInterfacePopup>(images.popup.timelineInterface, 10, nullptr);
        content = page->content();
    }
    void TearDown() override
    {
        // The page goes first, while the engine it was built against still exists. After a SetUp
        // that stopped early this resets an empty pointer, which does nothing.
        page.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<SettingsInterfacePopup> page;
    // Borrowed from page, so it must not be used once page has been reset.
    SettingsInterfacePopupContent* content = nullptr;
};

} // namespace

// The steps run on one page and depend on each other: each starts from the bar position the
// previous one left, and a command is expected only when the value really changes.
TEST_F(InterfacePageTest, ZoomBarAndRestoreSendTheTimelineScale)
{
    page->show();
    ProgressBar* bar = content->zoomBar();
    // The table's pixel positions assume a bar 200 px wide, for example 50 / 200 = 0.25. With
    // another width the rows would fail for the wrong reason, so the test stops here.
    ASSERT_EQ(bar->width(), kRampSize.width());

    const struct
    {
        const char* name;
        // Position 104 is 0.52 of the bar and snaps to 0.5, the value already set by the restore,
        // so nothing is sent. Position 193 is 0.965 and snaps to 1, which is why a press at 200
        // has nothing left to change.
        int pressX; // -1: the restore button instead
        Calls sent;
    } steps[] = {
        {"press at a quarter", 50, {"timelineScale 0.25"}},
        {"restore goes back to the middle", -1, {"timelineScale 0.5"}},
        {"restore at the middle sends nothing", -1, {}},
        {"near the middle snaps onto it", 104, {}},
        {"near the end snaps onto it", 193, {"timelineScale 1"}},
        {"pressing where it already is sends nothing", 200, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.pressX < 0)
            click(content->zoomRestoreButton());
        else
            pressAt(bar, s.pressX);
        // take() hands over the recorded calls and empties the recorder, so each step sees just
        // its own. An empty list checks that the step sent nothing.
        EXPECT_EQ(recorder.take(), s.sent);
    }
    EXPECT_FLOAT_EQ(engine->effectManager()->timelineScale(), 1.0f);
}

// The button derives its request from the state the page shows, not from the engine's current
// state. The shown state moves only on refresh(), so clicks in between repeat the same request
// instead of toggling.
TEST_F(InterfacePageTest, RepeatAsksForTheOppositeAndTheIconFollowsTheEngine)
{
    page->show();
    const QImage offIcon = widgettest::render(*content->repeatButton());
    EXPECT_EQ(offIcon.pixelColor(5, 5), QColor(60, 60, 60));

    // Two presses before any notification both ask for "on".
    click(content->repeatButton());
    click(content->repeatButton());
    EXPECT_EQ(recorder.take(), Calls({"repeat 1", "repeat 1"}));
    // The engine has repeat on by now while the page still shows it off; this gap lasts until
    // refresh().
    EXPECT_FALSE(content->repeatShown());
    EXPECT_TRUE(engine->effectManager()->trackManager().repeat());

    // What the settings panel does on notification 10.
    page->refresh();
    EXPECT_TRUE(content->repeatShown());
    EXPECT_EQ(widgettest::render(*content->repeatButton()).pixelColor(5, 5), QColor(0, 200, 0));
    click(content->repeatButton());
    EXPECT_EQ(recorder.take(), Calls({"repeat 0"}));
}

// The new height is width * typed height / typed width, rounded by adding 0.5 and truncating: 1024
// * 9 / 16 = 576. The old height plays no part in the result, so 1000 x 500 at 3:1 gives 333.
TEST_F(InterfacePageTest, AspectRatioKeepsTheWidthAndSetsTheHeight)
{
    const struct
    {
        int width, height;
        // The 4:3 row applies the size the engine already has and still expects a command: unlike
        // the zoom bar, apply does not drop an unchanged value.
        int typedWidth, typedHeight; // 0: the restore button instead of apply
        std::string sent;
    } cases[] = {
        {1024, 768, 4, 3, "offscreenSize 1024 768"},
        {1024, 768, 16, 9, "offscreenSize 1024 576"},
        {1000, 500, 3, 1, "offscreenSize 1000 333"}, // 333.33 + 0.5 truncated
        {640, 480, 1, 2000, "offscreenSize 640 1280000"},
        {1280, 720, 0, 0, "offscreenSize 1280 1280"}, // restore: square
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        // The engine's size has to be set before show(), because the page takes the width it keeps
        // from there. The take() that follows drops this setup command, leaving only what the
        // button sends.
        process(CommandMessage::createSetOffscreenSize(c.width, c.height));
        recorder.take();
        page->show(); // refresh on show
        if (c.typedWidth == 0) {
            click(content->aspectRestoreButton());
        } else {
            type(content->widthFactorEntry(), c.typedWidth);
            type(content->heightFactorEntry(), c.typedHeight);
            click(content->aspectApplyButton());
        }
        EXPECT_EQ(recorder.take(), Calls({c.sent}));
        // Hiding makes the next show() a fresh opening that reads the next case's size.
        page->hide();
    }
}

// The ratio shown is the engine's size divided by the greatest common divisor: 1280 x 720 has
// divisor 80, giving 16 and 9. Sizes without a common factor, such as 7 x 5, appear unchanged.
TEST_F(InterfacePageTest, OpeningShowsTheEngineValuesWithTheRatioReduced)
{
    const struct
    {
        int width, height, widthFactor, heightFactor;
    } cases[] = {
        {1280, 720, 16, 9},
        {7, 5, 7, 5},
        {512, 512, 1, 1},
        {300, 100, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        process(CommandMessage::createSetOffscreenSize(c.width, c.height));
        page->show();
        EXPECT_EQ(content->widthFactorEntry()->value(), c.widthFactor);
        EXPECT_EQ(content->heightFactorEntry()->value(), c.heightFactor);
        page->hide();
    }
    const struct
    {
        // With one zero the other number is the divisor, and two zeros give 0, so a caller must
        // not divide by the result without ruling that case out.
        int a, b, gcd;
    } divisors[] = {{0, 0, 0}, {12, 0, 12}, {0, 12, 12}, {1280, 720, 80}, {7, 5, 1}};
    for (const auto& d : divisors)
        EXPECT_EQ(SettingsInterfacePopupContent::greatestCommonDivisor(d.a, d.b), d.gcd) << d.a << " " << d.b;

    // Typing without applying is dropped by the next opening.
    recorder.take();
    page->show();
    type(content->widthFactorEntry(), 5);
    page->hide();
    page->show();
    // The last size set in the loop above was 300 x 100, so reopening brings back 3 in place of
    // the typed 5.
    EXPECT_EQ(content->widthFactorEntry()->value(), 3);
    EXPECT_TRUE(recorder.take().empty());
}

// The block is centred in whatever size the content gets. At 300 x 200 the 256 x 160 block leaves
// (300 - 256) / 2 = 22 px at the left and (200 - 160) / 2 = 20 px at the top, and rows follow
// every 48 + 8 = 56 px.
TEST_F(InterfacePageTest, ControlsAreLaidOutInThreeCentredRows)
{
    // Row 1: 48 + 8 + 200 = 256 wide, 48 high; block 48 + 8 + 48 + 8 + 48 = 160.
    EXPECT_EQ(content->sizeHint(), QSize(260, 164));
    page->show();
    content->resize(300, 200);
    EXPECT_EQ(content->zoomRestoreButton()->geometry(), QRect(22, 20, 48, 48));
    // The bar is 40 px high in a 48 px row, so it sits 4 px lower than the button beside it.
    EXPECT_EQ(content->zoomBar()->geometry(), QRect(78, 24, 200, 40));
    EXPECT_EQ(content->repeatButton()->geometry(), QRect(22, 76, 48, 48));
    EXPECT_EQ(content->aspectRestoreButton()->geometry(), QRect(22, 132, 48, 48));
    // Each next control of row 3 starts 8 px after the previous one.
    EXPECT_EQ(content->widthFactorEntry()->x(), 78);
    // QRect::right() is x + width - 1, hence the + 1 before the 8 px gap.
    EXPECT_EQ(content->ratioDivider()->x(), content->widthFactorEntry()->geometry().right() + 1 + 8);
    EXPECT_GE(content->widthFactorEntry()->height(), 40) << "a fingertip's height";
}

namespace {

// Unlike the timeline fixture, this one shows the page during SetUp, so tests that change the
// engine later need refresh() to bring the bars up to date.
class FxPageTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!engine)
            return;
        page = std::make_unique<SettingsFXPopup>(images.popup.fx, 10, nullptr);
        content = page->content();
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        EngineTest::TearDown();
    }
    ProgressBar* bar(int row) { return content->bar(row); }
    std::unique_ptr<SettingsFXPopup> page;
    SettingsFXPopupContent* content = nullptr;
};

} // namespace

// One command carries the whole set, so a change to one bar must repeat the other seven as they
// stand. The steps therefore build on each other: the 0.75 blur of the first step reappears in
// each command until blur is restored.
TEST_F(FxPageTest, EveryChangeSendsAllEightValuesInOneCommand)
{
    using C = SettingsFXPopupContent;
    // Values in FxSettings order: blur contrast brightness tx ty sx sy rotate.
    const struct
    {
        const char* name;
        int row;
        // A bar position p from 0 to 1 maps linearly onto the row's range: contrast is -1 + 2p, so
        // 50 px gives -0.5; translation spans -0.01 to 0.01, so 50 px gives -0.005; rotation spans
        // -2 to 2, so 150 px gives 1.
        int pressX; // -1: the row's restore button
        Calls sent;
    } steps[] = {
        {"blur at 0.75", C::RowBlur, 150, {"fx 0.75 0 0 0 0 1 1 0"}},
        {"contrast to its middle sends 0 with the others", C::RowContrast, 100, {}},
        {"contrast to a quarter", C::RowContrast, 50, {"fx 0.75 -0.5 0 0 0 1 1 0"}},
        {"translate X at a quarter", C::RowTranslateX, 50, {"fx 0.75 -0.5 0 -0.005 0 1 1 0"}},
        {"scale Y at the end", C::RowScaleY, 200, {"fx 0.75 -0.5 0 -0.005 0 1 1.1 0"}},
        {"rotate at 0.75", C::RowRotate, 150, {"fx 0.75 -0.5 0 -0.005 0 1 1.1 1"}},
        {"restore rotate", C::RowRotate, -1, {"fx 0.75 -0.5 0 -0.005 0 1 1.1 0"}},
        {"restore rotate again sends nothing", C::RowRotate, -1, {}},
        {"restore blur from 0.75", C::RowBlur, -1, {"fx 0 -0.5 0 -0.005 0 1 1.1 0"}},
        {"restore blur at 0 sends nothing", C::RowBlur, -1, {}},
        {"brightness near the start snaps to -1", C::RowBrightness, 6, {"fx 0 -0.5 -1 -0.005 0 1 1.1 0"}},
        {"restore translate X", C::RowTranslateX, -1, {"fx 0 -0.5 -1 0 0 1 1.1 0"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.pressX < 0)
            click(content->button(s.row));
        else
            pressAt(bar(s.row), s.pressX);
        EXPECT_EQ(recorder.take(), s.sent);
    }
    // Reads the engine itself, showing that the commands were carried out as well as recorded.
    const FxSettings& fx = engine->effectManager()->fx();
    EXPECT_FLOAT_EQ(fx.contrast, -0.5f);
    EXPECT_FLOAT_EQ(fx.brightness, -1.0f);
    EXPECT_FLOAT_EQ(fx.transform.scale.y, 1.1f);
}

// Checks the opposite direction, from engine value to bar position. Setting bars from refresh()
// must not send, or a notification would trigger a new command and could overwrite values the bars
// cannot represent.
TEST_F(FxPageTest, BarsFollowTheEngineClampedAndNeverSend)
{
    using C = SettingsFXPopupContent;
    FxSettings fx;
    fx.blur = 0.5f;
    fx.contrast = 1.0f;
    fx.transform.scale = GlimUtils::sPoint(1.2f, 0.95f); // scale X beyond its bar
    fx.transform.translate = GlimUtils::sPoint(-0.01f, 0.005f);
    fx.transform.rotate = -1.0f;
    process(CommandMessage::createSetFx(fx));
    recorder.take();
    page->refresh(); // what notification 21 does through the menu
    EXPECT_TRUE(recorder.take().empty());

    const struct
    {
        int row;
        // The inverse mapping: scale runs from 0.9 to 1.1, so 0.95 gives 0.25, while 1.2 is held
        // at 1. Rotation -1 in -2 to 2 gives 0.25, and the untouched brightness of 0 lies in the
        // middle.
        float percent;
    } shown[] = {{C::RowBlur, 0.5f},       {C::RowContrast, 1.0f},   {C::RowBrightness, 0.5f},
                 {C::RowScaleX, 1.0f},     {C::RowScaleY, 0.25f},    {C::RowTranslateX, 0.0f},
                 {C::RowTranslateY, 0.75f}, {C::RowRotate, 0.25f}};
    for (const auto& s : shown)
        EXPECT_NEAR(bar(s.row)->percent(), s.percent, 1e-5) << "row " << s.row;

    // Moving another bar sends scale X as the bar shows it: 1.1.
    pressAt(bar(C::RowBlur), 0);
    // The engine's 1.2 survives only until some bar is moved, since the full set is then sent from
    // the bars.
    EXPECT_EQ(recorder.take(), Calls({"fx 0 1 0 -0.01 0.005 1.1 0.95 -1"}));
}

TEST_F(FxPageTest, RowsCarryTheirIconsTooltipsAndSnapInTableOrder)
{
    using C = SettingsFXPopupContent;
    const struct
    {
        int row;
        const char* buttonTip;
        const char* barTip;
        // Blur is the exception with 0: its default lies at the start of the bar, whereas the
        // other rows have theirs in the middle.
        int snap;
    } rows[] = {
        {C::RowBlur, "Restore default Blur Factor", "Blur Factor (0% to 100%)\n\nOSC:/fx/blur(float)", 0},
        {C::RowContrast, "Restore default Contrast Factor",
         "Contrast Factor (-100% to 100%)\n\nOSC:/fx/contrast(float)", 100},
        {C::RowBrightness, "Restore default Brightness Factor",
         "Brightness Factor (0% to 100%)\n\nOSC:/fx/brightness(float)", 100},
        {C::RowScaleX, "Restore default Horizontal Scaling Factor",
         "Horizontal Scaling Factor (-100% to 100%)\n\nOSC:/fx/scale/x(float)\nOSC:/fx/scale(float,float)", 100},
        {C::RowScaleY, "Restore default Vertical Scaling Factor",
         "Vertical Scaling Factor (-100% to 100%)\n\nOSC:/fx/scale/y(float)\nOSC:/fx/scale(float,float)", 100},
        {C::RowTranslateX, "Restore default Horizontal Translation Factor",
         "Horizontal Translation Factor (-100% to 100%)\n\nOSC:/fx/translate/x(float)\nOSC:/fx/translate(float,float)",
         100},
        {C::RowTranslateY, "Restore default Vertical Translation Factor",
         "Vertical Translation Factor (-100% to 100%)\n\nOSC:/fx/translate/y(float)\nOSC:/fx/translate(float,float)",
         100},
        {C::RowRotate, "Restore default Rotation Factor", "Rotation Factor (-100% to 100%)\n\nOSC:/fx/rotate(float)",
         100},
    };
    // Gives the rows their positions, which the top-to-bottom check below compares.
    content->resize(content->sizeHint());
    int lastY = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.buttonTip);
        EXPECT_EQ(content->button(r.row)->toolTip(), QString::fromUtf8(r.buttonTip));
        EXPECT_EQ(bar(r.row)->toolTip(), QString::fromUtf8(r.barTip));
        EXPECT_EQ(bar(r.row)->snapStep(), r.snap);
        EXPECT_GT(content->button(r.row)->y(), lastY) << "rows top to bottom in table order";
        lastY = content->button(r.row)->y();
    }
    // Eight rows of 48 px with seven 8 px gaps.
    EXPECT_EQ(content->sizeHint(), QSize(4 + 48 + 8 + 200, 4 + 8 * 48 + 7 * 8));
}

namespace {

// The page stays hidden after SetUp, so the test can give the engine values that differ from the
// fields' own before the first opening.
class InputPageTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!engine)
            return;
        page = std::make_unique<SettingsInputPopup>(images.popup.externalControl, 10, nullptr);
        content = page->content();
    }
    void TearDown() override
    {
        page.reset();
        EngineTest::TearDown();
    }
    std::unique_ptr<SettingsInputPopup> page;
    SettingsInputPopupContent* content = nullptr;
};

} // namespace

// Each apply button sends its own group only, and fields left alone keep their content: after 7,
// 12, 3 a typed universe of 0 sends 0 12 3.
TEST_F(InputPageTest, ApplyButtonsSendWhatIsTypedAndOpeningShowsTheEngine)
{
    process(CommandMessage::createSetRigInput(0, 0, 2));
    process(CommandMessage::createSetOscPort(9100)); // not the entry's own start value
    recorder.take();
    page->show();
    EXPECT_EQ(content->oscPortEntry()->value(), 9100);
    EXPECT_EQ(content->universeEntry()->value(), 0);
    EXPECT_EQ(content->portEntry()->value(), 0);
    EXPECT_EQ(content->layerCountEntry()->value(), 2);

    const struct
    {
        const char* name;
        // The last row also types an OSC port but applies the sACN group, so no oscPort command
        // may appear. There 150, 600 and 9 are held at 99, 512 and 4.
        int oscPort, universe, port, layers; // -1: leave the field
        bool osc;                            // apply the OSC group, else the sACN group
        Calls sent;
    } steps[] = {
        {"an OSC port", 9000, -1, -1, -1, true, {"oscPort 9000"}},
        {"OSC port 0 is sent as typed", 0, -1, -1, -1, true, {"oscPort 0"}},
        {"a rig input", -1, 7, 12, 3, false, {"rigInput 7 12 3"}},
        {"universe 0 is sent as typed", -1, 0, -1, -1, false, {"rigInput 0 12 3"}},
        {"layer count 0 despite the tooltip's 1-4", -1, 5, -1, 0, false, {"rigInput 5 12 0"}},
        {"typing beyond a range clamps", 70000, 150, 600, 9, false, {"rigInput 99 512 4"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.oscPort >= 0)
            type(content->oscPortEntry(), s.oscPort);
        if (s.universe >= 0)
            type(content->universeEntry(), s.universe);
        if (s.port >= 0)
            type(content->portEntry(), s.port);
        if (s.layers >= 0)
            type(content->layerCountEntry(), s.layers);
        click(s.osc ? content->oscApplyButton() : content->sacnApplyButton());
        EXPECT_EQ(recorder.take(), s.sent);
    }
    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    // Fills the three variables with the rig input in force, which must match the last command
    // applied.
    engine->sacnOutput()->rigInput(universe, port, layers);
    EXPECT_EQ(universe, 99);
    EXPECT_EQ(port, 512);
    EXPECT_EQ(layers, 4);

    // Unapplied typing is gone after closing and opening again, and after notification 24.
    type(content->universeEntry(), 42);
    page->hide();
    page->show();
    EXPECT_EQ(content->universeEntry()->value(), 99);
    type(content->portEntry(), 1);
    type(content->oscPortEntry(), 5);
    process(CommandMessage::createSetOscPort(7000));
    // A refresh reloads both groups, so the typed port 1 is lost although only the OSC port
    // changed in the engine.
    page->refresh();
    EXPECT_EQ(content->portEntry()->value(), 512);
    EXPECT_EQ(content->oscPortEntry()->value(), 7000);
}

TEST_F(InputPageTest, OscIconListsTheAddressesAndTooltipsNameTheFields)
{
    const QString help = content->oscButton()->toolTip();
    EXPECT_TRUE(help.startsWith("OSC Input Settings\n\nGlobal Commands:\n~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n"
                                "/playbackMode(int) [0=pause, 1=play looping, 2=play once]\n"
                                "/playbackOffset(int) ms [0=rewind]\n/fx/blur(float) [0.0 - 1.0]\n"));
    EXPECT_TRUE(help.contains("/fx/rotate(float) [0.0 - 1.0]\n\n\nLayer Commands (1-4):\n"
                              "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\n/layer/1/intensity(float) [0.0 - 1.0]\n"));
    EXPECT_TRUE(help.contains("/layer/1/touch/mode(int) [0=released, 1=pressed, 2=press & release]\n"));
    EXPECT_TRUE(help.endsWith("/layer/1/touch/point/y(float) [-1.0 - 1.0]"));
    // Adds up to 44: the title with its blank line, the heading and rule, 11 global rows, the end
    // of the rotate row with two blank lines, the second heading and rule, and 24 of the 25 layer
    // rows.
    EXPECT_EQ(help.count('\n'), 2 + 2 + 11 + 1 + 2 + 2 + 24) << "one line per row, none after the last";
    EXPECT_EQ(help.count("/layer/1/"), 25);

    const struct
    {
        QWidget* widget;
        const char* tip;
    } tips[] = {
        {content->oscPortEntry(), "OSC Input: UDP Port"},
        {content->oscApplyButton(), "Apply OSC Input Settings"},
        {content->sacnButton(), "Streaming ACN Input Settings"},
        {content->universeEntry(), "Streaming ACN Input: Universe"},
        {content->portEntry(), "Streaming ACN Input: Port"},
        {content->layersButton(), "Streaming ACN Input: Layer Count (1-4)"},
        {content->layerCountEntry(), "Streaming ACN Input: Layer Count (1-4)"},
        {content->sacnApplyButton(), "Apply Streaming ACN Input Settings"},
    };
    for (const auto& t : tips)
        EXPECT_EQ(t.widget->toolTip(), QString::fromLatin1(t.tip));
}

// The gap is measured from the sACN row's left margin instead of computed, because it depends on
// the entries' widths. The OSC row must use the same value, which keeps the first two controls of
// both rows aligned by the same rule.
TEST_F(InputPageTest, TwoRowsShareTheLeftoverWidthAsEqualGaps)
{
    page->show();
    content->resize(content->sizeHint() + QSize(80, 60));
    const int e = content->sacnButton()->x();
    EXPECT_GT(e, 0);
    EXPECT_EQ(content->oscButton()->x(), e);
    EXPECT_EQ(content->oscPortEntry()->x(), content->oscButton()->geometry().right() + 1 + e);
    EXPECT_EQ(content->universeEntry()->x(), content->sacnButton()->geometry().right() + 1 + e);
    // The layer group stands a fixed 30 px further away than the shared gap.
    EXPECT_EQ(content->layersButton()->x(), content->portEntry()->geometry().right() + 1 + e + 30);
    EXPECT_GT(content->sacnButton()->y(), content->oscButton()->geometry().bottom()) << "the sACN row is below";
}
