// The engine's lifetime and its round trip through the settings store: what
// start-up replays as commands and what exit writes back.
#include "CommandMessage.h"
#include "Configuration.h"
#include "Engine.h"
#include "FxSettings.h"
#include "NotificationClient.h"
#include "NotificationManager.h"
#include "SliderManager.h"
#include "TrackManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records the commands that reach the effect manager, in order, and lets
// them through so the engine's state follows them.
class RecordingEffectManager : public EffectManagerWithCommandInterface
{
public:
    // One entry per command: the command's name, then its arguments separated by spaces. The tests
    // compare the whole list, so an extra, missing or reordered command fails them.
    std::vector<std::string> calls;

    // Each override records first and forwards second, so the entry shows the arguments as they
    // arrived, whatever the base class then makes of them. Its result is passed back unchanged
    // where there is one.
    void setSlider(EnumSliders index, float value) override
    {
        record("setSlider", int(index), value);
        EffectManagerWithCommandInterface::setSlider(index, value);
    }
    void setStartColor(GlimUtils::sARGB c) override
    {
        record("setStartColor", argb(c));
        EffectManagerWithCommandInterface::setStartColor(c);
    }
    void setEndColor(GlimUtils::sARGB c) override
    {
        record("setEndColor", argb(c));
        EffectManagerWithCommandInterface::setEndColor(c);
    }
    void setRepeat(bool repeat) override
    {
        record("setRepeat", int(repeat));
        EffectManagerWithCommandInterface::setRepeat(repeat);
    }
    bool setTimelineScale(float scale) override
    {
        record("setTimelineScale", scale);
        return EffectManagerWithCommandInterface::setTimelineScale(scale);
    }
    bool setOffscreenSize(int32_t width, int32_t height) override
    {
        record("setOffscreenSize", width, height);
        return EffectManagerWithCommandInterface::setOffscreenSize(width, height);
    }
    bool setFx(const FxSettings& fx) override
    {
        record("setFx", fx.blur, fx.contrast, fx.brightness, fx.transform.translate.x, fx.transform.translate.y,
               fx.transform.scale.x, fx.transform.scale.y, fx.transform.rotate);
        return EffectManagerWithCommandInterface::setFx(fx);
    }
    bool setRigInput(uint16_t universe, uint16_t port, uint8_t layers) override
    {
        // The layer count is a uint8_t, which a stream would print as a character. The cast makes
        // 3 appear as "3".
        record("setRigInput", universe, port, int(layers));
        return EffectManagerWithCommandInterface::setRigInput(universe, port, layers);
    }
    bool setOscPort(uint16_t port) override
    {
        record("setOscPort", port);
        return EffectManagerWithCommandInterface::setOscPort(port);
    }

private:
    static std::string argb(GlimUtils::sARGB c)
    {
        std::ostringstream s;
        // The channels are widened before shifting, because an alpha of 0x80 or more shifted by 24
        // bits does not fit a signed int. Alpha 80, red 11, green 22, blue 33 gives "80112233".
        // There is no zero padding, so a colour with a small alpha yields fewer than eight digits.
        s << std::hex << ((uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue);
        return s.str();
    }
    // The fold puts a space before each argument and streams it with the default precision of six
    // digits. That is why 0.3f is recorded as "0.3" and 1.0f as "1", and why the expected texts
    // can be written so plainly.
    template <typename... Args>
    void record(const char* name, Args... args)
    {
        std::ostringstream s;
        s << name;
        ((s << ' ' << args), ...);
        calls.push_back(s.str());
    }
};

// Remembers what each flush delivered and whether the show counted as
// modified while it was delivered.
class RecordingClient : public NotificationClient
{
public:
    std::vector<uint16_t> codes;
    // One entry per delivery, so its length also tells how many flushes reached the client.
    std::vector<bool> modifiedDuringDelivery;
    // Has to be set before the first delivery, since notify() uses it unchecked.
    NotificationManager* manager = nullptr;

    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        for (const auto& entry : notifications)
            codes.push_back(entry.first);
        // Asked here and not after the restore, because restoreSettings() clears the flag once the
        // delivery is over.
        modifiedDuringDelivery.push_back(manager->isModified());
    }
};

