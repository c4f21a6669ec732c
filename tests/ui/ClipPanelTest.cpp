// The clip panel against an engine of its own: recording a take through it
// (arm, record, touches on the stage, stop), the slide between its pages,
// the record options, the clip list and the clips dragged out of it.
#include "TimelineTestSupport.h"

#include "ClipPanel.h"
#include "ClipRecordOptions.h"
#include "ClipScrollPanel.h"
#include "ColorChip.h"
#include "Configuration.h"
#include "GlimButton.h"
#include "PieProgressBar.h"
#include "PluginManager.h"

#include <QDir>
#include <QFile>

#include <QTimer>

#include <cmath>
#include <functional>

using namespace uitest;

namespace {

// Writes down a description of each non-null command before the real panel handles it, so a test
// can check both what a click sent and what the engine made of it.
class RecordingClipPanel : public ClipPanel
{
public:
    void sendCommand(CommandMessage* message) override
    {
        if (!message)
            return;
        // Described before the hand-over: the base call gets the raw pointer, and nothing here
        // reads the message after that.
        sent.push_back(describe(*message));
        ClipPanel::sendCommand(message);
    }
    // Swapping leaves the record empty, so an expectation covers just the commands sent since the
    // previous take().
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(sent);
        return out;
    }
    std::vector<std::string> sent;
};

// Replaces the drag loop by a record of the payload and the picture's size. The result of the drag
// is whatever the test has put in action.
class CapturingClipList : public ClipScrollPanel
{
public:
    Qt::DropAction runDrag(QMimeData* data, const QPixmap* pixmap) override
    {
        // The override takes ownership of the data, as the drag would, and frees it on return;
        // only its description is kept.
        std::unique_ptr<QMimeData> own(data);
        drags.push_back(describeMime(data));
        pixmapSize = pixmap ? pixmap->size() : QSize();
        return action;
    }
    std::vector<std::string> drags;
    QSize pixmapSize;
    Qt::DropAction action = Qt::MoveAction;
};

class ClipPanelTest : public EngineTest
{
protected:
    // The panel is unsubscribed and destroyed before the base class takes the engine down, so no
    // notification can reach a dead panel. The checks let it run before makePanel() and more than
    // once, which the overdub test does by calling it directly.
    void TearDown() override
    {
        if (panel && engine)
            engine->notificationManager()->unsubscribe(panel.get());
        panel.reset();
        EngineTest::TearDown();
    }

    // Builds the panel on the fixture's engine, with pictures drawn for the test and a clock that
    // moves only when a test steps it. The width of 80 is also the distance of the slide: its
    // offsets run from -80 to 0.
    void makePanel()
    {
        panel.reset(new RecordingClipPanel);
        sClipPanelImages images;
        images.clipIcon.path = image("IconClip.png", QSize(64, 64), QColor(20, 20, 20));
        images.recordIcons.path1 = image("IconRecord.png", QSize(60, 60), QColor(200, 0, 0));
        images.recordIcons.path2 = image("IconRecordGlow.png", QSize(60, 60), QColor(255, 80, 80));
        images.recordIcons.path3 = image("IconCancel.png", QSize(60, 40), QColor(90, 90, 90));
        panel->setImages(images);
        panel->setStopwatchClock(slideClock.clock());
        panel->resize(80, 500);
        panel->show();
        engine->notificationManager()->subscribe(panel.get());
        // A subscription takes effect with the next flush; without this one the panel could miss
        // the first notification of a test.
        flush();
    }

    // Runs the slide to its end on the stepped clock.
    void finishSlide()
    {
        // Steps a whole slide's time from wherever the slide stands, so one that is already under
        // way ends too. The update is then called directly instead of waiting for the timer.
        slideClock.step(ClipPanel::SlideMs);
        panel->onUpdateWidgetActivation();
        EXPECT_FALSE(panel->slideTimer()->isActive());
    }

    // Press and release fall on the same point, so the pair cannot be taken for a drag. The flush
    // delivers what the click's command posted, and the caller can check the result at once.
    void click(QWidget* w)
    {
        const QPoint centre(w->width() / 2, w->height() / 2);
        widgettest::sendMouse(*w, QEvent::MouseButtonPress, centre);
        widgettest::sendMouse(*w, QEvent::MouseButtonRelease, centre);
        flush();
    }

