// The connections the main window makes while it builds its panels, held
// through the built window: every row performs an operator's gesture on the
// real child widget (or lets the child emit its own signal where no gesture
// can be synthesised) and checks what reaches the engine, with its values,
// or what the window did. A connection that is missing or goes to the wrong
// place fails its row.
#include <gtest/gtest.h>

#include "ColorPopup.h"
#include "ColorPopupContent.h"
#include "CommandProcessor.h"
#include "EffectPanel.h"
#include "EffectScrollPanel.h"
#include "Engine.h"
#include "GlimButton.h"
#include "GradientPanel.h"
#include "MainWindow.h"
#include "PanelTestSupport.h"
#include "PatchSetup.h"
#include "PlaybackPanel.h"
#include "ResizeHandle.h"
#include "SettingButton.h"
#include "SettingsPanel.h"
#include "SettingsPopup.h"
#include "SettingsPopupContent.h"
#include "SettingsVideoOutputPopup.h"
#include "SettingsVideoOutputPopupContent.h"
#include "Slider.h"
#include "SliderManager.h"
#include "SliderPanel.h"
#include "TouchPad.h"
#include "TouchPadPanel.h"
#include "WindowBar.h"
#include "widgets/PointerEvents.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using paneltest::argb;

using Log = std::vector<std::string>;

// The recorder and the expected log both format slider values through this function, so a value
// compares as the same text on either side. Four significant digits hide float noise: id 0 with
// 0.8f, which widens to 0.800000012, gives "setSlider 0 0.8".
std::string sliderText(int id, float value)
{
    char text[48];
    std::snprintf(text, sizeof text, "setSlider %d %.4g", id, double(value));
    return text;
}

// Writes the stage commands that reach the engine into the log, then
// carries them out on the engine's own effect manager.
class RecordingTarget : public EffectManagerWithCommandInterface
{
public:
    // Holds the log by reference only, so the log must outlive this object; the fixture declares
    // the log first for that.
    explicit RecordingTarget(Log& log) : m_log(log) {}

    void setEffect(uint32_t pluginIndex) override
    {
        // The cast to signed makes the index 0xFFFFFFFF read as "-1", the text the rows expect
        // when an effect is deselected.
        m_log.push_back("setEffect " + std::to_string(std::int32_t(pluginIndex)));
        engine()->setEffect(pluginIndex);
    }
    void clearEffect() override
    {
        m_log.push_back("clearEffect");
        engine()->clearEffect();
    }
    void setSlider(EnumSliders index, float value) override
    {
        m_log.push_back(sliderText(int(index), value));
        engine()->setSlider(index, value);
    }
    void setStartColor(GlimUtils::sARGB color) override
    {
        m_log.push_back("setStartColor " + argb(color));
        engine()->setStartColor(color);
    }
    void setEndColor(GlimUtils::sARGB color) override
    {
        m_log.push_back("setEndColor " + argb(color));
        engine()->setEndColor(color);
    }
    void setPlayState(int32_t state) override
    {
        m_log.push_back("setPlayState " + std::to_string(state));
        engine()->setPlayState(state);
    }
    void seek(uint32_t ms) override
    {
        m_log.push_back("seek " + std::to_string(ms));
        engine()->seek(ms);
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        m_log.push_back("setOffscreenSize " + std::to_string(width) + " " + std::to_string(height));
        // The engine's own answer goes back to the caller, so recording the call doesn't change
        // what the caller sees.
        return engine()->setOffscreenSize(width, height);
    }

private:
    // Looked up on every call instead of being stored: the fixture constructs this target as a
    // member, before SetUp() creates the engine.
    static EffectManagerWithCommandInterface* engine() { return Engine::instance()->effectManager(); }
    Log& m_log;
};

// Writes the window's questions and file dialogs into the log; the dialog is
// answered with a cancel.
class LoggingWindow : public MainWindow
{
public:
    explicit LoggingWindow(Log& log) : m_log(log) {}

    bool confirm(int kind) override
    {
        // Logged before the base class answers, so the question stands ahead of whatever its
        // answer sets off, as in "confirm 1" followed by "dialog open".
        m_log.push_back("confirm " + std::to_string(kind));
        return MainWindow::confirm(kind);
    }

protected:
    // No dialog is run, so nothing waits for an operator. The cleared path and the false result
    // stand for a cancel, and the accept mode already set on the window's dialog is what tells a
    // save from an open.
    bool runFileDialog(QString& path) override
    {
        path.clear();
        m_log.push_back(fileDialog()->acceptMode() == QFileDialog::AcceptSave ? "dialog save" : "dialog open");
        return false;
    }

private:
    Log& m_log;
};

