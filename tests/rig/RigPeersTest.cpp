// The rig output and the rig input against independent peers inside the
// test's own network namespace: OLA's daemon and Wireshark's dissector read
// the universes a patch sends, and OLA drives the control channels.  OLA
// refuses loopback, so the namespace gets a veth pair: ours on luma0, OLA's
// on luma1.
#include "CID.h"
#include "Configuration.h"
#include "DMXInterface.h"
#include "Engine.h"
#include "OlaPeer.h"
#include "Patch.h"
#include "PeerNetwork.h"
#include "PeerProcess.h"
#include "RawSacn.h"
#include "RecordingCommandTarget.h"
#include "TsharkCapture.h"
#include "sACNOutput.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QSettings>

#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Records = std::vector<std::string>;

constexpr const char* kOurAddress = "192.0.2.1";
constexpr const char* kPeerAddress = "192.0.2.2";
constexpr const char* kOurCid = "7b0c93f2-1d4e-4a5b-9c6d-e8f7a6b5c4d3";
constexpr const char* kPeerName = "OLA desk";
constexpr const char* kPeerCid = "2e9d4c1a-5b3f-4e8d-a7c6-1f0e9d8c7b6a";
constexpr int kWaitMs = 8000;
constexpr int kRecorderSettleMs = 500;
// Generous: the packets of one frame need about a second on an idle machine.
constexpr int kPacketsTimeoutMs = 10000;

// Our patch: three universes, every lamp mode, the priority from the show.
// A 4 x 2 picture; pixel p's red byte is at index 3p.
const QString kShow = "<RigInput Universe=\"0\" Port=\"0\" Layers=\"0\"/><RigOutput>"
                      "<Patch Priority=\"142\" Width=\"4\" Height=\"2\"><Universes>"
                      "<Universe Id=\"1\"><Lamps>"
                      "<Lamp Port=\"0\" Mode=\"RGB\" Index=\"0\"/>"
                      "<Lamp Port=\"3\" Mode=\"CMY\" Index=\"3\"/>"
                      "<Lamp Port=\"6\" Mode=\"CYM\" Index=\"3\"/>"
                      "<Lamp Port=\"9\" Mode=\"Dimmer\" Index=\"6\"/>"
                      "<Lamp Port=\"12\" Mode=\"7Color\" Index=\"9\" Footprint=\"10\"/>"
                      "</Lamps></Universe>"
                      "<Universe Id=\"2\"><Lamps>"
                      "<Lamp Port=\"0\" Mode=\"RGB16\" Index=\"12\"/>"
                      "<Lamp Port=\"6\" Mode=\"CMY16\" Index=\"15\"/>"
                      "<Lamp Port=\"12\" Mode=\"CYM16\" Index=\"18\"/>"
                      "<Lamp Port=\"18\" Mode=\"Dimmer16\" Index=\"21\"/>"
                      "</Lamps></Universe>"
                      "<Universe Id=\"300\"><Lamps>"
                      "<Lamp Port=\"508\" Mode=\"7Color\" Index=\"0\"/>"
                      "</Lamps></Universe>"
                      "</Universes></Patch></RigOutput>";

