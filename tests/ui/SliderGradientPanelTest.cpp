// The four stage sliders and the colour gradient against the real engine:
// drags and colour picks relayed as the main window does, values arriving
// from elsewhere shown without being sent back.
#include "ColorPopup.h"
#include "GlimButton.h"
#include "GradientPanel.h"
#include "PanelTestSupport.h"
#include "Slider.h"
#include "SliderManager.h"
#include "SliderPanel.h"
#include "widgets/PointerEvents.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

using paneltest::argb;
using paneltest::EngineTest;
using Records = std::vector<std::string>;

namespace {

// The arguments run alpha, red, green, blue, so Red is written ffff0000 in the commands expected
// below.
const GlimUtils::sARGB Red(255, 255, 0, 0);
const GlimUtils::sARGB Blue(255, 0, 0, 255);
const GlimUtils::sARGB Green(255, 0, 255, 0);

// Gradient pixels are sampled at their centres: a few steps off the stops.
::testing::AssertionResult near(const QColor& actual, const QColor& expected)
{
    // On a 90 px gradient the first pixel's centre lies half a pixel in, which is 255 * 0.5 / 90,
    // about 1.4 steps off the stop. Six steps leave room for that and for rounding, yet still tell
    // the ends from the middle.
    const int tolerance = 6;
    // Alpha has no tolerance: it must match exactly.
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == expected.alpha())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.name(QColor::HexArgb).toStdString() << " is not near "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// Fixture that plays the main window's part. A panel's signals go through the recorder, which
// notes each command and still lets it reach the engine. Changes from elsewhere go straight to the
// engine's command processor, so they leave no record. An empty recorder after such a change
// therefore shows that the panel sent nothing back.
class StagePanels : public EngineTest
{
protected:
    void SetUp() override
    {
        // The base class provides the engine and the recorder. When it leaves no engine, the
        // pictures aren't written either, and TearDown has to cope with the null pointer.
        EngineTest::SetUp();
        if (!engine)
            return;
        ASSERT_TRUE(dir.isValid());
        // Bars 60 px wide (the slider takes its width from the bar picture).
        for (int i = 0; i < SliderPanel::SliderCount; ++i) {
            // Each slider gets files of its own, numbered by i. Two of these 60 px bars side by
            // side make the panel 120 px wide.
            sliderImages.sliders[i].path1 =
                widgettest::writeImage(dir, QStringLiteral("bar%1.png").arg(i), {60, 80}, QColor(0, 200, 0));
            sliderImages.sliders[i].path2 =
                widgettest::writeImage(dir, QStringLiteral("base%1.png").arg(i), {22, 40}, QColor(90, 90, 90));
        }
        sliderImages.smallDigitsPath = widgettest::writeImage(dir, "digits.png", {178, 12}, Qt::white);
    }
    // What the main window makes of the panels' signals.
    void relayLikeTheWindow(SliderPanel& panel)
    {
        // The lambda uses the fixture's recorder, so the panel must not emit after the fixture has
        // gone. Panels are locals of the test bodies, which end first.
        QObject::connect(&panel, &SliderPanel::ValueChanged, [this](EnumSliders id, float value) {
            CommandMessage::sSlider s;
            s.slider = std::uint8_t(id);
            s.value = value;
            recorder->process(CommandMessage::createSetSlider(s));
        });
        // Subscribing comes after connecting because it flushes: a signal the panel emits in
        // answer to a first notification is then recorded too.
        subscribe(&panel);
    }
    void relayLikeTheWindow(GradientPanel& panel)
    {
        QObject::connect(&panel, &GradientPanel::startColorChanged, [this](const GlimUtils::sARGB& c) {
            recorder->process(CommandMessage::createSetStartColor(c));
        });
        QObject::connect(&panel, &GradientPanel::endColorChanged, [this](const GlimUtils::sARGB& c) {
            recorder->process(CommandMessage::createSetEndColor(c));
        });
        subscribe(&panel);
    }
    void subscribe(NotificationClient* client)
    {
        // Only the pointer is kept, for TearDown to unsubscribe; the panel still belongs to the
        // test.
        subscribed.push_back(client);
        engine->notificationManager()->subscribe(client);
        flush();
    }
    void TearDown() override
    {
        // Without an engine nothing was subscribed, so the loop body never runs on a null engine.
        for (NotificationClient* c : subscribed)
            engine->notificationManager()->unsubscribe(c);
        if (engine)
            flush();
        // Comes last because unsubscribing and flushing still need the engine.
        EngineTest::TearDown();
    }
    // A slider moved by remote control: the value set and the change posted,
    // as the remote-control layers do.
    void sliderFromElsewhere(EnumSliders id, float value)
    {
        // Bypasses the recorder on purpose, unlike relayLikeTheWindow.
        CommandMessage::sSlider s;
        s.slider = std::uint8_t(id);
        s.value = value;
        engine->commandProcessor()->process(CommandMessage::createSetSlider(s));
        // The notification names the slider by its index and carries no value, so the new value
        // has to be in the engine before it is posted. The variable outlives the flush below.
        const std::uint32_t which = std::uint32_t(id);
        engine->notificationManager()->post(NotificationManager::SliderChanged, &which);
        flush();
    }
    void colorFromElsewhere(bool start, const GlimUtils::sARGB& c)
    {
        // Command first, then notification: the post says only which end changed, not the colour.
        engine->commandProcessor()->process(start ? CommandMessage::createSetStartColor(c)
                                                  : CommandMessage::createSetEndColor(c));
        engine->notificationManager()->post(start ? NotificationManager::StartColorChanged
                                                  : NotificationManager::EndColorChanged);
        flush();
    }
    // The engine's own values, both sliders and gradient colours, against which the panels are
    // checked.
    const SliderManager& master() { return engine->effectManager()->sliderManager(); }

