/*
 * Builds the surroundings for the settings tests and drives the widgets the way an operator would.
 * The fixture writes the images to a temporary folder, then puts a recorder between the engine's
 * command processor and its effect manager, so a command is first noted as text and then really
 * carried out. The recorder is a member of the fixture, so the processor has to be pointed back at
 * the effect manager before the fixture goes away. The free helpers send mouse events to the
 * middle of a widget or key in numbers digit by digit.
 */
#pragma once

// Shared by the settings tests: every image the settings panel, its menu and
// its pages load, written into a temporary folder, and an engine whose
// command processor records the commands the pages send before handing them
// on to the engine's own effect manager.

#include "CommandMessage.h"
#include "Engine.h"
#include "ImagePaths.h"
#include "engine/FreshEngineTest.h"
#include "widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace settingstest {

// Sizes the tests rely on: a 200 px bar puts its middle at x = 100.
const QSize kIconSize(48, 48);
const QSize kRampSize(200, 40);
const QSize kSwitchSize(64, 32);
const QSize kDividerSize(12, 40);

// The result holds only paths, and QTemporaryDir deletes its folder when destroyed, so dir has to
// outlive every widget that still loads from them.
inline sSettingsPanelImages writeImages(const QTemporaryDir& dir)
{
    using widgettest::writeImage;
    auto icon = [&](const char* name, const QColor& colour = QColor(200, 200, 200)) {
        return writeImage(dir, QString::fromLatin1(name), kIconSize, colour);
    };
    sSettingsPanelImages images;
    images.settingsIconPath = icon("IconSettings.png");
    images.cutIcon.path = icon("IconCut.png");
    // The two repeat icons differ in colour so that a rendered widget shows which one is in use.
    // The same two files serve the track popup and the timeline page.
    images.repeatIcons.path1 = icon("IconRepeatOff.png", QColor(60, 60, 60));
    images.repeatIcons.path2 = icon("IconRepeatOn.png", QColor(0, 200, 0));
    // The order is the menu's row order: index 1 becomes the path of button 1, the FX row.
    // ButtonCount must not exceed the eight names listed here.
    const char* const buttons[] = {"IconInterface.png", "IconFX.png",      "IconLampDimmer.png", "IconVideoOutput.png",
                                   "IconInput.png",     "IconNewFile.png", "IconOpenFile.png",   "IconSaveFile.png"};
    for (int i = 0; i < sSettingsPopupImages::ButtonCount; ++i)
        images.popup.buttonPaths[i] = icon(buttons[i]);
    const QString ramp = writeImage(dir, "Ramp.png", kRampSize, QColor(90, 180, 255));
    const QString rampBackground = writeImage(dir, "RampBackground.png", kRampSize, QColor(20, 20, 20));
    const QString divider = writeImage(dir, "Divider.png", kDividerSize, QColor(255, 255, 255));
    const QString apply = icon("IconApplyButton.png");
    const QString applyDown = icon("IconApplyButtonDown.png");

    sImagePathNine& t = images.popup.timelineInterface;
    // Filled by position, so the entries have to follow the member order of the struct. A swapped
    // pair would still compile, as all are strings; the same holds for the lists below.
    t = {icon("IconZoom.png"), ramp, rampBackground, images.repeatIcons.path1, images.repeatIcons.path2,
         icon("IconAspectRatio.png"), divider, apply, applyDown};
    sImagePathTen& f = images.popup.fx;
    f = {icon("IconBlur.png"),       icon("IconContrast.png"),   icon("IconBrightness.png"), icon("IconScaleX.png"),
         icon("IconScaleY.png"),     icon("IconTranslateX.png"), icon("IconTranslateY.png"), icon("IconRotate.png"),
         ramp,                       rampBackground};
    // The on image comes first and is green, the off image is red; the video switch test tells the
    // states apart by these colours.
    images.popup.videoOutput = {writeImage(dir, "IconSwitchOn.png", kSwitchSize, QColor(0, 255, 0)),
                                writeImage(dir, "IconSwitchOff.png", kSwitchSize, QColor(255, 0, 0))};
    images.popup.externalControl = {icon("IconOSC.png"), icon("IconSACN.png"), divider, icon("IconLayers.png"),
                                    apply, applyDown};
    return images;
}

// The commands the settings pages can send, as short texts, in order; each is
// then carried out by the engine's own effect manager.
class RecordingTarget : public EffectManagerWithCommandInterface
{
public:
    // Grows with each command until take() empties it.
    std::vector<std::string> calls;