std::vector<uint8_t> frameOf(int seed)
{
    std::vector<uint8_t> frame(4 * 2 * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(17 + i * 9 + seed * 101);
    return frame;
}

uint8_t inv(uint8_t v)
{
    return uint8_t((1.0 - v / 255.0) * 255.0);
}

// What each universe must carry for a frame, written out mode by mode.
std::map<int, std::vector<int>> expectedUniverses(const std::vector<uint8_t>& f)
{
    auto px = [&](int p, int c) { return f[size_t(p * 3 + c)]; };
    std::vector<int> u1 = {px(0, 0), px(0, 1), px(0, 2),
                           inv(px(1, 0)), inv(px(1, 1)), inv(px(1, 2)),
                           inv(px(1, 0)), inv(px(1, 2)), inv(px(1, 1)),
                           (px(2, 0) + px(2, 1) + px(2, 2)) / 3, 0, 0,
                           px(3, 0), 0, 0, px(3, 1), 0, px(3, 2), 0, 255};
    std::vector<int> u2 = {px(4, 0), 0, px(4, 1), 0, px(4, 2), 0,
                           inv(px(5, 0)), 0, inv(px(5, 1)), 0, inv(px(5, 2)), 0,
                           inv(px(6, 0)), 0, inv(px(6, 2)), 0, inv(px(6, 1)), 0,
                           (px(7, 0) + px(7, 1) + px(7, 2)) / 3, 0};
    std::vector<int> u300(512, 0);
    u300[508] = px(0, 0);
    u300[511] = px(0, 1);
    return {{1, u1}, {2, u2}, {300, u300}};
}

class RigPeers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH"))
            GTEST_SKIP() << "run through tests/run_test.sh";
        ASSERT_TRUE(PeerNetwork::onlyLoopback()) << "peer tests run only inside their own network namespace";
        for (const char* program : {"olad", "ola_patch", "ola_recorder", "ola_streaming_client", "tshark", "setpriv"})
            ASSERT_TRUE(PeerProcess::programExists(program)) << program << " is missing (see the Makefile's DEPS)";
        std::string error;
        m_vethAdded = true;
        ASSERT_TRUE(PeerNetwork::addVethPair(kOurAddress, kPeerAddress, &error)) << error;
        OlaPeer::Config config;
        config.ip = kPeerAddress;
        config.instanceName = kPeerName;
        config.cid = kPeerCid;
        ASSERT_TRUE(m_ola.start(config, &error)) << error;

        QSettings("QLX", "lumaTile").clear();
        Engine::create();
        m_engine = Engine::instance();
        m_engine->configuration()->setRigOutputSourceCID(kOurCid);
        m_engine->configuration()->setRigOutputIP(kOurAddress);
        m_output = m_engine->sacnOutput();
        m_output->reloadInterfaceAddress();
    }

    void TearDown() override
    {
        if (m_engine)
            Engine::destroy();
        QSettings("QLX", "lumaTile").clear();
        if (HasFailure())
            std::cerr << "olad's log:\n" << m_ola.log() << std::endl;
        m_ola.stop();
        if (m_vethAdded)
            PeerNetwork::removeVethPair();
    }

    OlaPeer m_ola;
    bool m_vethAdded = false;
    Engine* m_engine = nullptr;
    sACNOutput* m_output = nullptr;
};

TEST_F(RigPeers, OlaAndTheDissectorReceiveThePatchedUniverses)
{
    std::string error;
    ASSERT_TRUE(m_ola.patch(true, 0, 1, &error)) << error;
    ASSERT_TRUE(m_ola.patch(true, 1, 2, &error)) << error;
    const std::string dir = PeerProcess::makeScratchDir("recorder");
    PeerProcess recorder;
    const PeerProcess::Options options = PeerProcess::outputsIn(dir);
    ASSERT_TRUE(recorder.start({"ola_recorder", "--record", dir + "/show", "--universes", "1,2", "--duration", "30"},
                               options));
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecorderSettleMs));
    TsharkCapture capture;
    ASSERT_TRUE(capture.start("luma0", &error)) << error;

    // "Output/Rig/IP" names our veth address: the universes go out there
    // and not on loopback.
    RawSacn::Listener onVeth({1, 2, 300}, kOurAddress);
    RawSacn::Listener onLoopback({1, 2, 300}, "127.0.0.1");
    ASSERT_TRUE(onVeth.ok());
    ASSERT_TRUE(onLoopback.ok());

    QDomDocument document;
    ASSERT_TRUE(document.setContent("<lumaTile>" + kShow + "</lumaTile>"));
    ASSERT_TRUE(m_output->load(nullptr, document.documentElement()));
    ASSERT_NE(nullptr, m_output->patch());
    // The thread runs and has opened its universes, but no frame has come.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    const std::vector<std::vector<uint8_t>> frames = {frameOf(1), frameOf(2)};
    size_t seen = 0;
    for (const std::vector<uint8_t>& frame : frames) {
        m_output->pushFrame(frame.data(), int(frame.size()));
        // Each frame goes out in the four quick sends and at least one
        // keep-alive: wait for those packets themselves, on every universe.
        seen += 5;
        for (int universe : {1, 2, 300})
            ASSERT_TRUE(onVeth.waitFor(universe, seen, kPacketsTimeoutMs)) << "universe " << universe;
    }
    const size_t expected = 3 * 2 * 5;
    std::vector<DecodedE131Packet> packets;
    ASSERT_TRUE(capture.stop(expected, &packets, &error)) << error;
    m_output->clearPatch();
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecorderSettleMs));
    recorder.stop(SIGINT, kWaitMs);

    EXPECT_FALSE(onVeth.packets().empty());
    EXPECT_TRUE(onLoopback.packets().empty()) << "sent on an interface that \"Output/Rig/IP\" does not name";

    // The dissector: every field of every packet we sent.
    const std::map<int, std::vector<int>> first = expectedUniverses(frames[0]);
    const std::map<int, std::vector<int>> second = expectedUniverses(frames[1]);
    std::map<int, std::vector<int>> sequences;
    size_t ours = 0;
    for (const DecodedE131Packet& p : packets) {
        if (p.sourceName != "lumaTile")
            continue;
        ++ours;
        SCOPED_TRACE("universe " + std::to_string(p.universe) + " sequence " + std::to_string(p.sequence));
        EXPECT_FALSE(p.malformed);
        EXPECT_EQ(kOurAddress, p.ipSource);
        EXPECT_EQ(kOurCid, p.cid);
        EXPECT_EQ(142, p.priority);
        EXPECT_EQ(0, p.startCode);
        ASSERT_EQ(1u, first.count(p.universe)) << "a universe that is not patched";
        EXPECT_TRUE(p.slots == first.at(p.universe) || p.slots == second.at(p.universe))
            << "slots that no pushed frame gives (zeros would mean a send before the first frame)";
        sequences[p.universe].push_back(p.sequence);
    }
    EXPECT_GE(ours, expected);
    for (const auto& s : sequences) {
        SCOPED_TRACE("universe " + std::to_string(s.first));
        EXPECT_GE(s.second.size(), 10u);
        for (size_t i = 1; i < s.second.size(); ++i)
            EXPECT_EQ((s.second[i - 1] + 1) & 0xFF, s.second[i]);
    }

    // OLA: the universes it was patched to, first frame then second.
    const std::string show = PeerProcess::readFile(dir + "/show");
    for (int universe : {1, 2}) {
        SCOPED_TRACE("OLA universe " + std::to_string(universe));
        const std::vector<std::vector<int>> got = OlaPeer::recordedFrames(show, universe);
        ASSERT_FALSE(got.empty()) << "ola_recorder saw nothing: " << PeerProcess::readFile(options.stderrPath);
        // OLA fills the universe to 512 slots it was not sent.
        auto prefix = [](std::vector<int> v, size_t n) {
            v.resize(n);
            return v;
        };
        const std::vector<int>& a = first.at(universe);
        const std::vector<int>& b = second.at(universe);
        EXPECT_EQ(a, prefix(got.front(), a.size()));
        EXPECT_EQ(b, prefix(got.back(), b.size()));
        for (const std::vector<int>& g : got)
            EXPECT_TRUE(prefix(g, a.size()) == a || prefix(g, b.size()) == b) << "OLA saw a frame never sent";
    }
}