// A negative x, as in the default point, means the middle of the widget, so a point left of the
// widget can't be tapped with this helper. A null widget records a fatal failure but leaves only
// this function; the caller carries on.
void tap(QWidget* widget, QPoint at = QPoint(-1, -1))
{
    ASSERT_NE(widget, nullptr);
    if (at.x() < 0)
        at = widget->rect().center();
    pointer::press(widget, at);
    pointer::release(widget, at);
}

class MainWindowWiringTest : public ::testing::Test
{
protected:
    // The order matters: the engine has to exist before its processor is given the recording
    // target, and both are in place before the window is built on them. What the window sends or
    // asks while starting up is settled and then dropped from the log.
    void SetUp() override
    {
        Engine::create();
        Engine::instance()->configuration()->setDebugQuickStart(true);
        Engine::instance()->commandProcessor()->setTarget(&target);
        window = std::make_unique<LoggingWindow>(log);
        settle();
        log.clear();
    }
    // The processor is reached through the engine, while the recording target dies with the
    // fixture, so the engine's own manager is put back first. The window is destroyed here while
    // the log it refers to is still alive.
    void TearDown() override
    {
        Engine::instance()->commandProcessor()->setTarget(Engine::instance()->effectManager());
        Engine::instance()->notificationManager()->clearModified();
        window.reset();
    }

    // Lets the notifications of the last gesture reach the panels.
    void settle()
    {
        // Events are processed at least once, then again until no flush is pending. The limit of
        // ten seconds keeps a flush that never ends from hanging the test; reaching it is no
        // failure here, and the row's own checks then judge what has arrived.
        QElapsedTimer bound;
        bound.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        while (window->isFlushPending() && bound.elapsed() < 10000);
    }

    // Effects are stacked as squares from the top of the list, and the tap hits the middle of one.
    // With a side of 100, for example, position 1 gives the point (50, 150).
    void tapEffect(int position)
    {
        const int side = EffectScrollPanel::ItemSize;
        tap(window->effectPanel()->list(), QPoint(side / 2, position * side + side / 2));
    }
    // Pulls the slider down by a quarter of its travel from 0.8.
    void dragSlider(EnumSliders id)
    {
        Slider* slider = window->sliderPanel()->slider(id);
        ASSERT_NE(slider, nullptr);
        // Every drag starts from the same known value, with room to move down. The rows expect
        // exactly one command for the whole gesture, so setting this start value must not send one
        // itself.
        slider->setValueQuiet(0.8f);
        const QPoint from = slider->rect().center();
        const QPoint to = from + QPoint(0, slider->travel() / 4);
        pointer::press(slider, from);
        pointer::move(slider, to);
        pointer::release(slider, to);
    }
    // The third of the gradient tapped and a colour picked on its wheel.
    void pickColor(GlimButton* third, const GlimUtils::sARGB& color)
    {
        // The tapped third decides whether the start colour, the end colour or both are set,
        // though all three use the same popup. The tap therefore has to come before the colour
        // signal, and the popup is hidden afterwards so that the next pick opens it afresh.
        tap(third);
        ColorPopup* popup = window->gradientPanel()->colorPopup();
        ASSERT_NE(popup, nullptr);
        ASSERT_TRUE(popup->isVisible());
        emit popup->content()->colorChanged(color);
        popup->hide();
    }
    // Each call opens the menu through the settings button, because the row's button can be tapped
    // only while the popup is showing.
    void menuRow(int id)
    {
        tap(window->settingsPanel()->settingsButton());
        SettingsPopup* menu = window->settingsPanel()->settingsPopup();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        tap(menu->content()->button(id));
    }
    Log sliderCommand(EnumSliders id) const
    {
        // Reads the value the panel shows at the time of the call, so it must run after the drag.
        // The expected command then follows the slider's real position, with no need to work out a
        // value from its height in pixels.
        return {sliderText(int(id), window->sliderPanel()->value(id))};
    }

    // The declaration order is needed: the target and the window both refer to the log, and
    // members are destroyed in reverse, so the log goes last.
    Log log;
    RecordingTarget target{log};
    std::unique_ptr<LoggingWindow> window;
};