    // The stream writes floats in their short form, so a blur of 0.75 reads "0.75", where
    // std::to_string would give "0.750000". Translation comes before scale in the text, and
    // expected strings must keep that order.
    bool setFx(const FxSettings& fx) override
    {
        std::ostringstream s;
        s << "fx " << fx.blur << ' ' << fx.contrast << ' ' << fx.brightness << ' ' << fx.transform.translate.x << ' '
          << fx.transform.translate.y << ' ' << fx.transform.scale.x << ' ' << fx.transform.scale.y << ' '
          << fx.transform.rotate;
        calls.push_back(s.str());
        return engine()->setFx(fx);
    }
    bool setTimelineScale(float scale) override
    {
        std::ostringstream s;
        s << "timelineScale " << scale;
        calls.push_back(s.str());
        return engine()->setTimelineScale(scale);
    }
    void setRepeat(bool repeat) override
    {
        calls.push_back(repeat ? "repeat 1" : "repeat 0");
        engine()->setRepeat(repeat);
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        calls.push_back("offscreenSize " + std::to_string(width) + " " + std::to_string(height));
        return engine()->setOffscreenSize(width, height);
    }
    // std::to_string turns the 8-bit layer count into a number; streamed as it is, it would come
    // out as a character. The values 0, 0 and 3 give "rigInput 0 0 3".
    bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers) override
    {
        calls.push_back("rigInput " + std::to_string(universe) + " " + std::to_string(port) + " " +
                        std::to_string(layers));
        return engine()->setRigInput(universe, port, layers);
    }
    bool setOscPort(uint16_t port) override
    {
        calls.push_back("oscPort " + std::to_string(port));
        return engine()->setOscPort(port);
    }

    // Swapping leaves calls empty, so the next take() returns only what was sent after this one.
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    // Looked up on each call, so no pointer to an earlier test's engine is kept. It goes to the
    // effect manager directly; through the command processor the call would come back to this
    // recorder.
    static EffectManagerWithCommandInterface* engine() { return Engine::instance()->effectManager(); }
};

using Calls = std::vector<std::string>;

// A fresh engine (private settings store) whose commands go through a recorder.
class EngineTest : public FreshEngineTest
{
protected:
    void SetUp() override
    {
        FreshEngineTest::SetUp();
        if (!engine)
            return;
        ASSERT_TRUE(dir.isValid());
        images = writeImages(dir);
        // The recorder is initialized before it becomes the target, so no command can reach it
        // earlier.
        recorder.initialize();
        engine->commandProcessor()->setTarget(&recorder);
    }
    void TearDown() override
    {
        if (engine) {
            // Takes the recorder out of the path before it is cleared and before the base class
            // ends the engine.
            engine->commandProcessor()->setTarget(engine->effectManager());
            recorder.clear();
        }
        FreshEngineTest::TearDown();
    }

    QTemporaryDir dir;
    sSettingsPanelImages images;
    RecordingTarget recorder;
};

// Press and release both land on the centre, since a Qt button counts a click only if the release
// is still inside it. A 200 by 60 widget is hit at (100, 30).
inline void click(QWidget* w)
{
    const QPoint centre(w->width() / 2, w->height() / 2);
    widgettest::sendMouse(*w, QEvent::MouseButtonPress, centre);
    widgettest::sendMouse(*w, QEvent::MouseButtonRelease, centre);
}

// Presses a bar at x (the bar takes the value at once).
inline void pressAt(QWidget* bar, int x)
{
    const QPoint at(x, bar->height() / 2);
    widgettest::sendMouse(*bar, QEvent::MouseButtonPress, at);
    widgettest::sendMouse(*bar, QEvent::MouseButtonRelease, at);
}

} // namespace settingstest

#include "NumberEntry.h"
#include "NumberPopup.h"

namespace settingstest {

// Types the number on the entry's keypad and closes the keypad, as an
// operator does.
inline void type(NumberEntry* entry, int value)
{
    using N = NumberPopupContent;
    // Indexed by digit value, so the order must stay 0 to 9. The number 720 becomes Number7,
    // Number2, Number0. The value must not be negative, because a minus sign has no digit value to
    // index with.
    static const N::EnumNumbers keys[10] = {N::Number0, N::Number1, N::Number2, N::Number3, N::Number4,
                                            N::Number5, N::Number6, N::Number7, N::Number8, N::Number9};
    // Opens the keypad first, as the digits and the hide() below are meant for the popup this
    // click brings up.
    entry->onButtonClicked();
    for (QChar c : QString::number(value))
        entry->onNumberSelected(keys[c.digitValue()]);
    entry->popup()->hide();
}

} // namespace settingstest