    QTemporaryDir dir;
    sSliderPanelImages sliderImages;
    std::vector<NotificationClient*> subscribed;
};

} // namespace

TEST_F(StagePanels, SlidersStartFromTheEngineAndSitInTwoRows)
{
    // Set before the panel exists and without a notification, so the panel can only get these
    // values by reading the engine when it is built.
    engine->effectManager()->sliderManager().setSlider(SliderRate, 0.25f);
    engine->effectManager()->sliderManager().setSlider(SliderFriction, 0.75f);
    SliderPanel panel(sliderImages, nullptr);
    EXPECT_EQ(panel.width(), 120);
    panel.resize(120, 415); // rows of (415 - 15) / 2 = 200
    panel.show();

    struct
    {
        // Columns are 60 px wide and rows 200 px high, so the lower row ends at 400 and leaves 15
        // px of the 415 free.
        EnumSliders id;
        QRect geometry;
        const char* tooltip;
    } const cases[] = {
        {SliderSize, {0, 0, 60, 200}, "Size\n\nOSC:/layer/1/size(float)"},
        {SliderFriction, {60, 0, 60, 200}, "Friction\n\nOSC:/layer/1/friction(float)"},
        {SliderIntensity, {0, 200, 60, 200}, "Intensity\n\nOSC:/layer/1/intensity(float)"},
        {SliderRate, {60, 200, 60, 200}, "Rate\n\nOSC:/layer/1/rate(float)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltip);
        ASSERT_NE(panel.slider(c.id), nullptr);
        EXPECT_EQ(panel.slider(c.id)->geometry(), c.geometry);
        EXPECT_EQ(panel.slider(c.id)->toolTip().toStdString(), c.tooltip);
        // Covers the two sliders not set above as well: whatever the engine starts with, the panel
        // must show the same.
        EXPECT_FLOAT_EQ(panel.value(c.id), master().slider(c.id));
    }
    EXPECT_FLOAT_EQ(panel.value(SliderRate), 0.25f);
    EXPECT_FLOAT_EQ(panel.value(SliderFriction), 0.75f);
    // SliderNone has no slider behind it and must read as zero.
    EXPECT_FLOAT_EQ(panel.value(SliderNone), 0.0f);
}

TEST_F(StagePanels, SliderDragSendsSetSliderAndValuesFromElsewhereAreNotSentBack)
{
    SliderPanel panel(sliderImages, nullptr);
    panel.resize(120, 415);
    panel.show();
    relayLikeTheWindow(panel);
    Slider* size = panel.slider(SliderSize);
    // A quiet change sends no command; otherwise the record below would hold more than the drag's
    // one entry.
    size->setValueQuiet(0.5f);

    // Up by half the travel from the middle: full.
    const int travel = size->travel();
    pointer::press(size, {30, 150});
    // The 10 px beyond half the travel make up for the integer division and push the value past
    // the top, so it must be clamped to exactly 1.
    pointer::move(size, {30, 150 - travel / 2 - 10});
    // Released where the move ended, so no second command may follow.
    pointer::release(size, {30, 150 - travel / 2 - 10});
    flush();
    // Taking the records also empties them, so the check at the end of the test sees just what the
    // later steps caused.
    EXPECT_EQ(recorder->take(), Records{"SetSlider 2 1"});
    EXPECT_FLOAT_EQ(master().slider(SliderSize), 1.0f);

    struct
    {
        const char* name;
        std::function<void()> change;
        // The slider to read after the step. For the ignored indexes it is Friction, whose
        // expected value is read from the engine while this table is built, before any step runs.
        EnumSliders id;
        float value;
    } const steps[] = {
        {"rate by remote control", [this] { sliderFromElsewhere(SliderRate, 0.8f); }, SliderRate, 0.8f},
        {"intensity by remote control", [this] { sliderFromElsewhere(SliderIntensity, 0.1f); }, SliderIntensity,
         0.1f},
        {"an index past the sliders is ignored", [this] {
             // The sliders have indexes 0 to 3: 4 is the first one past the end, 9 is well beyond
             // it.
             const std::uint32_t values[] = {4, 9};
             for (std::uint32_t v : values)
                 engine->notificationManager()->post(NotificationManager::SliderChanged, &v);
             flush();
         }, SliderFriction, master().slider(SliderFriction)},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_FLOAT_EQ(panel.value(s.id), s.value);
    }
    EXPECT_TRUE(recorder->take().empty());
}

TEST_F(StagePanels, SliderOpacityReachesEverySlider)
{
    SliderPanel panel(sliderImages, nullptr);
    panel.setOpacity(0.25f);
    EXPECT_FLOAT_EQ(panel.opacity(), 0.25f);
    // The cast works because the slider ids run from 0 to SliderCount - 1.
    for (int i = 0; i < SliderPanel::SliderCount; ++i)
        EXPECT_FLOAT_EQ(panel.slider(EnumSliders(i))->opacity(), 0.25f);
}

TEST_F(StagePanels, ColourPicksSendTheDocumentedCommands)
{
    struct
    {
        const char* name;
        int mode;
        GlimUtils::sARGB picked;
        // The order counts: for a solid colour the start is sent before the end. An empty list
        // means that picking the colour already there sends nothing.
        Records commands;
        GlimUtils::sARGB start;
        GlimUtils::sARGB end;
    } const cases[] = {
        {"new start colour", GradientPanel::EditStart, Green, {"SetStartColor ff00ff00"}, Green, Blue},
        {"start colour unchanged", GradientPanel::EditStart, Red, {}, Red, Blue},
        {"new end colour", GradientPanel::EditEnd, Green, {"SetEndColor ff00ff00"}, Red, Green},
        {"end colour unchanged", GradientPanel::EditEnd, Blue, {}, Red, Blue},
        {"solid equal to the start only: both sent", GradientPanel::EditSolid, Red,
         {"SetStartColor ffff0000", "SetEndColor ffff0000"}, Red, Red},
        {"solid new colour", GradientPanel::EditSolid, Green, {"SetStartColor ff00ff00", "SetEndColor ff00ff00"},
         Green, Green},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins from Red and Blue, whatever the last one left in the engine. The panel
        // is built afterwards, so it starts with these colours.
        colorFromElsewhere(true, Red);
        colorFromElsewhere(false, Blue);
        GradientPanel panel(sGradientPanelImages(), nullptr);
        panel.resize(90, 48);
        relayLikeTheWindow(panel);
        panel.openColorPopup(c.mode);
        ASSERT_NE(panel.colorPopup(), nullptr);
        // As the popup's wheel reports a pick.
        panel.colorPopup()->onColorChanged(c.picked);
        // Lets pending notifications arrive before panel and engine are compared.
        flush();
        EXPECT_EQ(recorder->take(), c.commands);
        EXPECT_EQ(argb(panel.startColor()), argb(c.start));
        EXPECT_EQ(argb(panel.endColor()), argb(c.end));
        EXPECT_EQ(argb(master().startColor()), argb(c.start));
        EXPECT_EQ(argb(master().endColor()), argb(c.end));
        panel.colorPopup()->hide();
        // The panel is destroyed at the end of each round while the engine lives on, so it must be
        // unsubscribed here. Clearing the list keeps TearDown from doing it again with a dead
        // pointer.
        engine->notificationManager()->unsubscribe(&panel);
        subscribed.clear();
        flush();
    }
}

TEST_F(StagePanels, EachThirdOpensThePopupOnItsColour)
{
    // Every channel averages to a value of its own, so a channel taken from
    // the wrong place shows.
    const GlimUtils::sARGB dusk(200, 0, 64, 128);
    colorFromElsewhere(true, Red);
    colorFromElsewhere(false, dusk);
    GradientPanel panel(sGradientPanelImages(), nullptr);
    panel.resize(90, 48);
    // Needed for the taps below: childAt finds visible children only.
    panel.show();

    struct
    {
        const char* name;
        QPoint tap;
        int mode;
        // For the middle third the averages are rounded down: alpha (255 + 200) / 2 = 227, red 255
        // / 2 = 127, green 64 / 2 = 32, blue 128 / 2 = 64.
        GlimUtils::sARGB shown;
        GlimButton* anchor;
    } const cases[] = {
        {"left third", {15, 24}, GradientPanel::EditStart, Red, panel.startButton()},
        // The per-channel average of the two ends.
        {"middle third", {45, 24}, GradientPanel::EditSolid, GlimUtils::sARGB(227, 127, 32, 64), panel.solidButton()},
        {"right third", {75, 24}, GradientPanel::EditEnd, dusk, panel.endButton()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* target = panel.childAt(c.tap);
        ASSERT_EQ(target, c.anchor);
        // The button wants its own coordinates: (45, 24) on the panel is (15, 24) on the middle
        // button.
        const QPoint local = target->mapFrom(&panel, c.tap);
        pointer::press(target, local);
        pointer::release(target, local);
        ASSERT_NE(panel.colorPopup(), nullptr);
        EXPECT_EQ(panel.editMode(), c.mode);
        EXPECT_TRUE(panel.colorPopup()->isVisible());
        EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(c.shown));
        // The anchor is in screen coordinates and one pixel larger each way: 31 x 49 for a 30 x 48
        // button.
        EXPECT_EQ(panel.colorPopup()->anchorRect(),
                  QRect(c.anchor->mapToGlobal(QPoint(0, 0)), QSize(c.anchor->width() + 1, c.anchor->height() + 1)));
        // Hidden again so that the visibility check of the next round proves that its own tap
        // opened the popup.
        panel.colorPopup()->hide();
    }
    EXPECT_EQ(panel.startButton()->geometry(), QRect(0, 0, 30, 48));
    EXPECT_EQ(panel.solidButton()->geometry(), QRect(30, 0, 30, 48));
    EXPECT_EQ(panel.endButton()->geometry(), QRect(60, 0, 30, 48));
    EXPECT_EQ(panel.solidButton()->toolTip(), QStringLiteral("Gradient Solid Color"));
    EXPECT_EQ(panel.startButton()->toolTip(),
              QStringLiteral("Gradient Start Color\n\nOSC:/layer/1/startColor/r(float)\nOSC:/layer/1/startColor/g(float)\n"
                             "OSC:/layer/1/startColor/b(float)\nOSC:/layer/1/startColor/a(float)\n"
                             "OSC:/layer/1/startColor/hue(float)\nOSC:/layer/1/startColor/sat(float)\n"
                             "OSC:/layer/1/startColor/value(float)\nOSC:/layer/1/startColor(rgba)"));
    EXPECT_EQ(panel.endButton()->toolTip(),
              QStringLiteral("Gradient End Color\n\nOSC:/layer/1/endColor/r(float)\nOSC:/layer/1/endColor/g(float)\n"
                             "OSC:/layer/1/endColor/b(float)\nOSC:/layer/1/endColor/a(float)\n"
                             "OSC:/layer/1/endColor/hue(float)\nOSC:/layer/1/endColor/sat(float)\n"
                             "OSC:/layer/1/endColor/value(float)\nOSC:/layer/1/endColor(rgba)"));
}

TEST_F(StagePanels, ColoursFromElsewhereAreDrawnAndShownInTheMatchingPopupOnly)
{
    GradientPanel panel(sGradientPanelImages(), nullptr);
    panel.resize(90, 48);
    panel.show();
    relayLikeTheWindow(panel);

    panel.openColorPopup(GradientPanel::EditStart);
    colorFromElsewhere(true, Green);
    EXPECT_EQ(argb(panel.startColor()), argb(Green));
    EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(Green));
    colorFromElsewhere(false, Red); // the popup edits the start: left alone
    EXPECT_EQ(argb(panel.endColor()), argb(Red));
    EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(Green));

    panel.openColorPopup(GradientPanel::EditSolid);
    // Copied before the ends change. They are Green and Red here, so a popup that wrongly followed
    // them to Blue would show a different colour.
    const GlimUtils::sARGB solidShown = panel.colorPopup()->content()->color();
    colorFromElsewhere(true, Blue);
    colorFromElsewhere(false, Blue);
    EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(solidShown));

    panel.openColorPopup(GradientPanel::EditEnd);
    colorFromElsewhere(false, Green);
    EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(Green));
    panel.colorPopup()->hide();

    // A hidden popup is not touched.
    colorFromElsewhere(false, Red);
    // The popup keeps the Green it had when it was hidden, while the panel itself takes the new
    // end colour.
    EXPECT_EQ(argb(panel.colorPopup()->content()->color()), argb(Green));
    EXPECT_EQ(argb(panel.endColor()), argb(Red));
    // Updating an open popup must not count as a pick, or one of the changes above would have come
    // back as a command.
    EXPECT_TRUE(recorder->take().empty());

    // The drawn gradient runs from the start colour to the end colour.
    ASSERT_NE(panel.gradientPixmap(), nullptr);
    // By now the start is Blue and the end is Red, from the last changes above.
    const QImage gradient = panel.gradientPixmap()->toImage();
    EXPECT_TRUE(near(gradient.pixelColor(0, 24), QColor(0, 0, 255)));
    EXPECT_TRUE(near(gradient.pixelColor(89, 24), QColor(255, 0, 0)));
    EXPECT_TRUE(near(gradient.pixelColor(45, 24), QColor(128, 0, 128)));
}