    // The touches share id 0 and so form the stroke of one finger. They go to the engine directly
    // and not through the panel, so they never show up in panel->take().
    void stageTouch(std::uint8_t state, float x, float y)
    {
        GlimUtils::sTouch t;
        t.id = 0;
        t.state = state;
        t.x = x;
        t.y = y;
        process(CommandMessage::createTouch(t));
    }

    // One effect on the stage, from a plug-in folder laid out here.
    void loadEffect()
    {
        // A failed ASSERT leaves only this helper; the calling test runs on without an effect.
        ASSERT_TRUE(pluginRoot.isValid());
        QDir root(pluginRoot.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("Effect")));
        ASSERT_TRUE(QFile::copy(QString::fromLocal8Bit(UI_TEST_EFFECT_LIBRARY),
                                root.absoluteFilePath(QStringLiteral("Effect/Effect.so"))));
        engine->loadPlugins(root);
        ASSERT_EQ(engine->effectManager()->pluginManager().plugins().size(), 1u);
        process(CommandMessage::createSetEffectIndex(0));
    }

    // Adds one for every touch event whatever its state, so a press, a move and a release count as
    // 3.
    std::size_t touchEvents(const Clip* clip)
    {
        std::size_t n = 0;
        for (const ClipEvent* e : clip->events())
            n += e->kind() == ClipEvent::Touch;
        return n;
    }

    // Kept in the fixture so that the folder with the loaded library is still there while
    // TearDown() runs.
    QTemporaryDir pluginRoot;
    widgettest::SteppedClock slideClock;
    // Separate from the slide's clock: running a slide to its end adds nothing to the length of a
    // take.
    widgettest::SteppedClock takeClock;
    std::unique_ptr<RecordingClipPanel> panel;
};

} // namespace

TEST_F(ClipPanelTest, ARecordedTakeBecomesAClipWithItsTouchesAndSurvivesSaveAndOpen)
{
    clips().recorder().setClock(takeClock.clock());
    loadEffect();
    makePanel();
    ClipRecordOptions* options = panel->recordOptions();
    EXPECT_TRUE(panel->clipList()->isVisible());
    EXPECT_TRUE(options->isHidden());

    // Armed (by the new-clip panel or the stage): the options slide in.
    process(CommandMessage::createArmRecording(-1, 0xff2050a0u));
    EXPECT_TRUE(panel->slideTimer()->isActive());
    finishSlide();
    EXPECT_EQ(options->pos(), QPoint(0, 0));
    EXPECT_TRUE(options->isVisible());
    EXPECT_TRUE(panel->clipList()->isHidden());
    // The -1 given when arming names no clip, which makes this a new take; a clip's id there leads
    // to an overdub.
    EXPECT_EQ(options->mode(), ClipRecordOptions::ModeNewTake);
    EXPECT_TRUE(options->progressPie()->isHidden());
    EXPECT_EQ(options->colorChip()->color(), engine->configuration()->timelineClipColor());

    click(options->recordButton());
    EXPECT_EQ(panel->take(), std::vector<std::string>{"StartRecording"});
    EXPECT_TRUE(options->isRecording());
    EXPECT_TRUE(options->recordButton()->isPulsing());

    stageTouch(GlimUtils::sTouch::Pressed, 0.0f, 0.5f);
    takeClock.step(400);
    stageTouch(GlimUtils::sTouch::Moved, 0.5f, -0.5f);
    takeClock.step(400);
    stageTouch(GlimUtils::sTouch::Released, 0.5f, -0.5f);
    // The take runs until it is stopped, not until its last touch: 400 + 400 + 200 gives the 1000
    // expected below.
    takeClock.step(200);

    click(options->recordButton());
    EXPECT_EQ(panel->take(), std::vector<std::string>{"StopRecording keep 1 limit 1"});
    EXPECT_FALSE(options->isRecording());
    finishSlide();
    EXPECT_TRUE(panel->clipList()->isVisible());
    EXPECT_EQ(panel->clipList()->pos(), QPoint(0, 0));

    ASSERT_EQ(panel->clipList()->items().size(), 1u);
    // The value of a list item is the id of its clip.
    const std::uint32_t id = std::uint32_t(panel->clipList()->items()[0].value);
    const Clip* clip = clips().clipById(id);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(touchEvents(clip), 3u);
    EXPECT_EQ(clip->duration(), 1000u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("take.xml"));
    ASSERT_TRUE(engine->saveShow(path));
    ASSERT_TRUE(engine->openShow(path));
    flush();
    ASSERT_EQ(panel->clipList()->items().size(), 1u);
    // Looked up afresh through the rebuilt list: neither the old id nor the old clip pointer is
    // relied on once the show has been opened again.
    const Clip* reopened = clips().clipById(std::uint32_t(panel->clipList()->items()[0].value));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(touchEvents(reopened), 3u);
    EXPECT_EQ(reopened->duration(), 1000u);
}

