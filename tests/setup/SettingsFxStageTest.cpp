// The FX page's bars change the stage's picture: the page sends its values
// through the engine, and the stage's patch-sized read-back (software GL
// under the test's own X server) shows the effect. The picture is the test
// effect's four cells, red, green, blue and white, bottom row first.
#include "render/StageFixture.h"
#include "SettingsTestSupport.h"

#include "GlimButton.h"
#include "ProgressBar.h"
#include "SettingsFXPopup.h"
#include "SettingsFXPopupContent.h"

#include <functional>
#include <memory>

using namespace StageFixture;

namespace {

const QSize kView(128, 128);
const QSize kPicture(64, 64);

class FxPageOnStageTest : public StageTest
{
protected:
    void SetUp() override
    {
        StageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        images = settingstest::writeImages(dir);
        makeStage(kView, kPicture);
        setPatch(2, 2);
        setBlank(false);
        page = std::make_unique<SettingsFXPopup>(images.popup.fx, 10, nullptr);
        content = page->content();
    }
    void TearDown() override
    {
        page.reset();
        StageTest::TearDown();
    }

    // One frame with the effect drawing (or blanked); its read-back.
    const std::vector<unsigned char>& drawFrame(bool blank)
    {
        setBlank(blank);
        frame();
        return lastFrame();
    }

    ProgressBar* bar(int row) { return content->bar(row); }

    QTemporaryDir dir;
    sSettingsPanelImages images;
    std::unique_ptr<SettingsFXPopup> page;
    SettingsFXPopupContent* content = nullptr;
};

} // namespace

TEST_F(FxPageOnStageTest, ContrastBrightnessAndBlurBarsChangeTheReadBack)
{
    using C = SettingsFXPopupContent;
    using settingstest::click;
    using settingstest::pressAt;
    const Rgb grey{128, 128, 128};
    const struct
    {
        const char* name;
        std::function<void()> gesture;
        bool blank; // the effect stops drawing for the frame (shows the feedback)
        std::vector<Rgb> cells;
        int tolerance;
    } steps[] = {
        {"the page's defaults leave the picture alone", [] {}, false, {R, G, B, W}, 0},
        {"contrast bar at its start flattens to mid grey", [&] { pressAt(bar(C::RowContrast), 0); }, false,
         {grey, grey, grey, grey}, 1},
        {"contrast restored", [&] { click(content->button(C::RowContrast)); }, false, {R, G, B, W}, 0},
        // 111 of 200 px lies beyond the middle's snap reach: brightness -1 + 2 * 0.555 = 0.11.
        {"brightness bar a little past the middle lifts every channel", [&] { pressAt(bar(C::RowBrightness), 111); },
         false, {{255, 28, 28}, {28, 255, 28}, {28, 28, 255}, W}, 2},
        {"brightness restored", [&] { click(content->button(C::RowBrightness)); }, false, {R, G, B, W}, 0},
        {"blur bar at its end keeps the last frame when the effect stops", [&] { pressAt(bar(C::RowBlur), 200); },
         true, {R, G, B, W}, 0},
        {"blur restored: no feedback", [&] { click(content->button(C::RowBlur)); }, true, {K, K, K, K}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        drawFrame(false);
        s.gesture();
        EXPECT_TRUE(cellsNear(drawFrame(s.blank), s.cells, s.tolerance));
    }
}
