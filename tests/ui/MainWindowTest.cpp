// The main window against the real engine: the intro stepped by hand, the
// layout rules for a few window sizes, maximizing, the show commands with
// their confirmation and the show-file dialog, and the notices on standard
// output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "CommandMessage.h"
#include "ConfirmPopup.h"
#include "PopupWindow.h"
#include "ConfirmPopupContent.h"
#include "EffectPanel.h"
#include "Engine.h"
#include "GradientPanel.h"
#include "Lamp.h"
#include "MainWindow.h"
#include "PanelTestSupport.h"
#include "NotificationClient.h"
#include "Patch.h"
#include "PatchGrid.h"
#include "PatchSetup.h"
#include "ProgressBar.h"
#include "ResizeHandle.h"
#include "SettingsPanel.h"
#include "Slider.h"
#include "SliderManager.h"
#include "SliderPanel.h"
#include "TimelinePanel.h"
#include "ClipPanel.h"
#include "PlaybackPanel.h"
#include "NewClipPanel.h"
#include "TouchPad.h"
#include "TouchPadPanel.h"
#include "TouchPadVideoOutput.h"
#include "TrashBinPanel.h"
#include "WindowBar.h"

#include <QApplication>
#include <QDialog>
#include <QAbstractItemView>
#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using paneltest::argb;

using ::testing::HasSubstr;

// How often a dialog answer asks the name completion for its list (every
// 10 ms) before giving up.
constexpr int CompletionPolls = 1000;

// Counts the stage commands that reach the engine and passes them on.
class RecordingManager : public EffectManagerWithCommandInterface
{
public:
    void setSlider(EnumSliders index, float value) override
    {
        ++counts["SetSlider"];
        Engine::instance()->effectManager()->setSlider(index, value);
    }
    void setStartColor(GlimUtils::sARGB color) override
    {
        ++counts["SetStartColor"];
        Engine::instance()->effectManager()->setStartColor(color);
    }
    void setEndColor(GlimUtils::sARGB color) override
    {
        ++counts["SetEndColor"];
        Engine::instance()->effectManager()->setEndColor(color);
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        offscreenSizes.push_back(QSize(width, height));
        return true;
    }
    void setEffect(uint32_t pluginIndex) override { effects.push_back(pluginIndex); }
    std::map<std::string, int> counts;
    std::vector<QSize> offscreenSizes;
    std::vector<uint32_t> effects;
};

// A window whose file dialog answers from a script when one is set.
class TestWindow : public MainWindow
{
public:
    std::function<void()> pendingEdits;
    bool scriptedDialog = false;
    QString scriptedPath;

protected:
    void applyPendingEdits() override
    {
        if (pendingEdits)
            pendingEdits();
        MainWindow::applyPendingEdits();
    }
    bool runFileDialog(QString& path) override
    {
        if (!scriptedDialog)
            return MainWindow::runFileDialog(path);
        path = scriptedPath;
        return true;
    }
};

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.elapsed() > 30000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

Patch* smallPatch(int width, int height)
{
    Patch* patch = new Patch();
    patch->setWidth(width);
    patch->setHeight(height);
    patch->setPriority(100);
    patch->addLamp(1, 1, Lamp(Lamp::RGB, 0, 3));
    return patch;
}

// The load bar's value each time it is drawn (a value drawn twice in a row
// counts once).
struct BarSteps : QObject
{
    std::vector<float> drawn;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const float percent = static_cast<ProgressBar*>(watched)->percent();
            if (drawn.empty() || drawn.back() != percent)
                drawn.push_back(percent);
        }
        return false;
    }
};