TEST_F(ClipPanelTest, AChosenColourGoesToTheSettingsAndTheTakeAndCancelDiscardsTheTake)
{
    makePanel();
    process(CommandMessage::createArmRecording(-1, 0xff2050a0u));
    finishSlide();
    ClipRecordOptions* options = panel->recordOptions();
    // Calls the slot directly, in place of picking a colour by hand.
    options->onColorSelected(0xff112233u);
    flush();
    EXPECT_EQ(engine->configuration()->timelineClipColor(), 0xff112233u);
    EXPECT_EQ(options->colorChip()->color(), 0xff112233u);
    // The take exists from the moment of arming, before any recording starts, which is why a
    // colour chosen now can still reach it.
    ASSERT_NE(clips().recording(), nullptr);
    EXPECT_EQ(clips().recording()->color(), 0xff112233u);

    click(options->cancelButton());
    EXPECT_EQ(panel->take(), std::vector<std::string>{"StopRecording keep 0 limit 1"});
    EXPECT_EQ(clips().recording(), nullptr);
    EXPECT_TRUE(panel->clipList()->items().empty());
    finishSlide();
    EXPECT_TRUE(panel->clipList()->isVisible());
}

TEST_F(ClipPanelTest, ASlideThatReversesHalfWayTakesAsLongBack)
{
    makePanel();
    process(CommandMessage::createArmRecording(-1, 0xff2050a0u));
    slideClock.step(200);
    panel->onUpdateWidgetActivation();
    EXPECT_EQ(panel->slideProgress(), 200u);
    // From -80 towards 0: -80 + 80 x sin(200 / 500 x 90 degrees) = -32.98
    EXPECT_EQ(panel->slideOffset(), -33);
    process(CommandMessage::createStopRecording(false, true));
    // Turning round swaps time spent and time left: 500 - 200 = 300 counts as done, so the way
    // back needs the same 200 ms as the way out.
    EXPECT_EQ(panel->slideProgress(), 300u);
    // Back from there towards -80, with the time already spent counted:
    // -33 - 47 x sin(300 / 500 x 90 degrees) = -71.02
    EXPECT_EQ(panel->slideOffset(), -71);
    // Steps the full 500 ms although 200 would do; the offset must stop at -80 and not run past
    // it.
    finishSlide();
    EXPECT_EQ(panel->slideOffset(), -80);
    EXPECT_EQ(panel->clipList()->pos(), QPoint(0, 0));
}