// These tests clear the settings store: they run only inside the test
// runner, which gives every test a settings folder of its own.
bool insideTestRunner()
{
    // The variable's presence is enough; its value is not looked at.
    return qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH");
}

// Puts a recorder between the command processor and the effect state. Commands sent through the
// processor land in the recorder, which applies them to itself; the engine's own effect manager
// sees none of them until a test makes it the target again.
class EngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before anything touches the store, so a run outside the runner does not wipe real
        // settings. The skip returns from SetUp() with engine still null, and googletest then
        // leaves out the test body but still calls TearDown().
        if (!insideTestRunner())
            GTEST_SKIP() << "run through tests/run_test.sh, which isolates the settings store";
        QSettings("QLX", "lumaTile").clear();
        Engine::create();
        engine = Engine::instance();
        ASSERT_NE(nullptr, engine);
        // Initialised before it becomes the target, so it is ready when the first command arrives.
        recorder.initialize();
        engine->commandProcessor()->setTarget(&recorder);
    }
    void TearDown() override
    {
        // Null after a skip or a failed start. Returning here also keeps the store untouched
        // outside the runner.
        if (!engine)
            return;
        // The recorder is a fixture member and outlives the engine, so it is cleared while the
        // engine its commands acted on still exists.
        recorder.clear();
        Engine::destroy();
        // Comes after the destruction, so that anything written on the way out is removed as well.
        QSettings("QLX", "lumaTile").clear();
    }

    Engine* engine = nullptr;
    RecordingEffectManager recorder;
};

} // namespace

// A plain test without the fixture, because it has to see instance() before any engine was
// created.
TEST(EngineLifetime, OneInstanceFromCreateToDestroy)
{
    EXPECT_EQ(nullptr, Engine::instance());
    Engine::create();
    Engine* first = Engine::instance();
    ASSERT_NE(nullptr, first);
    // A second create() has to keep the existing engine, or pointers obtained earlier would
    // dangle.
    Engine::create();
    EXPECT_EQ(first, Engine::instance());
    Engine::destroy();
    EXPECT_EQ(nullptr, Engine::instance());
    // Destroying when there is no engine has to be harmless.
    Engine::destroy();
    EXPECT_EQ(nullptr, Engine::instance());
}

TEST(EngineLifetime, ConstructionWiresTheCommandsAndBuildsTheHueTable)
{
    GlimUtils::sRGB colour;
    Engine::create();
    Engine* engine = Engine::instance();

    // Position 0 of the hue table is pure red; the table exists as soon as the engine does.
    GlimUtils::hueTableColor(0.0f, colour);
    EXPECT_EQ(GlimUtils::sRGB(255, 0, 0), colour);

    // Commands reach the engine's own effect manager without further set-up.
    CommandMessage::sSlider size;
    size.slider = SliderSize;
    size.value = 0.25f;
    EXPECT_TRUE(engine->commandProcessor()->process(CommandMessage::createSetSlider(size)));
    EXPECT_FLOAT_EQ(0.25f, engine->effectManager()->sliderManager().slider(SliderSize));

    Engine::destroy();
    // colour still holds red from the lookup above, so this also shows that a lookup without a
    // table overwrites its output with the default colour.
    GlimUtils::hueTableColor(0.0f, colour);
    EXPECT_EQ(GlimUtils::sRGB(), colour);
}

TEST_F(EngineTest, RestoreFromEmptySettingsReplaysTheDefaultsInOrder)
{
    engine->restoreSettings();

    // Sliders in index order, then the two colours, timeline, offscreen size, effects, rig input
    // and OSC port. In setFx the two scales default to 1 and the other values to 0, which leaves
    // the picture unchanged.
    const std::vector<std::string> expected = {
        "setSlider 0 1",
        "setSlider 1 0.5",
        "setSlider 2 0.5",
        "setSlider 3 0.5",
        "setStartColor ffffa000",
        "setEndColor fffa00ff",
        "setRepeat 0",
        "setTimelineScale 0.5",
        "setOffscreenSize 256 256",
        "setFx 0 0 0 0 0 1 1 0",
        "setRigInput 0 0 1",
        "setOscPort 0",
    };
    EXPECT_EQ(expected, recorder.calls);
    EXPECT_FALSE(engine->notificationManager()->isModified());
}