// Polls the rig input as the main window's timer does until the records
// match, or the time is up.
Records flushUntil(sACNOutput* output, RecordingCommandTarget& target, const Records& wanted, int timeoutMs)
{
    Records all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        output->flushRigInput();
        for (const std::string& r : target.take())
            all.push_back(r);
        if (all.size() >= wanted.size() && Records(all.end() - long(wanted.size()), all.end()) == wanted)
            return wanted;
        std::this_thread::sleep_for(std::chrono::milliseconds(22));
    }
    return all;
}

TEST_F(RigPeers, OlaDrivesTheControlChannels)
{
    constexpr uint16_t kUniverse = 5;
    constexpr uint16_t kPort = 3;
    std::string error;
    ASSERT_TRUE(m_ola.patch(false, 0, kUniverse, &error)) << error;

    RecordingCommandTarget target;
    m_output->rigInputDecoder().setCommandTarget(&target);
    m_output->setRigInput(kUniverse, kPort, 2);

    const std::string dir = PeerProcess::makeScratchDir("streaming");
    PeerProcess client;
    PeerProcess::Options options = PeerProcess::outputsIn(dir);
    options.stdinPipe = true;
    ASSERT_TRUE(client.start({"ola_streaming_client", "-u", std::to_string(kUniverse), "--priority", "100"}, options));

    // The control block from slot 3 on: global, layer 1, layer 2.
    std::vector<int> block(kPort - 1 + DMXInterface::kBlockChannels, 0);
    auto channel = [&](int c) -> int& { return block[size_t(kPort - 1 + c - 1)]; };
    auto send = [&](const Records& wanted) {
        Records got;
        // A line is one frame; repeated in case OLA had not yet connected.
        for (int attempt = 0; attempt < 10 && got != wanted; ++attempt) {
            EXPECT_TRUE(client.writeInput(OlaPeer::commaList(block) + "\n")) << "ola_streaming_client ended";
            got = flushUntil(m_output, target, wanted, 800);
        }
        return got;
    };

    channel(1) = 1;
    channel(2) = 1;
    channel(3) = 44;
    channel(4) = 255;
    EXPECT_EQ(Records({"SetRepeat 1", "Play", "Seek 300000", "SetFx 1 -1 -1 -0.01 -0.01 0.9 0.9 -2"}),
              send({"SetRepeat 1", "Play", "Seek 300000", "SetFx 1 -1 -1 -0.01 -0.01 0.9 0.9 -2"}));
    channel(12) = 128;
    channel(16) = 255;
    channel(19) = 128;
    channel(24) = 3;
    EXPECT_EQ(Records({"SetLayerSlider 0 0 0.50196", "Notify 16 0", "SetLayerStartColor 0 80ff0000", "Notify 17",
                       "SetLayerEffect 0 2"}),
              send({"SetLayerSlider 0 0 0.50196", "Notify 16 0", "SetLayerStartColor 0 80ff0000", "Notify 17",
                    "SetLayerEffect 0 2"}));
    channel(30 + 1) = 255; // layer 2, rate
    channel(30 + 13) = 2;  // layer 2, tap
    EXPECT_EQ(Records({"SetLayerSlider 1 1 1", "LayerTouch 1 0 Pressed -1 -1", "LayerTouch 1 0 Released -1 -1"}),
              send({"SetLayerSlider 1 1 1", "LayerTouch 1 0 Pressed -1 -1", "LayerTouch 1 0 Released -1 -1"}));
    // Layer 3 is beyond the layer count: never written.
    channel(48) = 200;
    channel(4) = 0;
    EXPECT_EQ(Records({"SetFx 0 -1 -1 -0.01 -0.01 0.9 0.9 -2"}), send({"SetFx 0 -1 -1 -0.01 -0.01 0.9 0.9 -2"}));

    // A source of higher priority takes over; when it stops, it is reported
    // lost and OLA drives again.
    RawSacn::Source desk(CID::fromString("99999999-8888-7777-6666-555555555555"), "second desk");
    std::vector<uint8_t> deskSlots(block.size(), 0);
    for (size_t i = 0; i < block.size(); ++i)
        deskSlots[i] = uint8_t(block[i]);
    deskSlots[kPort - 1 + 3] = 51; // blur 0.2
    Records got;
    for (int i = 0; i < 20 && got != Records({"SetFx 0.2 -1 -1 -0.01 -0.01 0.9 0.9 -2"}); ++i) {
        ASSERT_TRUE(desk.send(kUniverse, 150, deskSlots));
        got = flushUntil(m_output, target, {"SetFx 0.2 -1 -1 -0.01 -0.01 0.9 0.9 -2"}, 100);
    }
    EXPECT_EQ(Records({"SetFx 0.2 -1 -1 -0.01 -0.01 0.9 0.9 -2"}), got);
    // OLA's frames (blur 0) are now ignored.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(client.writeInput(OlaPeer::commaList(block) + "\n"));
        ASSERT_TRUE(desk.send(kUniverse, 150, deskSlots));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        m_output->flushRigInput();
        EXPECT_TRUE(target.take().empty()) << "the lower-priority source got through";
    }
    // The desk falls silent; after the receiver's loss time OLA's values
    // come back.
    EXPECT_EQ(Records({"SetFx 0 -1 -1 -0.01 -0.01 0.9 0.9 -2"}),
              send({"SetFx 0 -1 -1 -0.01 -0.01 0.9 0.9 -2"}));

    // Packets for another universe, unicast to the receive port, drive nothing.
    deskSlots[kPort - 1 + 3] = 77;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(desk.send(kUniverse + 1, 200, deskSlots, 0, 0, kOurAddress));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    m_output->flushRigInput();
    EXPECT_TRUE(target.take().empty());

    // All four layer blocks once the layer count says so; what layer 3 held
    // all along arrives with the first packet after the restart.
    m_output->setRigInput(kUniverse, kPort, 4);
    channel(12 + 3 * 18 + 3) = 77; // layer 4, friction
    EXPECT_EQ(Records({"SetLayerSlider 2 0 0.78431", "SetLayerSlider 3 3 0.30196"}),
              send({"SetLayerSlider 2 0 0.78431", "SetLayerSlider 3 3 0.30196"}));

    // Universe 0 or port 0 switch the rig input off.
    for (const std::pair<uint16_t, uint16_t>& off : {std::make_pair(uint16_t(0), kPort), std::make_pair(kUniverse, uint16_t(0))}) {
        SCOPED_TRACE("universe " + std::to_string(off.first) + " port " + std::to_string(off.second));
        m_output->setRigInput(off.first, off.second, 2);
        EXPECT_FALSE(m_output->isRigInputActive());
        channel(4) = channel(4) == 0 ? 255 : 0;
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(client.writeInput(OlaPeer::commaList(block) + "\n"));
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }
        m_output->flushRigInput();
        EXPECT_TRUE(target.take().empty());
    }
    client.closeInput();
    client.wait(kWaitMs);

    m_output->rigInputDecoder().setCommandTarget(nullptr);
}

} // namespace
