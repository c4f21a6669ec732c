// The real program under the test's own X server and network namespace,
// driven from outside with xdotool as an operator would: the intro runs to
// its end, an effect is picked in the effect column, a slider moves, a show
// with a patch is opened through the settings menu and the file dialog, and
// the stage is touch-dragged. An E1.31 receiver of the test's own sees the
// show's universes and priority and the slots change under the finger.
// Screenshots of the window at 1920 x 1080 and 1280 x 800 go to the build
// folder.
#include "PatchShow.h"
#include "ProgramDriver.h"
#include "ProgramLayout.h"
#include "RawSacn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <iostream>
#include <map>
#include <set>

namespace {

// Generous: a loaded machine runs the sanitized program on software GL.
constexpr int WindowTimeoutMs = 60000;
constexpr int IntroTimeoutMs = 180000;
constexpr int StepTimeoutMs = 30000;

// Panels the window may still lack shift the layout; 0 for a missing one.
constexpr int TimelineHeight = LUMA_TIMELINE_HEIGHT;
constexpr int ClipPanelWidth = LUMA_CLIP_PANEL_WIDTH;

constexpr int ShowPriority = 150;
constexpr int PatchWidth = 16;
constexpr int PatchHeight = 8;
constexpr int LampsPerUniverse = 64;
const std::vector<std::uint16_t> ShowUniverses = {3, 7};

// Plug-ins load in folder-name order; the third sprays sparks under the finger.
constexpr int SparkEffectIndex = 2;
const QColor SelectedItemLeft(214, 171, 30);

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class ProgramEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH") || !qEnvironmentVariableIsSet("DISPLAY"))
            GTEST_SKIP() << "run through tests/run_test.sh --gl --netns";
        scratch = QDir(qEnvironmentVariable("LUMA_TEST_SCRATCH"));
        imageFolder = QFileInfo(QStringLiteral(LUMA_PROGRAM)).absolutePath() + QStringLiteral("/assets/images");
        layout.readImages(imageFolder);
        layout.timelineHeight = TimelineHeight;
        layout.clipPanelWidth = ClipPanelWidth;
    }
    void TearDown() override
    {
        driver.stop();
        if (HasFailure()) {
            QFile file(scratch.filePath(QStringLiteral("program.log")));
            if (file.open(QIODevice::ReadOnly))
                std::cout << "--- program output ---\n" << file.readAll().toStdString() << std::endl;
        }
    }

    QImage window() const { return driver.grabMain(); }
    QPoint global(const QPoint& local) const { return driver.global(local); }
    bool save(const QImage& image, const QString& name) const
    {
        const QString path = QDir(QStringLiteral(LUMA_BUILD_DIR)).filePath(name);
        std::cout << "screenshot " << path.toStdString() << " (" << image.width() << " x " << image.height()
                  << ")" << std::endl;
        return image.save(path);
    }

    QDir scratch;
    QString imageFolder;
    ProgramLayout layout;
    ProgramDriver driver;
};

} // namespace