TEST_F(EngineTest, RestoreReplaysStoredValuesAndLeavesTheShowUnmodified)
{
    {
        // The inner block ends this QSettings object before the restore reads the store.
        QSettings s("QLX", "lumaTile");
        s.setValue("Version", "1.0.0.0");
        // Sliders are stored as whole percentages, so 25 comes back as 0.25. Rate and Size are
        // left out on purpose: they have to fall back to 0.5 next to stored neighbours.
        s.setValue("Engine/Slider/Intensity", 25);
        s.setValue("Engine/Slider/Friction", 75);
        s.setValue("Engine/Slider/StartColor", 0x80112233u);
        s.setValue("Engine/Slider/EndColor", 0xff445566u);
        s.setValue("Timeline/Repeat", 1);
        // A percentage as well: 20 becomes a timeline scale of 0.2.
        s.setValue("Timeline/Zoom", 20);
        s.setValue("Engine/OffscreenTextureWidth", 320);
        s.setValue("Engine/OffscreenTextureHeight", 96);
        // Effect values are stored in ten-thousandths: 5000 is 0.5, 20000 is 2 and -2500 is -0.25.
        // The effect keys not set here keep their defaults, such as a vertical scale of 1.
        s.setValue("FX/Blur", 5000);
        s.setValue("FX/ScaleX", 20000);
        s.setValue("FX/Rotate", -2500);
        s.setValue("Input/Rig/Universe", 7);
        s.setValue("Input/Rig/Port", 100);
        s.setValue("Input/Rig/Layers", 3);
        s.setValue("Input/OSC/Port", 9000);
    }
    RecordingClient client;
    client.manager = engine->notificationManager();
    engine->notificationManager()->subscribe(&client);

    engine->restoreSettings();

    const std::vector<std::string> expected = {
        "setSlider 0 0.25",
        "setSlider 1 0.5",
        "setSlider 2 0.5",
        "setSlider 3 0.75",
        "setStartColor 80112233",
        "setEndColor ff445566",
        "setRepeat 1",
        "setTimelineScale 0.2",
        "setOffscreenSize 320 96",
        "setFx 0.5 0 0 0 0 2 1 -0.25",
        "setRigInput 7 100 3",
        "setOscPort 9000",
    };
    EXPECT_EQ(expected, recorder.calls);
    // The replayed commands post show-modifying notifications; the restored
    // state is still the unmodified starting point.
    EXPECT_FALSE(engine->notificationManager()->isModified());
    // The restored state was announced once, before the flag was cleared.
    EXPECT_EQ(std::vector<bool>{true}, client.modifiedDuringDelivery);
    // Looks for these codes among those delivered and does not compare the full list, so further
    // notifications do not break the test.
    for (uint16_t code : {NotificationManager::RepeatChanged, NotificationManager::TimelineScaleChanged,
                          NotificationManager::InputSettingsChanged})
        EXPECT_NE(client.codes.end(), std::find(client.codes.begin(), client.codes.end(), code)) << code;
    // The client is a local object. It has to leave the manager before it goes out of scope, or a
    // later flush would call a dead object.
    engine->notificationManager()->unsubscribe(&client);
    engine->notificationManager()->flush();

    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    // The recorder forwards what it records, so the rig and OSC settings have to arrive in the
    // engine's own objects too, not just in the list of calls.
    engine->sacnOutput()->rigInput(universe, port, layers);
    EXPECT_EQ(7, universe);
    EXPECT_EQ(100, port);
    EXPECT_EQ(3, layers);
    EXPECT_EQ(9000, engine->oscManager()->port());
}