TEST_F(StagePanels, GradientPaintsFrameGradientAndDividers)
{
    // With both ends equal the fill is flat, so the pixels can be compared exactly instead of with
    // near().
    colorFromElsewhere(true, Red);
    colorFromElsewhere(false, Red);
    GradientPanel panel(sGradientPanelImages(), nullptr);
    panel.resize(90, 48);
    const QImage image = widgettest::render(panel);
    EXPECT_EQ(image.pixelColor(15, 24), QColor(255, 0, 0));
    // The dividers darken the red by a quarter.
    EXPECT_EQ(image.pixelColor(30, 24), QColor(191, 0, 0));
    // 255 * 3 / 4 = 191. The dividers stand on the first column of the middle and right thirds, x
    // 30 and x 60.
    EXPECT_EQ(image.pixelColor(60, 24), QColor(191, 0, 0));

    GradientPanel empty(sGradientPanelImages(), nullptr);
    empty.resize(0, 0);
    // The new size comes first, the old one second: this is a shrink to nothing. It is sent by
    // hand because Qt holds back the resize event of a widget that isn't shown. An empty panel
    // must end up with no pixmap.
    QResizeEvent resized(QSize(0, 0), QSize(90, 48));
    QApplication::sendEvent(&empty, &resized);
    EXPECT_EQ(empty.gradientPixmap(), nullptr);
}