TEST_F(ClipPanelTest, OverdubShowsTheProgressOfTheStageClipAndAClipOfNoLengthCountsAsDone)
{
    struct
    {
        const char* name;
        std::uint32_t duration;
        float expected;
    } const cases[] = {
        {"clip just started", 4000, 0.0f},
        {"clip of no length", 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets a fresh engine and panel, so no clip or armed take is left over from the
        // row before.
        TearDown();
        SetUp();
        const std::uint32_t id = addClip(c.duration);
        makePanel();
        process(CommandMessage::createArmRecording(std::int32_t(id), 0xff2050a0u));
        ClipRecordOptions* options = panel->recordOptions();
        ASSERT_EQ(options->mode(), ClipRecordOptions::ModeOverdub);
        EXPECT_FALSE(options->progressPie()->isHidden());
        EXPECT_TRUE(panel->progressTimer()->isActive());
        // A value that neither row expects, so the checks fail if the update leaves the pie
        // untouched.
        options->progressPie()->setValue(0.5f);
        panel->onEditProgressUpdate();
        // With a length of 0, dividing position by length would be 0 / 0 and give NaN; the panel
        // has to show 1 instead.
        EXPECT_TRUE(std::isfinite(options->progressPie()->value()));
        EXPECT_FLOAT_EQ(options->progressPie()->value(), c.expected);
        process(CommandMessage::createStopRecording(false, true));
        EXPECT_FALSE(panel->progressTimer()->isActive());
    }
}

TEST_F(ClipPanelTest, APressThatScrollsTheOptionsIsNoClick)
{
    makePanel();
    process(CommandMessage::createArmRecording(-1, 0xff2050a0u));
    finishSlide();
    ClipRecordOptions* options = panel->recordOptions();
    widgettest::sendMouse(*options, QEvent::MouseButtonPress, {40, 490});
    // A pull of 50 pixels upwards locks the scrolling axis. While it is locked, even clicked
    // signals emitted by hand must not lead to a command.
    widgettest::sendMouse(*options, QEvent::MouseMove, {40, 440});
    ASSERT_TRUE(options->isAxisLocked());
    emit options->recordButton()->clicked();
    emit options->cancelButton()->clicked();
    EXPECT_TRUE(panel->take().empty());
    widgettest::sendMouse(*options, QEvent::MouseButtonRelease, {40, 440});
}

TEST_F(ClipPanelTest, ADraggedClipCarriesTheSelectionAfterItAndEndsSelected)
{
    addClip(1000, 0xffd04020u);
    addClip(1000);
    addClip(1000);
    CapturingClipList list;
    list.setIconPath(image("IconClip.png", QSize(64, 64), QColor(20, 20, 20)));
    list.resize(80, 400);
    list.show();
    list.rebuildItems();
    ASSERT_EQ(list.items().size(), 3u);

    // The picture: the clip's colour in the bar under the gloss.
    const QImage picture = list.items()[0].picture->toImage();
    EXPECT_EQ(picture.size(), QSize(64, 64));
    const QColor bar(picture.pixel(30, 45));
    // The gloss changes the shade, so only the dominance of red is checked: the clip's colour has
    // red 208 against green 64.
    EXPECT_TRUE(bar.red() > 100 && bar.red() > 2 * bar.green()) << bar.name().toStdString();
    EXPECT_EQ(QColor(picture.pixel(2, 2)), QColor(20, 20, 20));

    list.setItemSelected(1, true);
    // Item 1 is selected before item 0; the payloads below depend on this order.
    list.setItemSelected(0, true);
    // Pulled sideways out of the list by a finger.
    widgettest::sendMouse(list, QEvent::MouseButtonPress, {40, 200});
    widgettest::sendMouse(list, QEvent::MouseMove, {140, 200});
    widgettest::sendMouse(list, QEvent::MouseButtonRelease, {140, 200});
    // The dragged item was not selected, so it comes first and the selection follows in the order
    // it was made.
    EXPECT_EQ(list.drags, std::vector<std::string>{"ClipSelection [2 1 0]"});
    EXPECT_EQ(list.pixmapSize, QSize(64, 64));
    // The drag reported a move, so the dragged item has joined the selection, behind 1 and 0.
    EXPECT_TRUE(list.items()[2].selected);

    // An item already selected is carried once, in selection order.
    list.onItemDragged(0, list.items()[0].picture);
    EXPECT_EQ(list.drags.back(), "ClipSelection [1 0 2]");
    // A drag that ends elsewhere than in a move leaves the selection alone.
    list.deselectAll();
    list.action = Qt::IgnoreAction;
    // A missing picture does not prevent the drag.
    list.onItemDragged(1, nullptr);
    EXPECT_EQ(list.drags.back(), "ClipSelection [1]");
    EXPECT_FALSE(list.items()[1].selected);
    list.onItemDragged(7, nullptr);
    // Index 7 lies past the three items and starts no drag, so the count stays at the three made
    // before.
    EXPECT_EQ(list.drags.size(), 3u);
}
