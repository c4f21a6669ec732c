// The external-control page changes the remote-control inputs while the
// program runs: after Apply, oscsend (liblo) reaches the engine on the new
// OSC port and no longer on the old one, and an sACN source reaches it on
// the new rig-input universe and no longer on the old one. Runs in a network
// namespace of its own.
#include "SettingsTestSupport.h"

#include "DMXInterface.h"
#include "GlimButton.h"
#include "OSCInputThread.h"
#include "OSCManager.h"
#include "PeerProcess.h"
#include "RawSacn.h"
#include "SettingsInputPopup.h"
#include "SettingsInputPopupContent.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace settingstest;

namespace {

constexpr int kFirstOscPort = 47030;
constexpr int kSecondOscPort = 47031;
constexpr int kPeerTimeoutMs = 10000;

class LiveInputTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (!engine)
            return;
        // Commands go straight to the engine here.
        engine->commandProcessor()->setTarget(engine->effectManager());
        page = std::make_unique<SettingsInputPopup>(images.popup.externalControl, 10, nullptr);
        content = page->content();
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        EngineTest::TearDown();
    }

    // Polls as the main window's input timers do until the condition holds
    // (generous bound: seconds, never asserted as a duration).
    bool pollUntil(const std::function<void()>& poll, const std::function<bool()>& condition)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            poll();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void oscsend(int port, const char* address, const char* value)
    {
        std::string errors;
        ASSERT_EQ(0, PeerProcess::run({"oscsend", "127.0.0.1", std::to_string(port), address, "f", value},
                                      kPeerTimeoutMs, nullptr, &errors))
            << errors;
    }

    bool oscListening()
    {
        const OSCInputThread* thread = engine->oscManager()->thread();
        return thread && thread->isListening();
    }

    const FxSettings& fx() { return engine->effectManager()->fx(); }

    std::unique_ptr<SettingsInputPopup> page;
    SettingsInputPopupContent* content = nullptr;
};

} // namespace

TEST_F(LiveInputTest, AppliedOscPortTakesEffectAtOnce)
{
    ASSERT_TRUE(PeerProcess::programExists("oscsend")) << "oscsend (Debian's liblo-tools) is missing";
    OSCManager* osc = engine->oscManager();
    auto flush = [osc] { osc->flush(); };

    type(content->oscPortEntry(), kFirstOscPort);
    click(content->oscApplyButton());
    EXPECT_EQ(osc->port(), kFirstOscPort);
    ASSERT_TRUE(pollUntil([] {}, [&] { return oscListening(); }));
    oscsend(kFirstOscPort, "/fx/blur", "0.5");
    EXPECT_TRUE(pollUntil(flush, [&] { return fx().blur == 0.5f; }));

    // A new port: the old one is closed, the new one listens.
    type(content->oscPortEntry(), kSecondOscPort);
    click(content->oscApplyButton());
    ASSERT_TRUE(pollUntil([] {}, [&] { return oscListening(); }));
    oscsend(kFirstOscPort, "/fx/blur", "0.875");
    oscsend(kSecondOscPort, "/fx/rotate", "0.75");
    EXPECT_TRUE(pollUntil(flush, [&] { return fx().transform.rotate == 1.0f; }));
    EXPECT_FLOAT_EQ(fx().blur, 0.5f) << "nothing arrives on the old port";

    // Port 0 switches the input off.
    type(content->oscPortEntry(), 0);
    click(content->oscApplyButton());
    EXPECT_EQ(osc->port(), 0);
    EXPECT_EQ(osc->thread(), nullptr);
    page->refresh();
    EXPECT_EQ(content->oscPortEntry()->value(), 0);
}

namespace {

CID deskCid()
{
    uint8_t bytes[CID::kSize] = {};
    for (int i = 0; i < CID::kSize; ++i)
        bytes[i] = uint8_t(0x40 + i);
    return CID(bytes);
}

} // namespace

TEST_F(LiveInputTest, AppliedRigInputTakesEffectAtOnce)
{
    sACNOutput* output = engine->sacnOutput();
    RawSacn::Source desk(deskCid(), "settings test desk");
    // The blur channel of the control block (fourth channel from the start port): 102 / 255 = 0.4.
    std::vector<uint8_t> block(DMXInterface::kBlockChannels, 0);
    block[3] = 102;
    auto sendTo = [&](uint16_t universe) {
        return [&desk, &block, universe, output] {
            desk.send(universe, 100, block);
            output->flushRigInput();
        };
    };

    type(content->universeEntry(), 7);
    type(content->portEntry(), 1);
    type(content->layerCountEntry(), 0);
    click(content->sacnApplyButton());
    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    output->rigInput(universe, port, layers);
    EXPECT_EQ(universe, 7);
    EXPECT_EQ(port, 1);
    EXPECT_TRUE(pollUntil(sendTo(7), [&] { return std::abs(fx().blur - 0.4f) < 0.01f; }));

    // Universe 8 from now on: a desk still sending full blur on universe 7
    // drives nothing, the one on universe 8 does.
    type(content->universeEntry(), 8);
    click(content->sacnApplyButton());
    std::vector<uint8_t> oldUniverse = block;
    oldUniverse[3] = 255;
    block[3] = 51; // 0.2
    auto bothDesks = [&] {
        desk.send(7, 100, oldUniverse);
        desk.send(8, 100, block);
        output->flushRigInput();
    };
    EXPECT_TRUE(pollUntil(bothDesks, [&] { return std::abs(fx().blur - 0.2f) < 0.01f; }));
    for (int i = 0; i < 5; ++i) {
        bothDesks();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NEAR(fx().blur, 0.2f, 0.01f) << "universe 7 was dropped";
}
