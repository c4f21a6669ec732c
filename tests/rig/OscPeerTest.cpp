// End to end with an independent OSC sender: liblo's oscsend and
// oscsendfile (which sends lines with one time tag as one bundle) reach the
// engine's OSC port inside this test's own network namespace, and after the
// flush the engine's state is what the messages say.
#include "Engine.h"
#include "OSCInputThread.h"
#include "OSCManager.h"
#include "PeerProcess.h"
#include "SliderManager.h"
#include "TrackManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr uint16_t kPort = 47010;
const std::string kPortText = std::to_string(kPort);
const std::string kHost = "127.0.0.1";
constexpr int kPeerTimeoutMs = 10000;

class OscPeerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PeerProcess::programExists("oscsend")) << "oscsend (Debian's liblo-tools) is missing";
        ASSERT_TRUE(PeerProcess::programExists("oscsendfile")) << "oscsendfile (liblo-tools) is missing";
        Engine::create();
        engine = Engine::instance();
        engine->oscManager()->setPort(kPort);
        ASSERT_TRUE(waitFor([&] {
            return engine->oscManager()->thread() && engine->oscManager()->thread()->isListening();
        }));
    }
    void TearDown() override { Engine::destroy(); }

    void oscsend(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"oscsend", kHost, kPortText});
        std::string errors;
        ASSERT_EQ(0, PeerProcess::run(args, kPeerTimeoutMs, nullptr, &errors)) << errors;
    }

    // Flushes the OSC input like the main window's timer until the
    // condition holds (or a few seconds pass).
    template <typename Condition>
    bool waitFor(Condition condition)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until) {
            engine->oscManager()->flush();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    Engine* engine = nullptr;
};

} // namespace

TEST_F(OscPeerTest, MessagesFromOscsendDriveTheEngine)
{
    EffectManagerWithCommandInterface* manager = engine->effectManager();
    oscsend({"/layer/1/intensity", "f", "0.25"});
    oscsend({"/layer/1/rate", "d", "0.125"});
    oscsend({"/fx/scale", "ff", "0", "1"});
    oscsend({"/fx/blur", "i", "1"});
    oscsend({"/layer/2/startColor", "i", std::to_string(int32_t(0xFF000080u))});
    oscsend({"/layer/3/endColor/a", "F"});
    oscsend({"/playbackMode", "i", "1"});

    const bool arrived = waitFor([&] {
        return manager->sliderManager().slider(SliderRate) == 0.125f && manager->fx().blur == 1.0f &&
               manager->trackManager().repeat() && manager->layerEndColor(2).alpha == 0;
    });
    EXPECT_TRUE(arrived);
    EXPECT_FLOAT_EQ(0.25f, manager->sliderManager().slider(SliderIntensity));
    EXPECT_FLOAT_EQ(0.125f, manager->sliderManager().slider(SliderRate));
    EXPECT_FLOAT_EQ(0.9f, manager->fx().transform.scale.x);
    EXPECT_FLOAT_EQ(1.1f, manager->fx().transform.scale.y);
    EXPECT_FLOAT_EQ(1.0f, manager->fx().blur);
    EXPECT_EQ(GlimUtils::sARGB(0x80, 0xFF, 0x00, 0x00), manager->layerStartColor(1));
    EXPECT_EQ(0, manager->layerEndColor(2).alpha);
    EXPECT_TRUE(manager->trackManager().repeat());
    EXPECT_EQ(int32_t(EffectManager::Playing), manager->playState());

    // Unknown addresses and unsupported types from a real sender change
    // nothing and the input goes on.
    oscsend({"/layer/1/Intensity", "f", "0.9"});
    oscsend({"/layer/1/intensity", "s", "0.9"});
    oscsend({"/layer/1/friction", "f", "0.375"});
    EXPECT_TRUE(waitFor([&] { return manager->sliderManager().slider(SliderFriction) == 0.375f; }));
    EXPECT_FLOAT_EQ(0.25f, manager->sliderManager().slider(SliderIntensity));
}

TEST_F(OscPeerTest, ABundleFromOscsendfileLandsInOneFlush)
{
    const std::string dir = PeerProcess::makeScratchDir("oscsendfile");
    const std::string file = dir + "/bundle.txt";
    {
        std::ofstream out(file);
        // One time tag for all three lines: one bundle.
        out << "e0000000.00000000 /layer/1/size f 0.75\n"
               "e0000000.00000000 /layer/1/startColor/g f 1.0\n"
               "e0000000.00000000 /fx/rotate f 0.75\n";
    }
    std::string errors;
    ASSERT_EQ(0, PeerProcess::run({"oscsendfile", kHost, kPortText, file}, kPeerTimeoutMs, nullptr, &errors))
        << errors;

    EffectManagerWithCommandInterface* manager = engine->effectManager();
    const GlimUtils::sARGB before = manager->sliderManager().startColor();
    ASSERT_TRUE(waitFor([&] { return manager->sliderManager().slider(SliderSize) == 0.75f; }));
    // The same flush carried the rest of the bundle.
    EXPECT_FLOAT_EQ(1.0f, manager->fx().transform.rotate);
    EXPECT_EQ(0xFF, manager->sliderManager().startColor().green);
    EXPECT_EQ(before.red, manager->sliderManager().startColor().red);
}
