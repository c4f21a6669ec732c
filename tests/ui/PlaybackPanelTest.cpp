// Play, pause and rewind against the real engine: each button sends its one
// command, and which of play and pause shows follows the engine's play state.
#include "GlimButton.h"
#include "PanelTestSupport.h"
#include "PlaybackPanel.h"
#include "widgets/PointerEvents.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using paneltest::EngineTest;
using Records = std::vector<std::string>;

namespace {

class Playback : public EngineTest
{
protected:
    // The base set-up may leave no engine, in which case no panel is built. The panel gets the
    // recorder as its processor, so its commands are noted before the engine sees them. The flush
    // at the end delivers what is pending, so each test starts from a settled panel.
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!engine)
            return;
        ASSERT_TRUE(dir.isValid());
        // Each picture is one flat colour, so a rendered pixel tells which button was drawn.
        images.path1 = widgettest::writeImage(dir, "play.png", {24, 24}, QColor(255, 0, 0));
        images.path2 = widgettest::writeImage(dir, "pause.png", {24, 24}, QColor(0, 255, 0));
        images.path3 = widgettest::writeImage(dir, "rewind.png", {24, 24}, QColor(0, 0, 255));
        panel = std::make_unique<PlaybackPanel>(images, nullptr);
        panel->setCommandProcessor(recorder.get());
        panel->resize(120, 60);
        panel->show();
        engine->notificationManager()->subscribe(panel.get());
        flush();
    }
    void TearDown() override
    {
        if (engine) {
            // The notification manager was given a plain pointer, so the panel is unsubscribed
            // before it is destroyed, and destroyed before the base class takes the engine down.
            engine->notificationManager()->unsubscribe(panel.get());
            flush();
        }
        panel.reset();
        EngineTest::TearDown();
    }
    static void click(GlimButton* button)
    {
        pointer::press(button, {5, 5});
        pointer::release(button, {5, 5});
    }
    QTemporaryDir dir;
    sImagePathTriple images;
    std::unique_ptr<PlaybackPanel> panel;
};

} // namespace

// A click only sends the command; the buttons swap when the engine's notification arrives at the
// flush. The checks between click and flush would fail if the panel switched by itself.
TEST_F(Playback, PlaySwitchesToPauseOnlyWhenTheEngineSaysSo)
{
    EXPECT_TRUE(panel->playButton()->isVisible());
    EXPECT_FALSE(panel->pauseButton()->isVisible());
    // The 120 by 60 panel is split into two squares of 60. Play and pause share the left one, so
    // the swap leaves rewind where it is.
    EXPECT_EQ(panel->playButton()->geometry(), QRect(0, 0, 60, 60));
    EXPECT_EQ(panel->rewindButton()->geometry(), QRect(60, 0, 60, 60));

    click(panel->playButton());
    EXPECT_EQ(recorder->take(), Records{"Play"});
    EXPECT_EQ(panel->playState(), PlaybackPanel::Paused); // not before the notification
    EXPECT_TRUE(panel->playButton()->isVisible());

    flush();
    EXPECT_EQ(panel->playState(), PlaybackPanel::Playing);
    EXPECT_FALSE(panel->playButton()->isVisible());
    EXPECT_TRUE(panel->pauseButton()->isVisible());
    EXPECT_EQ(panel->pauseButton()->geometry(), QRect(0, 0, 60, 60));
    EXPECT_EQ(panel->rewindButton()->geometry(), QRect(60, 0, 60, 60));

    click(panel->pauseButton());
    EXPECT_EQ(recorder->take(), Records{"Pause"});
    flush();
    EXPECT_EQ(panel->playState(), PlaybackPanel::Paused);
    EXPECT_TRUE(panel->playButton()->isVisible());
    EXPECT_FALSE(panel->pauseButton()->isVisible());
    // Each take() empties the record, so this covers what came after the pause click: following
    // the new state must not send a command of its own.
    EXPECT_TRUE(recorder->take().empty());
}

// These commands bypass the recorder, so anything it holds at the end was sent by the panel. It
// must stay empty, or the panel would be answering the engine's state with a command.
TEST_F(Playback, FollowsPlaybackStartedElsewhereWithoutSendingAnything)
{
    fromEngine(CommandMessage::createPlay());
    EXPECT_TRUE(panel->pauseButton()->isVisible());
    // The same state again changes nothing.
    engine->notificationManager()->post(NotificationManager::PlayStateChanged);
    // The repeated notification is only queued by the post, and reaches the panel here.
    flush();
    EXPECT_TRUE(panel->pauseButton()->isVisible());
    EXPECT_FALSE(panel->playButton()->isVisible());
    fromEngine(CommandMessage::createPause());
    EXPECT_TRUE(panel->playButton()->isVisible());
    EXPECT_TRUE(recorder->take().empty());
}

TEST_F(Playback, RewindAlwaysSeeksToZero)
{
    struct
    {
        const char* name;
        CommandMessage* (*state)();
    } const cases[] = {
        {"paused", [] { return CommandMessage::createPause(); }},
        {"playing", [] { return CommandMessage::createPlay(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sent around the recorder, so the record holds nothing but the command from the rewind
        // click.
        fromEngine(c.state());
        click(panel->rewindButton());
        EXPECT_EQ(recorder->take(), Records{"Seek 0"});
    }
}

TEST_F(Playback, TooltipsAndOpacityReachTheButtons)
{
    EXPECT_EQ(panel->playButton()->toolTip(), QStringLiteral("Play\n\nOSC:/playbackMode(int)=1"));
    EXPECT_EQ(panel->pauseButton()->toolTip(), QStringLiteral("Pause\n\nOSC:/playbackMode(int)=0"));
    EXPECT_EQ(panel->rewindButton()->toolTip(), QStringLiteral("Rewind\n\nOSC:/playbackOffset(int)=0"));
    panel->setOpacity(0.5f);
    EXPECT_FLOAT_EQ(panel->opacity(), 0.5f);
    const QImage image = widgettest::render(*panel);
    // The play picture over the background, at half strength.
    const QColor centre = image.pixelColor(30, 30);
    // The point is the middle of the play button. Pure red at half strength gives about 127, and
    // the range from 100 to 200 leaves room for what the background adds.
    EXPECT_GT(centre.red(), 100);
    EXPECT_LT(centre.red(), 200);
    // The divider between the two halves.
    EXPECT_EQ(image.pixelColor(60, 2).red(), image.pixelColor(60, 50).red());
}