TEST_F(EngineTest, StoreWritesTheCurrentStateBack)
{
    // Exit reads the engine's own state, so this time the commands go to it.
    CommandProcessor* processor = engine->commandProcessor();
    processor->setTarget(engine->effectManager());
    // Fills the engine with the defaults first. The values not changed below, such as Intensity
    // and EndColor, are then known and can be checked after storing.
    engine->restoreSettings();

    CommandMessage::sSlider rate;
    rate.slider = 1;
    rate.value = 0.3f;
    processor->process(CommandMessage::createSetSlider(rate));
    GlimUtils::sARGB start;
    start.alpha = 0xff;
    start.red = 0x01;
    start.green = 0x02;
    start.blue = 0x03;
    processor->process(CommandMessage::createSetStartColor(start));
    processor->process(CommandMessage::createSetRepeat(true));
    processor->process(CommandMessage::createSetTimelineScale(0.75f));
    processor->process(CommandMessage::createSetOffscreenSize(512, 128));
    // Two fields differ from the defaults, so the checks below cover changed values as well as a
    // scale left at 1.
    FxSettings fx;
    fx.contrast = 0.125f;
    fx.transform.translate.y = -0.5f;
    processor->process(CommandMessage::createSetFx(fx));
    processor->process(CommandMessage::createSetRigInput(3, 12, 4));
    processor->process(CommandMessage::createSetOscPort(8000));

    engine->storeSettings();

    // On disk at once: at exit no event loop runs any more to write it, and
    // what comes after may fail. (A QSettings made here would write what is
    // pending itself, so the file is read directly.)
    QFile file(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/QLX/lumaTile.conf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    EXPECT_TRUE(onDisk.contains("Zoom=75")) << onDisk.constData();
    EXPECT_TRUE(onDisk.contains("OffscreenTextureWidth=512")) << onDisk.constData();

    QSettings s("QLX", "lumaTile");
    // The reverse of the restore: 0.3 is written as 30, and the untouched Intensity of 1 as 100.
    EXPECT_EQ(30, s.value("Engine/Slider/Rate").toInt());
    EXPECT_EQ(100, s.value("Engine/Slider/Intensity").toInt());
    EXPECT_EQ(0xff010203u, s.value("Engine/Slider/StartColor").toUInt());
    EXPECT_EQ(0xfffa00ffu, s.value("Engine/Slider/EndColor").toUInt());
    EXPECT_EQ(1, s.value("Timeline/Repeat").toInt());
    EXPECT_EQ(75, s.value("Timeline/Zoom").toInt());
    EXPECT_EQ(512, s.value("Engine/OffscreenTextureWidth").toInt());
    EXPECT_EQ(128, s.value("Engine/OffscreenTextureHeight").toInt());
    // Ten-thousandths again: 0.125 becomes 1250, -0.5 becomes -5000 and the default scale of 1
    // becomes 10000.
    EXPECT_EQ(1250, s.value("FX/Contrast").toInt());
    EXPECT_EQ(-5000, s.value("FX/TranslateY").toInt());
    EXPECT_EQ(10000, s.value("FX/ScaleX").toInt());
    EXPECT_EQ(3, s.value("Input/Rig/Universe").toInt());
    EXPECT_EQ(12, s.value("Input/Rig/Port").toInt());
    EXPECT_EQ(4, s.value("Input/Rig/Layers").toInt());
    EXPECT_EQ(8000, s.value("Input/OSC/Port").toInt());
    // Without a patch the stored priority is left alone.
    EXPECT_EQ(100, s.value("Output/Rig/Priority").toInt());

    // What was stored is what the next start replays.
    processor->setTarget(&recorder);
    // Makes the indices below count from the start of this restore.
    recorder.calls.clear();
    engine->restoreSettings();
    // Stops the test if the count is off, since the lines below index into the list. The positions
    // follow the replay order: 1 is Rate, 4 the start colour, 8 the offscreen size, 9 the effects,
    // 10 the rig input.
    ASSERT_EQ(12u, recorder.calls.size());
    EXPECT_EQ("setSlider 1 0.3", recorder.calls[1]);
    EXPECT_EQ("setStartColor ff010203", recorder.calls[4]);
    EXPECT_EQ("setOffscreenSize 512 128", recorder.calls[8]);
    EXPECT_EQ("setFx 0 0.125 0 0 -0.5 1 1 0", recorder.calls[9]);
    EXPECT_EQ("setRigInput 3 12 4", recorder.calls[10]);
}