const GlimUtils::sARGB Plum(255, 0x80, 0x20, 0x60);
// The alpha of 200 is c8 in hex, so the expected text "c81090a0" also shows that a colour's alpha
// isn't replaced by 255 on the way.
const GlimUtils::sARGB Teal(200, 0x10, 0x90, 0xA0);
const GlimUtils::sARGB Amber(255, 0xF0, 0xB0, 0x10);

// All rows share one window and one engine and run in order, each starting from the state the
// previous one left. The effect selected by the first row is the one the second row sees
// deselected, hence "setEffect -1" before "setEffect 0". Moving or removing a row can change what
// later rows must expect.
TEST_F(MainWindowWiringTest, EveryPanelGestureReachesTheEngineOrTheWindow)
{
    MainWindow* w = window.get();
    const auto mode = [w] { return w->touchPadPanel()->mode(); };
    const auto videoOutput = [] { return Engine::instance()->sacnOutput()->isVideoOutputEnabled(); };
    // The comparison with 0.8 catches a drag that sends a command without moving the slider, which
    // the log alone would accept. The panel and the engine must then hold exactly the same float.
    const auto slider = [](EnumSliders id) {
        return [id](MainWindow* w) {
            const float shown = w->sliderPanel()->value(id);
            return shown != 0.8f && Engine::instance()->effectManager()->sliderManager().slider(id) == shown;
        };
    };
    // The inner lambda copies both colours because it is called long after this one has returned.
    // Comparing the texts covers alpha and the three colour channels at once.
    const auto colours = [](const GlimUtils::sARGB& start, const GlimUtils::sARGB& end) {
        return [start, end](MainWindow*) {
            const SliderManager& master = Engine::instance()->effectManager()->sliderManager();
            return argb(master.startColor()) == argb(start) && argb(master.endColor()) == argb(end);
        };
    };
    const auto stageMode = [mode](int expected) {
        return [mode, expected](MainWindow*) { return mode() == expected; };
    };
    // For commands known in advance. An empty list is a check too: the gesture must send no stage
    // command and raise no question or file dialog.
    const auto fixed = [](Log commands) { return [commands](MainWindow*) { return commands; }; };

    struct Row
    {
        const char* name;
        std::function<void()> gesture;
        // What reaches the engine and the window's own questions, in order.
        std::function<Log(MainWindow*)> expected;
        // The state afterwards, where there is one to see.
        std::function<bool(MainWindow*)> holds;
    };
    // The menu rows alternate on purpose: Rig Output Settings puts the touch pad in mode 1, so the
    // mode 0 expected by the row after it proves a change and not a leftover.
    const Row rows[] = {
        {"the second effect tapped", [this] { tapEffect(1); }, fixed({"setEffect 1"}), nullptr},
        {"the first effect tapped: the second goes first", [this] { tapEffect(0); },
         fixed({"setEffect -1", "setEffect 0"}), nullptr},
        {"the selected effect tapped again", [this] { tapEffect(0); }, fixed({"setEffect -1"}), nullptr},

        {"Intensity dragged", [this] { dragSlider(SliderIntensity); },
         [this](MainWindow*) { return sliderCommand(SliderIntensity); }, slider(SliderIntensity)},
        {"Rate dragged", [this] { dragSlider(SliderRate); }, [this](MainWindow*) { return sliderCommand(SliderRate); },
         slider(SliderRate)},
        {"Size dragged", [this] { dragSlider(SliderSize); }, [this](MainWindow*) { return sliderCommand(SliderSize); },
         slider(SliderSize)},
        {"Friction dragged", [this] { dragSlider(SliderFriction); },
         [this](MainWindow*) { return sliderCommand(SliderFriction); }, slider(SliderFriction)},

        {"a start colour picked", [this, w] { pickColor(w->gradientPanel()->startButton(), Plum); },
         fixed({"setStartColor ff802060"}), nullptr},
        {"an end colour picked", [this, w] { pickColor(w->gradientPanel()->endButton(), Teal); },
         fixed({"setEndColor c81090a0"}), colours(Plum, Teal)},
        {"a solid colour picked", [this, w] { pickColor(w->gradientPanel()->solidButton(), Amber); },
         fixed({"setStartColor fff0b010", "setEndColor fff0b010"}), colours(Amber, Amber)},

        // An empty timeline may stop again at once: only the commands are held.
        {"play", [w] { tap(w->playbackPanel()->playButton()); }, fixed({"setPlayState 1"}), nullptr},
        {"pause", [w] { tap(w->playbackPanel()->pauseButton()); }, fixed({"setPlayState 0"}), nullptr},
        {"rewind", [w] { tap(w->playbackPanel()->rewindButton()); }, fixed({"seek 0"}), nullptr},

        {"Rig Output Settings", [this] { menuRow(SettingsPopupContent::SettingRigOutput); }, fixed({}),
         [mode, w](MainWindow*) { return mode() == 1 && w->touchPadPanel()->patchSetup()->isVisible(); }},
        {"Special FX Settings", [this] { menuRow(SettingsPopupContent::SettingFX); }, fixed({}), stageMode(0)},
        {"Rig Output Settings again", [this] { menuRow(SettingsPopupContent::SettingRigOutput); }, fixed({}),
         stageMode(1)},
        {"Video Output Settings", [this] { menuRow(SettingsPopupContent::SettingVideoOutput); }, fixed({}),
         stageMode(0)},
        {"the video output switched on", [w] {
             // The switch isn't a stage command and so leaves the log empty; its effect is read
             // from the engine's output instead. This row relies on the output being off until
             // now, and the next one taps the same button to turn it off again.
             tap(w->settingsPanel()->settingsPopup()->content()->videoPage()->content()->toggleButton());
         }, fixed({}), [videoOutput](MainWindow*) { return videoOutput(); }},
        {"the video output switched off", [w] {
             tap(w->settingsPanel()->settingsPopup()->content()->videoPage()->content()->toggleButton());
         }, fixed({}), [videoOutput](MainWindow*) { return !videoOutput(); }},
        {"Rig Output Settings once more", [this] { menuRow(SettingsPopupContent::SettingRigOutput); }, fixed({}),
         stageMode(1)},
        {"External Control Settings", [this] { menuRow(SettingsPopupContent::SettingInput); }, fixed({}),
         stageMode(0)},
        {"Rig Output Settings a last time", [this] { menuRow(SettingsPopupContent::SettingRigOutput); }, fixed({}),
         stageMode(1)},
        {"Timline Settings", [this] { menuRow(SettingsPopupContent::SettingInterface); }, fixed({}), stageMode(0)},
        {"Start a New show", [this] { menuRow(SettingsPopupContent::SettingNewShow); }, fixed({"confirm 2"}),
         nullptr},
        {"Open a show", [this] { menuRow(SettingsPopupContent::SettingOpenShow); },
         fixed({"confirm 1", "dialog open"}), nullptr},
        {"Save the show", [this] { menuRow(SettingsPopupContent::SettingSaveShow); }, fixed({"dialog save"}),
         nullptr},

        {"maximize: back to the normal rectangle", [w] { tap(w->windowBar()->maximizeButton()); }, fixed({}),
         [](MainWindow* w) {
             // The window starts maximized, so the first tap restores it. The normal rectangle is
             // the 1920 by 1080 area less a tenth on each side: 192 and 108 for the corner, 1920 -
             // 384 = 1536 and 1080 - 216 = 864 for the size.
             return !w->isMaximizedToArea() && w->geometry() == QRect(192, 108, 1536, 864) &&
                    w->resizeHandle()->isVisible();
         }},
        {"the resize handle dragged 100 left and 50 up", [w] {
             ResizeHandle* handle = w->resizeHandle();
             pointer::press(handle, QPoint(5, 5));
             // The distance counts from the press at (5, 5), so the window shrinks from 1536 by
             // 864 to 1436 by 814.
             pointer::move(handle, QPoint(5 - 100, 5 - 50));
             pointer::release(handle, QPoint(5 - 100, 5 - 50));
         }, fixed({}), [](MainWindow* w) { return w->size() == QSize(1436, 814); }},
        {"maximize again", [w] { tap(w->windowBar()->maximizeButton()); }, fixed({}),
         [](MainWindow* w) { return w->isMaximizedToArea() && w->geometry() == QRect(0, 0, 1920, 1080); }},
        {"minimize", [w] { tap(w->windowBar()->minimizeButton()); }, fixed({}),
         [](MainWindow* w) { return w->windowState().testFlag(Qt::WindowMinimized); }},
        {"quit", [w] { tap(w->windowBar()->quitButton()); }, fixed({"confirm 0"}),
         [](MainWindow* w) { return !w->isVisible(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        row.gesture();
        settle();
        // The expected log is built only now, after the gesture has settled, since the slider rows
        // read the panel's value. A mismatch doesn't end the loop, so the later rows still run,
        // from whatever state this one left.
        EXPECT_EQ(log, row.expected(w));
        if (row.holds) {
            EXPECT_TRUE(row.holds(w));
        }
    }
}

} // namespace