TEST_F(ProgramEndToEnd, OperatorRunsAShowAndTheRigSeesIt)
{
    const QString show = scratch.filePath(QStringLiteral("rig-show.xml"));
    ASSERT_TRUE(PatchShow::write(show, PatchWidth, PatchHeight, ShowPriority, ShowUniverses, LampsPerUniverse));
    RawSacn::Listener receiver(ShowUniverses);
    ASSERT_TRUE(receiver.ok());

    ASSERT_TRUE(driver.start(QStringLiteral(LUMA_PROGRAM), scratch.filePath(QStringLiteral("program.log"))));
    ASSERT_TRUE(ProgramDriver::waitUntil([&] { return driver.refreshMain(); }, WindowTimeoutMs))
        << "the program's window did not appear";
    ASSERT_TRUE(driver.waitForIntroEnd(layout, IntroTimeoutMs))
        << "the intro did not end: window " << driver.main().geometry.width() << " x "
        << driver.main().geometry.height();
    const QSize screen = driver.main().geometry.size();
    // Phase 14's slide ends the intro; let the last frames land.
    QThread::msleep(1500);
    ASSERT_TRUE(save(window(), QStringLiteral("lumaTile-%1x%2.png").arg(screen.width()).arg(screen.height())));

    // An effect picked in the effect column shows as selected.
    const QRect item = layout.effectItem(screen, SparkEffectIndex);
    driver.click(global(item.center()));
    EXPECT_TRUE(ProgramDriver::waitUntil(
        [&] { return near(window().pixelColor(item.left() + 1, item.center().y()), SelectedItemLeft, 24); },
        StepTimeoutMs))
        << "the picked effect is not shown selected";

    // A slider moves: Intensity dragged down by a quarter of its height.
    const QRect intensity = layout.intensitySlider(screen);
    const QImage slidersBefore = window().copy(intensity);
    driver.drag(global(intensity.center()), global(intensity.center() + QPoint(0, intensity.height() / 4)), 8);
    EXPECT_TRUE(ProgramDriver::waitUntil([&] { return window().copy(intensity) != slidersBefore; }, StepTimeoutMs))
        << "the Intensity slider did not move";
    // And back up, so the stage stays bright for the rig.
    driver.drag(global(intensity.center()), global(QPoint(intensity.center().x(), intensity.top())), 8);

    // The show opens through the settings menu and the file dialog.
    QString why;
    ASSERT_TRUE(driver.openShowThroughMenu(layout, imageFolder, show, why)) << why.toStdString();

    // The rig output sends the show's universes at the show's priority.
    for (std::uint16_t universe : ShowUniverses)
        ASSERT_TRUE(receiver.waitFor(universe, 5, StepTimeoutMs)) << "nothing arrived on universe " << universe;
    std::set<int> priorities;
    std::set<int> universes;
    std::set<std::string> sources;
    for (const RawSacn::Packet& p : receiver.packets()) {
        priorities.insert(p.priority);
        sources.insert(p.sourceName);
        universes.insert(p.universe);
        EXPECT_GE(p.values.size(), size_t(LampsPerUniverse * 3));
    }
    EXPECT_EQ(priorities, std::set<int>{ShowPriority});
    EXPECT_EQ(universes, (std::set<int>{3, 7}));
    EXPECT_EQ(sources, std::set<std::string>{"lumaTile"});

    // A finger dragged across the stage lights lamps that keep changing. The
    // drag crosses the middle of the stage, where the picture is whatever the
    // patch's shape, and goes on until the rig shows it: a loaded machine
    // draws fewer frames per pass.
    const size_t seen = receiver.packets().size();
    const QRect stage = layout.stageArea(screen);
    const int reach = std::min(stage.width(), stage.height()) / 2;
    const QPoint from(stage.center().x() - reach / 2, stage.center().y());
    const QPoint to(stage.center().x() + reach / 2, stage.center().y());
    const auto followed = [&] {
        const std::vector<RawSacn::Packet> all = receiver.packets();
        std::map<int, std::set<std::vector<std::uint8_t>>> distinct;
        bool anyLit = false;
        for (size_t i = seen; i < all.size(); ++i) {
            distinct[all[i].universe].insert(all[i].values);
            for (std::uint8_t v : all[i].values)
                anyLit = anyLit || v > 0;
        }
        size_t changing = 0;
        for (const auto& entry : distinct)
            changing = std::max(changing, entry.second.size());
        return anyLit && changing >= 3;
    };
    driver.press(global(from));
    QElapsedTimer dragging;
    dragging.start();
    bool lit = false;
    for (int pass = 0; !lit && dragging.elapsed() < StepTimeoutMs; ++pass) {
        for (int i = 1; i <= 10; ++i) {
            const QPoint at = pass % 2 ? to + (from - to) * i / 10 : from + (to - from) * i / 10;
            driver.moveTo(global(at));
            QThread::msleep(40);
        }
        lit = followed();
    }
    driver.release(global(to));
    EXPECT_TRUE(lit) << "the slots did not follow the finger";
    ASSERT_TRUE(save(window(), QStringLiteral("lumaTile-%1x%2-touched.png").arg(screen.width()).arg(screen.height())));

    // The window at 1280 x 800: the layout follows.
    const QSize small(1280, 800);
    driver.xdo({"windowsize", driver.main().id, QString::number(small.width()), QString::number(small.height())});
    ASSERT_TRUE(ProgramDriver::waitUntil([&] { return driver.refreshMain() && driver.main().geometry.size() == small; }, StepTimeoutMs))
        << "the window did not take 1280 x 800";
    const QRect smallItem = layout.effectItem(small, SparkEffectIndex);
    EXPECT_TRUE(ProgramDriver::waitUntil(
        [&] { return near(window().pixelColor(smallItem.left() + 1, smallItem.center().y()), SelectedItemLeft, 24); },
        StepTimeoutMs))
        << "the effect column did not follow the window's right edge";
    QThread::msleep(1000);
    ASSERT_TRUE(save(window(), QStringLiteral("lumaTile-1280x800.png")));
    EXPECT_TRUE(driver.isRunning()) << "the program ended on its own";
}

int main(int argc, char** argv)
{
    // For the child processes only; the test opens no window of its own.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