struct PaintCounter : QObject
{
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class MainWindowTest : public ::testing::Test
{
protected:
    // The engine exists before the window so that the settings and the
    // command target can be prepared; the window's own create keeps it.
    TestWindow* open(bool quickStart)
    {
        Engine::create();
        Engine::instance()->configuration()->setDebugQuickStart(quickStart);
        Engine::instance()->commandProcessor()->setTarget(&recorder);
        window.reset(new TestWindow());
        return window.get();
    }

    void TearDown() override
    {
        if (Engine* engine = Engine::instance()) {
            engine->commandProcessor()->setTarget(engine->effectManager());
            engine->notificationManager()->clearModified();
        }
        window.reset();
    }

    void flush() { Engine::instance()->notificationManager()->flush(); }
    bool modified() const { return Engine::instance()->notificationManager()->isModified(); }
    const Patch* patch() const { return Engine::instance()->sacnOutput()->patch(); }

    RecordingManager recorder;
    std::unique_ptr<TestWindow> window;
};

TEST_F(MainWindowTest, IntroRunsItsPhasesWithSteppedTime)
{
    TestWindow* w = open(false);
    EXPECT_EQ(w->phase(), 0);
    EXPECT_EQ(w->size(), QSize(400, 400));
    w->show();
    w->animationTimer()->stop();
    // Centred on the 1920 x 1080 screen of the test's server.
    EXPECT_EQ(w->areaRect(), QRect(760, 340, 400, 400));
    EXPECT_EQ(w->pos(), QPoint(760, 340));
    EXPECT_TRUE(w->rigInputTimer()->isActive());
    EXPECT_TRUE(w->oscInputTimer()->isActive());
    EXPECT_EQ(w->touchPadPanel()->geometry(), QRect(401, 401, 1, 1));

    w->advanceIntro(999);
    EXPECT_EQ(w->phase(), 0);
    w->advanceIntro(1);
    EXPECT_EQ(w->phase(), 1);
    // An overshooting tick ends the phase; the excess is not carried over.
    w->advanceIntro(5000);
    EXPECT_EQ(w->phase(), 2);
    EXPECT_EQ(w->phaseElapsed(), 0);
    w->advanceIntro(50); // half of 100 ms: 30 * (1 - cos 45 degrees)
    EXPECT_NEAR(w->logoOffset(), 8.787f, 0.01f);
    w->advanceIntro(50);
    EXPECT_EQ(w->phase(), 3);
    EXPECT_FLOAT_EQ(w->logoOffset(), 30.0f);
    w->advanceIntro(1000);
    EXPECT_EQ(w->pos(), QPoint(760, 340)); // the bounce has come to rest
    EXPECT_EQ(w->phase(), 4);

    // Loading takes no time of its own: two plug-ins fill the first half of
    // the bar, their two icons the second half, and the bar is drawn at
    // every step.
    ASSERT_NE(w->progressBar(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    BarSteps steps;
    w->progressBar()->installEventFilter(&steps);
    w->advanceIntro(0);
    w->progressBar()->removeEventFilter(&steps);
    EXPECT_EQ(w->phase(), 5);
    EXPECT_EQ(Engine::instance()->effectManager()->pluginManager().plugins().size(), 2u);
    EXPECT_EQ(steps.drawn, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));

    w->advanceIntro(750); // halfway through the fade
    EXPECT_NEAR(w->glow(), 0.7071f, 0.001f);
    EXPECT_NEAR(w->progressBar()->opacity(), 0.7071f, 0.001f);
    EXPECT_TRUE(w->hasIntroPictures());
    w->advanceIntro(750);
    EXPECT_EQ(w->phase(), 6);
    EXPECT_EQ(w->progressBar(), nullptr);
    EXPECT_FALSE(w->hasIntroPictures());

    // From here on the stage is placed by its rule at every resize.
    w->advanceIntro(375); // width 400 + 1520 * sin 45 degrees, centred
    EXPECT_EQ(w->geometry(), QRect(223, 340, 1474, 400));
    EXPECT_NE(w->touchPadPanel()->geometry(), QRect(401, 401, 1, 1));
    w->advanceIntro(375);
    EXPECT_EQ(w->phase(), 7);
    EXPECT_EQ(w->geometry(), QRect(0, 340, 1920, 400));
    w->advanceIntro(750);
    EXPECT_EQ(w->phase(), 8);
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(w->isMaximizedToArea());
    EXPECT_EQ(w->areaRect(), QRect(192, 108, 1536, 864));
    EXPECT_EQ(w->minimumSize(), QSize(600, 500));

    EXPECT_TRUE(w->timelinePanel()->isHidden());
    w->advanceIntro(300);
    EXPECT_FALSE(w->timelinePanel()->isHidden());
    w->advanceIntro(300);
    EXPECT_EQ(w->phase(), 9);
    w->advanceIntro(300); // each box fades at its own pace
    EXPECT_FLOAT_EQ(w->playbackPanel()->opacity(), 1.0f);
    EXPECT_NEAR(w->newClipPanel()->opacity(), 0.8315f, 0.001f);
    EXPECT_FALSE(w->trashBinPanel()->isHidden());
    EXPECT_FALSE(w->settingsPanel()->isHidden());
    w->advanceIntro(300);
    w->advanceIntro(600);
    EXPECT_EQ(w->phase(), 11);
    EXPECT_FALSE(w->clipPanel()->isHidden());
    w->advanceIntro(0); // the stage does not wait
    EXPECT_EQ(w->phase(), 12);
    w->advanceIntro(300);
    EXPECT_NEAR(w->effectPanel()->opacity(), 0.7071f, 0.001f);
    w->advanceIntro(300);

    // The start values go out once, at the end of phase 13: the engine then
    // holds what the panels show, whatever it held before.
    SliderManager& master = Engine::instance()->effectManager()->sliderManager();
    const float shown[] = {0.11f, 0.22f, 0.33f, 0.44f};
    for (int i = 0; i < SliderPanel::SliderCount; ++i) {
        w->sliderPanel()->slider(EnumSliders(i))->setValueQuiet(shown[i]);
        master.setSlider(EnumSliders(i), 0.9f);
    }
    const GlimUtils::sARGB startShown = w->gradientPanel()->startColor();
    const GlimUtils::sARGB endShown = w->gradientPanel()->endColor();
    ASSERT_NE(argb(startShown), argb(endShown));
    master.setStartColor(GlimUtils::sARGB(255, 1, 2, 3));
    master.setEndColor(GlimUtils::sARGB(255, 4, 5, 6));
    recorder.counts.clear();
    w->advanceIntro(599);
    EXPECT_TRUE(recorder.counts.empty());
    EXPECT_NEAR(w->gradientPanel()->opacity(), 1.0f, 0.001f);
    w->advanceIntro(1);
    EXPECT_EQ(recorder.counts["SetSlider"], 4);
    EXPECT_EQ(recorder.counts["SetStartColor"], 1);
    EXPECT_EQ(recorder.counts["SetEndColor"], 1);
    for (int i = 0; i < SliderPanel::SliderCount; ++i)
        EXPECT_FLOAT_EQ(master.slider(EnumSliders(i)), shown[i]) << "slider " << i;
    EXPECT_EQ(argb(master.startColor()), argb(startShown));
    EXPECT_EQ(argb(master.endColor()), argb(endShown));

    // The window bar slides down into place.
    EXPECT_EQ(w->phase(), 14);
    w->advanceIntro(0);
    const int barHeight = w->windowBar()->height();
    EXPECT_EQ(w->windowBar()->y(), 2 - barHeight);
    w->advanceIntro(600);
    EXPECT_EQ(w->windowBar()->geometry(), QRect(2, 2, 1916, barHeight));
    EXPECT_EQ(w->phase(), MainWindow::IntroOver);
    EXPECT_FALSE(w->animationTimer()->isActive());
    recorder.counts.clear();
    w->advanceIntro(5000);
    EXPECT_TRUE(recorder.counts.empty());
}

TEST_F(MainWindowTest, QuickStartEndsTheIntroBeforeTheConstructorReturns)
{
    TestWindow* w = open(true);
    EXPECT_EQ(w->phase(), MainWindow::IntroOver);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(w->isMaximizedToArea());
    EXPECT_EQ(w->progressBar(), nullptr);
    EXPECT_FALSE(w->hasIntroPictures());
    EXPECT_FALSE(w->animationTimer()->isActive());
    // Shown before the intro ended, so the input timers run.
    EXPECT_TRUE(w->rigInputTimer()->isActive());
    EXPECT_TRUE(w->oscInputTimer()->isActive());
    EXPECT_EQ(w->rigInputTimer()->interval(), 22);
    EXPECT_EQ(w->oscInputTimer()->interval(), 10);
    for (QWidget* panel : std::vector<QWidget*>{w->playbackPanel(), w->newClipPanel(), w->trashBinPanel(),
                                                w->settingsPanel(), w->timelinePanel(), w->clipPanel(),
                                                w->sliderPanel(), w->gradientPanel(), w->effectPanel(),
                                                w->touchPadPanel(), w->windowBar()})
        EXPECT_FALSE(panel->isHidden()) << panel->metaObject()->className();
    // Four sliders and two colours from the settings, then once more from
    // the panels at the end of the intro.
    EXPECT_EQ(recorder.counts["SetSlider"], 8);
    EXPECT_EQ(recorder.counts["SetStartColor"], 2);
    EXPECT_EQ(recorder.counts["SetEndColor"], 2);
    // A later show neither restarts nor re-centres anything.
    w->hide();
    w->show();
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_FALSE(w->animationTimer()->isActive());
}

TEST_F(MainWindowTest, PanelsArePlacedByTheLayoutRules)
{
    TestWindow* w = open(true);
    // The sizes the panels fix themselves.
    const int bar = w->windowBar()->height();
    const int sw = w->sliderPanel()->width();
    EXPECT_EQ(bar, 40); // the height of its buttons
    EXPECT_EQ(sw, 160);
    EXPECT_EQ(w->clipPanel()->width(), 80);
    EXPECT_EQ(w->effectPanel()->width(), 80);
    EXPECT_EQ(w->gradientPanel()->height(), 48);

    struct Case
    {
        QSize window;
        QRect timeline, clip, slider, gradient, effect, stage;
    };
    // The gradient rule leaves 47 px, one less than the panel's own fixed
    // height, which wins.
    const Case cases[] = {
        {{1920, 1080},
         {163, 43, 1755, 244}, {163, 287, 80, 791}, {2, 287, 160, 742}, {2, 1031, 160, 48},
         {1838, 287, 80, 791}, {244, 287, 1593, 791}},
        {{1280, 800},
         {163, 43, 1115, 244}, {163, 287, 80, 511}, {2, 287, 160, 462}, {2, 751, 160, 48},
         {1198, 287, 80, 511}, {244, 287, 953, 511}},
        {{600, 500},
         {163, 43, 435, 244}, {163, 287, 80, 211}, {2, 287, 160, 162}, {2, 451, 160, 48},
         {518, 287, 80, 211}, {244, 287, 273, 211}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width() << " x " << c.window.height());
        w->resize(c.window);
        QApplication::processEvents();
        EXPECT_EQ(w->windowBar()->geometry(), QRect(2, 2, c.window.width() - 4, 40));
        EXPECT_EQ(w->playbackPanel()->geometry(), QRect(2, 43, 160, 60));
        EXPECT_EQ(w->newClipPanel()->geometry(), QRect(2, 104, 160, 60));
        EXPECT_EQ(w->trashBinPanel()->geometry(), QRect(2, 165, 160, 60));
        EXPECT_EQ(w->settingsPanel()->geometry(), QRect(2, 226, 160, 60));
        EXPECT_EQ(w->timelinePanel()->geometry(), c.timeline);
        EXPECT_EQ(w->clipPanel()->geometry(), c.clip);
        EXPECT_EQ(w->sliderPanel()->geometry(), c.slider);
        EXPECT_EQ(w->gradientPanel()->geometry(), c.gradient);
        EXPECT_EQ(w->effectPanel()->geometry(), c.effect);
        EXPECT_EQ(w->touchPadPanel()->geometry(), c.stage);
        const QSize handle = w->resizeHandle()->size();
        EXPECT_EQ(w->resizeHandle()->pos(),
                  QPoint(c.window.width() - handle.width(), c.window.height() - handle.height()));
    }
    // Below the minimum the window stays at it.
    w->resize(300, 200);
    EXPECT_EQ(w->size(), QSize(600, 500));
}

TEST_F(MainWindowTest, MaximizeTogglesBetweenTheAreaAndTheShrunkRectangle)
{
    TestWindow* w = open(true);
    ASSERT_TRUE(w->isMaximizedToArea());
    w->onMaximizeClicked();
    EXPECT_FALSE(w->isMaximizedToArea());
    EXPECT_EQ(w->geometry(), QRect(192, 108, 1536, 864));
    EXPECT_FALSE(w->resizeHandle()->isHidden());
    w->move(100, 50);
    w->onMaximizeClicked();
    EXPECT_TRUE(w->isMaximizedToArea());
    EXPECT_EQ(w->geometry(), QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(w->resizeHandle()->isHidden());
    w->onMaximizeClicked();
    EXPECT_EQ(w->geometry(), QRect(100, 50, 1536, 864));
}

// Keeps every delivery it gets; posts one code back from its first one.
struct DeliveryLog : NotificationClient
{
    std::vector<std::vector<std::uint16_t>> deliveries;
    bool postBack = false;
    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        std::vector<std::uint16_t> codes;
        for (const auto& entry : notifications)
            codes.push_back(entry.first);
        deliveries.push_back(codes);
        if (postBack && deliveries.size() == 1)
            Engine::instance()->notificationManager()->post(NotificationManager::Seeked);
    }
};

TEST_F(MainWindowTest, NotificationsPostedTogetherCostOneFlush)
{
    TestWindow* w = open(true);
    NotificationManager* notifications = Engine::instance()->notificationManager();
    DeliveryLog log;
    notifications->subscribe(&log); // takes effect with the next flush
    notifications->post(NotificationManager::FxChanged);
    ASSERT_TRUE(waitFor([&log] { return !log.deliveries.empty(); }));
    log.deliveries.clear();

    notifications->post(NotificationManager::SliderChanged);
    notifications->post(NotificationManager::FxChanged);
    notifications->post(NotificationManager::EffectChanged);
    EXPECT_TRUE(w->isFlushPending());
    ASSERT_TRUE(waitFor([w] { return !w->isFlushPending(); }));
    EXPECT_EQ(log.deliveries, (std::vector<std::vector<std::uint16_t>>{{16, 21, 22}}));

    // A post made during a flush is delivered by a flush of its own.
    log.deliveries.clear();
    log.postBack = true;
    notifications->post(NotificationManager::SliderChanged);
    ASSERT_TRUE(waitFor([&log] { return log.deliveries.size() == 2; }));
    EXPECT_EQ(log.deliveries, (std::vector<std::vector<std::uint16_t>>{{16}, {15}}));
    notifications->unsubscribe(&log);
    notifications->flush();
}

TEST_F(MainWindowTest, ModifiedShowAsksBeforeNewAndClose)
{
    TestWindow* w = open(true);
    EXPECT_FALSE(modified());
    // Unmodified: no question.
    w->onSettingsNewShow();
    EXPECT_FALSE(w->confirmPopup()->isVisible());

    Engine::instance()->sacnOutput()->setPatch(smallPatch(8, 4));
    flush();
    ASSERT_TRUE(modified());
    w->onSettingsNewShow();
    ASSERT_TRUE(w->confirmPopup()->isVisible());
    EXPECT_EQ(w->confirmPopup()->kind(), ConfirmPopupContent::KindNew);
    // A second request while the question is up is dropped.
    w->onSettingsOpenShow();
    EXPECT_EQ(w->confirmPopup()->kind(), ConfirmPopupContent::KindNew);

    // "No" keeps the show.
    w->confirmPopup()->onFinished(false);
    ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
    EXPECT_NE(patch(), nullptr);
    EXPECT_TRUE(modified());

    // Closing asks too, and the window stays.
    EXPECT_FALSE(w->close());
    EXPECT_EQ(w->confirmPopup()->kind(), ConfirmPopupContent::KindClose);
    w->confirmPopup()->onFinished(false);
    ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
    EXPECT_TRUE(w->isVisible());

    // "Yes" empties it.
    w->onSettingsNewShow();
    w->confirmPopup()->onFinished(true);
    ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
    EXPECT_EQ(patch(), nullptr);
    EXPECT_FALSE(modified());
}

TEST_F(MainWindowTest, FailedOpenOrSaveIsReportedAndKeepsTheShow)
{
    QTemporaryDir dir;
    TestWindow* w = open(true);
    Engine::instance()->sacnOutput()->setPatch(smallPatch(8, 4));
    flush();
    Engine::instance()->notificationManager()->clearModified();
    w->scriptedDialog = true;

    struct Case
    {
        const char* file;
        const char* contents; // null: no file
        const char* reason;
    };
    const Case cases[] = {
        {"missing.xml", nullptr, "No such file"},
        {"garbage.xml", "this is < not xml", "not a show file"},
        {"other.xml", "<Other version=\"1.0\"/>", "not a show file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        w->scriptedPath = dir.filePath(QString::fromLatin1(c.file));
        if (c.contents) {
            QFile f(w->scriptedPath);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contents);
        }
        testing::internal::CaptureStdout();
        w->onSettingsOpenShow();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_THAT(out, HasSubstr("Could not open show"));
        EXPECT_THAT(out, HasSubstr(w->scriptedPath.toStdString()));
        EXPECT_THAT(out, HasSubstr(c.reason));
        ASSERT_NE(patch(), nullptr);
        EXPECT_EQ(patch()->width(), 8);
    }

    // A folder that does not exist cannot take the file.
    w->scriptedPath = dir.filePath(QStringLiteral("no/such/folder/show.xml"));
    Engine::instance()->sacnOutput()->setPatch(smallPatch(9, 4));
    testing::internal::CaptureStdout();
    w->onSettingsSaveShow();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("Could not save show"));
    EXPECT_THAT(out, HasSubstr(w->scriptedPath.toStdString()));
    EXPECT_TRUE(modified());
    EXPECT_EQ(patch()->width(), 9);
}

TEST_F(MainWindowTest, PendingPatchEditsAreAppliedBeforeEveryShowCommand)
{
    QTemporaryDir dir;
    TestWindow* w = open(true);
    w->scriptedDialog = true;
    // A stand-in editor holding a patch that has not been installed yet.
    int pendingWidth = 0;
    w->pendingEdits = [&pendingWidth] {
        if (pendingWidth == 0)
            return;
        Engine::instance()->sacnOutput()->setPatch(smallPatch(pendingWidth, 4));
        pendingWidth = 0;
    };

    // Save writes the edited patch, not the old one.
    pendingWidth = 16;
    w->scriptedPath = dir.filePath(QStringLiteral("edited.xml"));
    w->onSettingsSaveShow();
    w->onSettingsNewShow();
    ASSERT_EQ(patch(), nullptr);
    w->scriptedPath = dir.filePath(QStringLiteral("edited.xml"));
    w->onSettingsOpenShow();
    ASSERT_NE(patch(), nullptr);
    EXPECT_EQ(patch()->width(), 16);

    // Edits make the show modified before new, open or close ask.
    for (int kind : {ConfirmPopupContent::KindNew, ConfirmPopupContent::KindOpen, ConfirmPopupContent::KindClose}) {
        SCOPED_TRACE(kind);
        ASSERT_FALSE(modified());
        pendingWidth = 24;
        if (kind == ConfirmPopupContent::KindNew)
            w->onSettingsNewShow();
        else if (kind == ConfirmPopupContent::KindOpen)
            w->onSettingsOpenShow();
        else
            EXPECT_FALSE(w->close());
        EXPECT_TRUE(w->confirmPopup()->isVisible());
        EXPECT_EQ(w->confirmPopup()->kind(), kind);
        EXPECT_EQ(patch()->width(), 24);
        w->confirmPopup()->onFinished(false);
        ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
        Engine::instance()->notificationManager()->clearModified();
    }
}

TEST_F(MainWindowTest, PatchLargerThanTheStageIsReportedOnce)
{
    TestWindow* w = open(true);
    w->resize(600, 500);
    QApplication::processEvents();
    TouchPad* stage = w->touchPadPanel()->touchPad();
    ASSERT_LT(stage->width(), 512);
    testing::internal::CaptureStdout();
    Engine::instance()->sacnOutput()->setPatch(smallPatch(512, 16));
    // Enough frames for the notice to be due many times over.
    PaintCounter painted;
    stage->installEventFilter(&painted);
    EXPECT_TRUE(waitFor([&painted] { return painted.count >= 20; }));
    stage->removeEventFilter(&painted);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_THAT(out, HasSubstr("The patch of 512 x 16 pixels is larger than the stage's drawable"));
    const auto first = out.find("The patch of");
    EXPECT_EQ(out.find("The patch of", first + 1), std::string::npos) << out;
}

TEST_F(MainWindowTest, ClipsAndTracksDroppedOnTheSettingsPanelOpenTheTimelinePopups)
{
    TestWindow* w = open(true);
    SettingsPanel* settings = w->settingsPanel();
    const struct
    {
        std::uint16_t type;
        const char* popupClass;
    } cases[] = {{CommandMessage::ClipSelection, "ClipPopup"}, {CommandMessage::TrackSelection, "TrackPopup"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.popupClass);
        std::unique_ptr<QMimeData> data(commandToMimeData(CommandMessage::createFromIds(c.type, {0})));
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(settings, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(settings, &drop);
        PopupWindow* popup =
            c.type == CommandMessage::ClipSelection ? settings->clipPopup() : settings->trackPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_STREQ(popup->metaObject()->className(), c.popupClass);
    }
}

TEST_F(MainWindowTest, LeavingThePatchEditorInstallsItsEditsWithThePatchAspect)
{
    TestWindow* w = open(true);
    TouchPadPanel* stagePanel = w->touchPadPanel();
    PatchSetup* editor = stagePanel->patchSetup();
    ASSERT_NE(editor, nullptr);
    Engine::instance()->effectManager()->setOffscreenSize(256, 256);
    recorder.offscreenSizes.clear(); // the settings' size, sent at start

    w->onSettingsTouchPadModeChanged(TouchPadPanel::ModePatchEditor);
    EXPECT_TRUE(stagePanel->touchPad()->isHidden());
    EXPECT_FALSE(editor->isHidden());
    // Without changes nothing is installed and no size is sent.
    w->onSettingsTouchPadModeChanged(TouchPadPanel::ModeStage);
    EXPECT_EQ(patch(), nullptr);
    EXPECT_TRUE(recorder.offscreenSizes.empty());
    EXPECT_FALSE(stagePanel->touchPad()->isHidden());
    EXPECT_TRUE(editor->isHidden());

    // An edited 32 x 16 rig: installed on the way out, the picture keeps its
    // width and takes the rig's aspect.
    w->onSettingsTouchPadModeChanged(TouchPadPanel::ModePatchEditor);
    std::unique_ptr<Patch> rig(smallPatch(32, 16));
    editor->loadPatch(rig.get());
    editor->grid()->setModified();
    emit editor->closePatch();
    EXPECT_EQ(stagePanel->mode(), TouchPadPanel::ModeStage);
    ASSERT_NE(patch(), nullptr);
    EXPECT_EQ(patch()->width(), 32);
    EXPECT_EQ(patch()->height(), 16);
    EXPECT_EQ(recorder.offscreenSizes, std::vector<QSize>{QSize(256, 128)});
    EXPECT_FALSE(editor->isModified());
    stagePanel->setMode(TouchPadPanel::ModeStage);
    EXPECT_EQ(recorder.offscreenSizes.size(), 1u);

    // Edits still in the open editor count before a new show asks.
    flush();
    Engine::instance()->notificationManager()->clearModified();
    w->onSettingsTouchPadModeChanged(TouchPadPanel::ModePatchEditor);
    std::unique_ptr<Patch> wider(smallPatch(40, 10));
    editor->loadPatch(wider.get());
    editor->grid()->setModified();
    w->onSettingsNewShow();
    EXPECT_TRUE(w->confirmPopup()->isVisible());
    ASSERT_NE(patch(), nullptr);
    EXPECT_EQ(patch()->width(), 40);
    w->confirmPopup()->onFinished(false);
    ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
}

TEST_F(MainWindowTest, OffscreenSizeFollowsThePatchAspect)
{
    TestWindow* w = open(true);
    const struct
    {
        int offscreenWidth, patchWidth, patchHeight;
        QSize sent;
    } cases[] = {
        {256, 32, 16, {256, 128}},
        {256, 0, 16, {256, 256}}, // no width: square
        {256, 3, 1, {256, 85}},   // 85.33 rounds down
        {200, 3, 2, {200, 133}},  // 133.33
        {100, 8, 5, {100, 63}},   // 62.5 rounds up
        {1, 4, 1, {1, 1}},        // 0.25 is still at least 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offscreenWidth << " for " << c.patchWidth << " x " << c.patchHeight);
        Engine::instance()->effectManager()->setOffscreenSize(c.offscreenWidth, 64);
        recorder.offscreenSizes.clear();
        w->touchPadPanel()->setOffscreenAspect(c.patchWidth, c.patchHeight);
        EXPECT_EQ(recorder.offscreenSizes, std::vector<QSize>{c.sent});
    }
}

// The grey outline of the stage picture, counted in a frame drawn into the
// stage's back buffer.
int outlinePixels(TouchPad* stage)
{
    struct Access : QGLWidget
    {
        static void noSwap(QGLWidget& w) { (w.*(&Access::setAutoBufferSwap))(false); }
    };
    Access::noSwap(*stage);
    stage->updateGL();
    stage->makeCurrent();
    std::vector<unsigned char> rgb(std::size_t(stage->width()) * std::size_t(stage->height()) * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, stage->width(), stage->height(), GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const unsigned char outlineGrey = 128;
    int count = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        count += rgb[i] == outlineGrey && rgb[i + 1] == outlineGrey && rgb[i + 2] == outlineGrey ? 1 : 0;
    return count;
}

TEST_F(MainWindowTest, StageFollowsItsNotificationsAndTheIntrosOpacity)
{
    TestWindow* w = open(true);
    TouchPadPanel* panel = w->touchPadPanel();
    TouchPad* stage = panel->touchPad();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    sACNOutput* output = Engine::instance()->sacnOutput();
    EffectManager* effects = Engine::instance()->effectManager();
    const auto renderSize = [stage] {
        int width = 0, height = 0;
        float x = 0, y = 0;
        stage->renderGeometry(width, height, x, y);
        return QSize(width, height);
    };
    ASSERT_NE(renderSize(), QSize(320, 160));

    // Each row changes the engine (or the panel) directly, then hands the
    // panel the codes of one flush itself.
    struct Row
    {
        const char* name;
        std::function<void()> change;
        std::vector<std::uint16_t> codes;
        std::function<bool()> holds;
    };
    const Row rows[] = {
        {"recording armed: drops refused", nullptr, {NotificationManager::RecordingArmed},
         [stage] { return stage->mode() == 1; }},
        {"recording stopped", nullptr, {NotificationManager::RecordingStopped}, [stage] { return stage->mode() == 0; }},
        {"recording started", nullptr, {NotificationManager::RecordingStarted}, [stage] { return stage->mode() == 1; }},
        {"armed and stopped in one flush: stopped wins", nullptr,
         {NotificationManager::RecordingArmed, NotificationManager::RecordingStopped},
         [stage] { return stage->mode() == 0; }},
        {"opacity 0 hides the picture's outline", [panel] { panel->setOpacity(0.0f); }, {},
         [stage] { return outlinePixels(stage) == 0; }},
        {"any opacity above 0 shows it", [panel] { panel->setOpacity(0.25f); }, {},
         [stage] { return outlinePixels(stage) > 100; }},
        {"a new patch: the read-back and the editor follow it", [output] { output->setPatch(smallPatch(12, 6)); },
         {NotificationManager::PatchChanged},
         [stage, panel] {
             return stage->outputScene().width() == 12 && stage->outputScene().height() == 6 &&
                    stage->readBackSize() == 12u * 6u * 3u && panel->patchSetup()->grid()->gridSize() == QSize(12, 6);
         }},
        {"video output on", [output] { output->setVideoOutputEnabled(true); },
         {NotificationManager::VideoOutputChanged}, [stage] { return stage->videoOutput()->isVisible(); }},
        {"video output off", [output] { output->setVideoOutputEnabled(false); },
         {NotificationManager::VideoOutputChanged}, [stage] { return !stage->videoOutput()->isVisible(); }},
        {"a new off-screen size", [effects] { effects->setOffscreenSize(320, 160); },
         {NotificationManager::OffscreenSizeChanged}, [renderSize] { return renderSize() == QSize(320, 160); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.change)
            row.change();
        NotificationManager::NotificationMap map;
        for (std::uint16_t code : row.codes)
            map[code] = nullptr;
        if (!row.codes.empty())
            panel->notify(map);
        EXPECT_TRUE(row.holds());
    }
}

TEST_F(MainWindowTest, EffectColumnPicksAndDropsTheStageEffect)
{
    TestWindow* w = open(true);
    w->onEffectPanelItemSelected(2);
    w->onEffectPanelItemDeselected(2);
    w->onEffectPanelItemDeselected(7); // whatever the panel reports
    EXPECT_EQ(recorder.effects, (std::vector<uint32_t>{2u, 0xFFFFFFFFu, 0xFFFFFFFFu}));
}

TEST_F(MainWindowTest, WindowMovesByDragOnlyWhenNormalAndAfterTheIntro)
{
    const auto drag = [](QWidget* window, QPoint by) {
        const QPoint start = window->mapToGlobal(QPoint(300, 300));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 300), QPointF(start), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(QPoint(300, 300) + by), QPointF(start + by), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
    };
    TestWindow* w = open(true);
    drag(w, QPoint(40, 30)); // maximized: stays
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    w->onMaximizeClicked();
    drag(w, QPoint(40, 30));
    EXPECT_EQ(w->pos(), QPoint(232, 138));
    TearDown();

    w = open(false); // during the intro: stays
    w->show();
    w->animationTimer()->stop();
    const QPoint before = w->pos();
    drag(w, QPoint(40, 30));
    EXPECT_EQ(w->pos(), before);
}

TEST_F(MainWindowTest, ConfirmedCloseEndsTheWindow)
{
    TestWindow* w = open(true);
    Engine::instance()->sacnOutput()->setPatch(smallPatch(8, 4));
    flush();
    EXPECT_FALSE(w->close());
    ASSERT_TRUE(w->confirmPopup()->isVisible());
    w->confirmPopup()->onFinished(true);
    ASSERT_TRUE(waitFor([w] { return !w->isVisible(); }));
    EXPECT_EQ(w->confirmPopup()->kind(), ConfirmPopupContent::KindNone);
    // The show itself is not touched by closing.
    EXPECT_NE(patch(), nullptr);
}

TEST_F(MainWindowTest, WindowPaintsTheIntroFloorAndItsFrame)
{
    const auto grey = [](const QImage& image, int x, int y) { return qRed(image.pixel(x, y)); };
    TestWindow* w = open(false);
    // During the intro: black above the middle, the floor brightening to grey
    // 80 at the bottom (right of the 256 px dirt picture), the frame in 80.
    QImage intro = w->grab().toImage();
    ASSERT_EQ(intro.size(), QSize(400, 400));
    EXPECT_EQ(grey(intro, 0, 100), 80);
    EXPECT_EQ(grey(intro, 390, 100), 0);
    EXPECT_EQ(grey(intro, 390, 150), 0);
    EXPECT_NEAR(grey(intro, 390, 397), 79, 1);
    EXPECT_LT(grey(intro, 390, 300), grey(intro, 390, 397));
    TearDown();

    // After it: black with the frame.
    w = open(true);
    QImage window = w->grab().toImage();
    EXPECT_EQ(window.pixel(0, 600), qRgb(80, 80, 80));
    EXPECT_EQ(window.pixel(1, 600), qRgb(0, 0, 0));
}

// Last in the file: the real show-file dialog leaves Qt's file-system
// machinery behind, which a window created after it in the same process
// trips over.

// Types a name into the show-file dialog and accepts it; a question about
// overwriting is answered `overwrite` and its text kept, and a dialog still
// open after the answer is closed. Everything is polled from inside the
// dialog's own event loops, and the polling ends when the dialog finishes, so
// it can never act on a later dialog however the events are ordered.
// With `completing`, the name is accepted only once the dialog's name
// completion shows its list, as it does for an operator typing the name.
void answerDialog(MainWindow* w, const QString& name, bool overwrite, QString* question, bool completing = false)
{
    QFileDialog* dialog = w->fileDialog();
    auto* poll = new QTimer(w);
    auto typed = std::make_shared<bool>(false);
    auto polls = std::make_shared<int>(0);
    QObject::connect(dialog, &QDialog::finished, poll, [poll] {
        poll->stop();
        poll->deleteLater();
    });
    QObject::connect(poll, &QTimer::timeout, [=] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (question)
                *question = box->text();
            box->done(overwrite ? QMessageBox::Yes : QMessageBox::No);
            return;
        }
        if (!dialog->isVisible())
            return;
        if (*typed) {
            dialog->reject();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(edit, nullptr);
        if (completing) {
            // The folder is read in the background: the list shows once it is.
            if (edit->text() != name)
                edit->setText(name);
            QCompleter* completer = edit->completer();
            ASSERT_NE(completer, nullptr);
            if (!completer->popup()->isVisible()) {
                ASSERT_LT(++*polls, CompletionPolls) << "the name completion never showed its list";
                completer->complete();
                return;
            }
        }
        *typed = true;
        edit->setText(name);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    poll->start(10);
}

TEST_F(MainWindowTest, SavedShowOpensAgainAndOverwritingAsks)
{
    QTemporaryDir dir;
    TestWindow* w = open(true);
    w->fileDialog()->setDirectory(dir.path());
    Engine::instance()->sacnOutput()->setPatch(smallPatch(12, 6));
    flush();

    // A name without a suffix is saved as .xml; saving never asks.
    answerDialog(w, QStringLiteral("show"), true, nullptr);
    w->onSettingsSaveShow();
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("show.xml"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("show"))));
    EXPECT_FALSE(modified());

    // The same name again: the dialog asks about show.xml, and "no" leaves
    // the file as it was.
    const QByteArray saved = [&] {
        QFile f(dir.filePath(QStringLiteral("show.xml")));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    Engine::instance()->sacnOutput()->setPatch(smallPatch(20, 10));
    flush();
    QString question;
    answerDialog(w, QStringLiteral("show"), false, &question);
    w->onSettingsSaveShow();
    EXPECT_THAT(question.toStdString(), HasSubstr("show.xml"));
    {
        QFile f(dir.filePath(QStringLiteral("show.xml")));
        f.open(QIODevice::ReadOnly);
        EXPECT_EQ(f.readAll(), saved);
    }

    // Opening it brings the saved patch back (after the question about the
    // modified show). The name completion's list, still shown when the name
    // was accepted, goes with the dialog: left open, it would take the
    // operator's next tap on the stage.
    w->onSettingsOpenShow();
    ASSERT_TRUE(w->confirmPopup()->isVisible());
    answerDialog(w, dir.filePath(QStringLiteral("show.xml")), true, nullptr, true);
    w->confirmPopup()->onFinished(true);
    ASSERT_TRUE(waitFor([w] { return w->confirmPopup()->kind() == ConfirmPopupContent::KindNone; }));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(w->fileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->completer()->popup()->isVisible());
    ASSERT_NE(patch(), nullptr);
    EXPECT_EQ(patch()->width(), 12);
    EXPECT_EQ(patch()->height(), 6);
    EXPECT_FALSE(modified());
}

// Runs the application's own loop as the program's main does, with `act`
// called from inside it; a loop still running after ten seconds is ended
// by a watchdog with status 2.
int runProgramLoop(const std::function<void()>& act)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    watchdog.start(10000);
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, act);
    start.start(0);
    return QApplication::exec();
}

// Qt ends the program with a quit event it posts once the last window has
// closed; what happens before that event is handled can lose it or keep it
// from being posted. The accepted close ends the loop in every case.
TEST_F(MainWindowTest, AnAcceptedCloseEndsTheProgramsEventLoopWhateverFollows)
{
    struct Row
    {
        const char* what;
        std::function<void(QWidget& other)> beforeClose;
    };
    const Row rows[] = {
        {"a list shown again before the quit is handled, as the file dialog's name completion was after a long "
         "save",
         [](QWidget& other) {
             other.setWindowFlags(Qt::Popup);
             QMetaObject::invokeMethod(&other, [&other] { other.show(); }, Qt::QueuedConnection);
         }},
        {"a nested event loop started before the quit is handled",
         [](QWidget& other) {
             QMetaObject::invokeMethod(
                 &other,
                 [] {
                     QEventLoop nested;
                     QTimer::singleShot(50, &nested, &QEventLoop::quit);
                     nested.exec();
                 },
                 Qt::QueuedConnection);
         }},
        {"another window without a parent still shown", [](QWidget& other) { other.show(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TestWindow* w = open(true);
        w->show();
        QWidget other;
        other.resize(40, 40);
        const int status = runProgramLoop([&] {
            row.beforeClose(other);
            w->close();
        });
        EXPECT_EQ(0, status) << "the loop ran on after the close";
        EXPECT_FALSE(w->isVisible());
        window.reset();
    }
}

// A close that the modified show's question holds back ends nothing; the
// close that the question lets through ends the loop.
TEST_F(MainWindowTest, ACloseAnsweredNoKeepsTheLoopRunningAndYesEndsIt)
{
    TestWindow* w = open(true);
    Engine::instance()->sacnOutput()->setPatch(smallPatch(8, 4));
    flush();
    w->show();
    bool ranOnAfterNo = false;
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [&] {
        ranOnAfterNo = w->isVisible();
        EXPECT_FALSE(w->close());
        w->confirmPopup()->onFinished(true);
    });
    const int status = runProgramLoop([&] {
        EXPECT_FALSE(w->close());
        ASSERT_TRUE(w->confirmPopup()->isVisible());
        w->confirmPopup()->onFinished(false);
        later.start(300);
    });
    EXPECT_EQ(0, status);
    EXPECT_TRUE(ranOnAfterNo) << "the close answered No ended the loop";
    EXPECT_FALSE(w->isVisible());
}

// The dialog's folder model runs the name completion again whenever it has
// read a folder, which after a long save is often once the dialog has
// closed: the list came back over the stage and took the next tap.
TEST_F(MainWindowTest, TheNameCompletionsListDoesNotComeBackAfterTheDialogHasClosed)
{
    QTemporaryDir dir;
    TestWindow* w = open(true);
    w->fileDialog()->setDirectory(dir.path());
    answerDialog(w, QStringLiteral("show"), true, nullptr);
    w->onSettingsSaveShow();
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("show.xml"))));

    // Opened with the name typed while the list shows, as an operator does.
    answerDialog(w, dir.filePath(QStringLiteral("show.xml")), true, nullptr, true);
    w->onSettingsOpenShow();
    ASSERT_FALSE(w->fileDialog()->isVisible());

    QCompleter* completer = w->fileDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->completer();
    completer->complete();
    ASSERT_TRUE(completer->completionCount() > 0) << "the completion found nothing to show";
    QElapsedTimer bound;
    bound.start();
    while (completer->popup()->isVisible() && bound.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(completer->popup()->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // With the dialog open again the list works as before.
    auto* poll = new QTimer(w);
    bool shownInDialog = false;
    QObject::connect(poll, &QTimer::timeout, [&, poll] {
        if (!w->fileDialog()->isVisible())
            return;
        if (completer->popup()->isVisible()) {
            shownInDialog = true;
            poll->stop();
            w->fileDialog()->reject();
            return;
        }
        completer->complete();
    });
    poll->start(10);
    w->onSettingsOpenShow();
    delete poll;
    EXPECT_TRUE(shownInDialog);
}

} // namespace
