// The rig output's own behaviour: which rig-input packets drive the control
// block and which source wins, starting and stopping the output thread, and
// what goes out on the wire for pushed frames.  Runs in a network namespace
// of its own: the output thread opens real sockets on its loopback.
#include "CIPAddr.h"
#include "DMXInterface.h"
#include "Patch.h"
#include "RawSacn.h"
#include "RecordingCommandTarget.h"
#include "sACNOutput.h"
#include "sACNOutputThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Records = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

CID cidOf(uint8_t tag)
{
    uint8_t bytes[CID::kSize] = {};
    for (int i = 0; i < CID::kSize; ++i)
        bytes[i] = uint8_t(tag + i);
    return CID(bytes);
}

// The rig input of an output thread that is never started: universeData and
// sourceLost are called as the receiver would.
class InputSources : public ::testing::Test
{
protected:
    static constexpr uint16_t kUniverse = 7;

    void SetUp() override
    {
        input.setCommandTarget(&target);
        input.setUniverse(kUniverse);
        input.setPort(1);
        input.setLayerCount(0);
        thread = std::make_unique<sACNOutputThread>(nullptr, &input, QString());
    }

    void packet(uint8_t cidTag, uint8_t priority, const std::vector<uint8_t>& bytes, uint16_t universe = kUniverse,
                uint8_t startCode = 0)
    {
        thread->universeData(cidOf(cidTag), "desk", CIPAddr(), universe, 0, 0, 0, priority, startCode,
                             uint16_t(bytes.size()), bytes.data());
    }

    // A packet whose blur channel carries `blur`; the blur that reached the
    // engine, or -1 when the packet drove nothing.
    int blurFrom(uint8_t cidTag, uint8_t priority, uint8_t blur)
    {
        std::vector<uint8_t> bytes(16, 0);
        bytes[3] = blur;
        packet(cidTag, priority, bytes);
        input.flush();
        const Records records = target.take();
        if (records.empty())
            return -1;
        const std::string& fx = records.back();
        return int(std::lround(std::stod(fx.substr(6, fx.find(' ', 6) - 6)) * 255.0));
    }

    RecordingCommandTarget target;
    DMXInterface input;
    std::unique_ptr<sACNOutputThread> thread;
};

TEST_F(InputSources, OnlyDmxOfTheInputUniverseFromTheStartPortOn)
{
    input.setPort(12);
    thread = std::make_unique<sACNOutputThread>(nullptr, &input, QString());

    std::vector<uint8_t> full(512, 0);
    full[11] = 1; // slot 12: the playback channel
    const std::vector<std::pair<const char*, std::function<void()>>> ignored = {
        {"per-address priority", [&] { packet(1, 100, full, kUniverse, 0xDD); }},
        {"another universe", [&] { packet(1, 100, full, kUniverse + 1); }},
        {"no slot beyond the start port", [&] { packet(1, 100, std::vector<uint8_t>(12, 1)); }},
    };
    for (const auto& i : ignored) {
        SCOPED_TRACE(i.first);
        i.second();
        input.flush();
        EXPECT_TRUE(target.take().empty());
    }

    // 512 bytes from port 12 give 501 bytes: the block's last channel is the
    // packet's last slot when the block starts 83 bytes before the end.
    packet(1, 100, full);
    input.flush();
    EXPECT_EQ(Records({"SetRepeat 1", "Play"}), target.take());

    std::vector<uint8_t> thirteen(13, 0);
    thirteen[11] = 0;
    thirteen[12] = 1; // the first position channel
    packet(1, 100, thirteen);
    input.flush();
    EXPECT_EQ(Records({"Pause", "Seek 256000"}), target.take());
}

TEST_F(InputSources, TheHighestCurrentPriorityDrives)
{
    struct Step
    {
        const char* what;
        uint8_t source;
        uint8_t priority;
        uint8_t blur;
        int drives; // blur that reaches the engine, -1 for none
    };
    const uint8_t A = 1, B = 2;
    const std::vector<Step> steps = {
        {"A alone at 100", A, 100, 10, 10},
        {"B appears at 150 and takes over", B, 150, 20, 20},
        {"A is ignored now", A, 100, 11, -1},
        {"B still drives", B, 150, 21, 21},
        {"B lowers to 90: A wins from its next packet", B, 90, 22, -1},
        {"A drives again", A, 100, 12, 12},
        {"B at 90 stays out", B, 90, 23, -1},
        {"B raises to 200 and takes over alone", B, 200, 24, 24},
        {"A at 100 does not flicker in", A, 100, 13, -1},
        {"equal highest priorities both drive", A, 200, 14, 14},
        {"", B, 200, 25, 25},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.drives, blurFrom(s.source, s.priority, s.blur));
    }
}

TEST_F(InputSources, ALostWinnerHandsBackAndALoneSourceNeverLocksItself)
{
    const uint8_t A = 1, B = 2;
    EXPECT_EQ(10, blurFrom(A, 100, 10));
    EXPECT_EQ(20, blurFrom(B, 150, 20));
    EXPECT_EQ(-1, blurFrom(A, 100, 11));

    SourceKey lostB;
    lostB.cid = cidOf(B);
    lostB.universe = kUniverse;
    thread->sourceLost(lostB, kUniverse + 1); // another universe: nothing
    EXPECT_EQ(-1, blurFrom(A, 100, 12));
    thread->sourceLost(lostB, kUniverse);
    EXPECT_EQ(100, thread->highestInputPriority());
    EXPECT_EQ(13, blurFrom(A, 100, 13));

    // The only source lowering its priority keeps driving.
    EXPECT_EQ(14, blurFrom(A, 20, 14));
    EXPECT_EQ(20, thread->highestInputPriority());

    SourceKey lostA;
    lostA.cid = cidOf(A);
    thread->sourceLost(lostA, kUniverse);
    EXPECT_EQ(0, thread->highestInputPriority());
    EXPECT_EQ(15, blurFrom(B, 1, 15));
}

// A stop that comes before the thread has run a single line must not hang:
// the request is never overwritten by the starting thread.
TEST(OutputThread, StoppingAtOnceNeverHangs)
{
    DMXInterface input;
    input.setUniverse(1);
    input.setPort(1);
    Patch patch;
    patch.setWidth(2);
    patch.setHeight(1);
    patch.addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));
    constexpr int kRounds = 200;
    for (int i = 0; i < kRounds; ++i) {
        sACNOutputThread thread(i % 2 ? &patch : nullptr, &input, QString());
        if (i % 3 != 0)
            thread.start();
        if (i % 5 == 0)
            std::this_thread::yield();
    }
    sACNOutputThread neverStarted(&patch, &input, QString());
    neverStarted.stop();
    SUCCEED();
}

// Frames pushed through the rig output, read back by a plain socket on the
// namespace's loopback.
class OutputOnTheWire : public ::testing::Test
{
protected:
    static constexpr int kWidth = 3;
    static constexpr int kHeight = 1;
    // Generous: six packets of a universe need about two seconds on an idle machine.
    static constexpr int kPacketsTimeoutMs = 10000;
    static constexpr int kKeepAliveLowerBoundMs = 800;

    static Patch* makePatch()
    {
        Patch* patch = new Patch();
        patch->setPriority(150);
        patch->setWidth(kWidth);
        patch->setHeight(kHeight);
        patch->addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));
        patch->addLamp(1, 3, Lamp(Lamp::CMY, 3, 3));
        patch->addLamp(2, 0, Lamp(Lamp::Dimmer16, 6, 2));
        patch->addLamp(2, 509, Lamp(Lamp::SevenColor, 0, 8));
        // A universe without lamps is not opened.
        patch->universes().emplace(3, new Patch::sUniverse());
        return patch;
    }

    static std::vector<uint8_t> frame() { return {10, 20, 30, 43, 0, 255, 3, 6, 9}; }
};

TEST_F(OutputOnTheWire, NothingBeforeTheFirstMatchingFrameThenQuickSendsThenKeepAlives)
{
    RawSacn::Listener listener({1, 2, 3});
    ASSERT_TRUE(listener.ok());
    sACNOutput output;
    output.setPatch(makePatch());
    ASSERT_TRUE(output.isThreadRunning());

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Frames of any other size are dropped, never read past their end.
    const std::vector<uint8_t> good = frame();
    output.pushFrame(good.data(), int(good.size()) - 1);
    output.pushFrame(good.data(), int(good.size()) + 3);
    output.pushFrame(nullptr, int(good.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(listener.packets().empty()) << "sent before the first frame";

    const auto pushed = Clock::now();
    output.pushFrame(good.data(), int(good.size()));
    // Four quick sends, then keep-alives: wait for six packets on each
    // universe (the schedule itself is held on a stepped clock by the stream
    // server's tests; generous bounds here for a loaded machine).
    ASSERT_TRUE(listener.waitFor(1, 6, kPacketsTimeoutMs));
    ASSERT_TRUE(listener.waitFor(2, 6, kPacketsTimeoutMs));
    output.setPatch(nullptr);

    const std::vector<RawSacn::Packet> packets = listener.packets();
    for (const RawSacn::Packet& p : packets) {
        SCOPED_TRACE("universe " + std::to_string(p.universe));
        ASSERT_NE(3, p.universe) << "a universe without lamps was opened";
        EXPECT_EQ("lumaTile", p.sourceName);
        EXPECT_EQ(150, p.priority);
        EXPECT_EQ(0, p.startCode);
        if (p.universe == 1) {
            EXPECT_EQ(std::vector<uint8_t>({10, 20, 30, 211, 255, 0}), p.values);
        } else {
            ASSERT_EQ(512u, p.values.size());
            EXPECT_EQ(std::vector<uint8_t>({6, 0, 0}), std::vector<uint8_t>(p.values.begin(), p.values.begin() + 3));
            EXPECT_EQ(std::vector<uint8_t>({0, 10, 0, 0}), std::vector<uint8_t>(p.values.end() - 4, p.values.end()));
        }
    }
    for (int universe : {1, 2}) {
        SCOPED_TRACE("universe " + std::to_string(universe));
        std::vector<const RawSacn::Packet*> mine;
        for (const RawSacn::Packet& p : packets)
            if (p.universe == universe)
                mine.push_back(&p);
        ASSERT_GE(mine.size(), 6u);
        // In order, none lost: the sequence counts up by one.
        for (size_t i = 1; i < mine.size(); ++i)
            EXPECT_EQ((mine[i - 1]->sequence + 1) & 0xFF, mine[i]->sequence) << "packet " << i;
        // The fifth packet is a keep-alive, not a fifth quick send: it cannot
        // leave before the keep-alive time (850 ms) after the frame, however
        // slow the machine (a bound that load only makes safer; 800 allows
        // for the transport's whole-millisecond clock).
        EXPECT_GE(mine[4]->arrival - pushed, std::chrono::milliseconds(kKeepAliveLowerBoundMs));
    }
}

TEST_F(OutputOnTheWire, RigInputSettingsRestartTheThreadOnlyWhenTheyChange)
{
    sACNOutput output;
    const unsigned before = output.threadStarts();
    output.setRigInput(5, 1, 2);
    EXPECT_EQ(before + 1, output.threadStarts());
    output.setRigInput(5, 1, 2);
    output.setRigInput(5, 1, 9); // only the layer count changes (2 -> 4)
    EXPECT_EQ(before + 2, output.threadStarts());
    output.setRigInput(5, 1, 4);
    output.setRigInput(5, 1, 200); // still four
    EXPECT_EQ(before + 2, output.threadStarts());
    output.setRigInput(5, 1, 1);
    EXPECT_EQ(before + 3, output.threadStarts());

    uint16_t universe = 0, port = 0;
    uint8_t layers = 0;
    output.rigInput(universe, port, layers);
    EXPECT_EQ(5, universe);
    EXPECT_EQ(1, port);
    EXPECT_EQ(1, layers);
    EXPECT_TRUE(output.isRigInputActive());

    // Removing the patch (a new show) leaves the rig input listening.
    output.setPatch(makePatch());
    output.clearPatch();
    EXPECT_EQ(nullptr, output.patch());
    EXPECT_TRUE(output.isThreadRunning());

    output.setRigInput(0, 1, 1);
    EXPECT_FALSE(output.isRigInputActive());
    output.clearPatch();
    EXPECT_FALSE(output.isThreadRunning());
}

// A source that uses universe synchronization (bytes 109-110 of its packets
// not zero) still drives the rig input: receivers must ignore that field.
TEST(RigInputOnTheWire, ASourceWithASynchronizationAddressIsTaken)
{
    constexpr uint16_t kUniverse = 21;
    constexpr uint16_t kSyncUniverse = 4000;
    RecordingCommandTarget target;
    sACNOutput output;
    output.rigInputDecoder().setCommandTarget(&target);
    output.setRigInput(kUniverse, 1, 0);
    RawSacn::Source desk(cidOf(9), "synchronized desk");
    std::vector<uint8_t> block(DMXInterface::kBlockChannels, 0);
    block[3] = 102; // blur 0.4
    Records got;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (got.empty() && Clock::now() < deadline) {
        ASSERT_TRUE(desk.send(kUniverse, 100, block, 0, kSyncUniverse));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output.flushRigInput();
        got = target.take();
    }
    EXPECT_EQ(Records({"SetFx 0.4 -1 -1 -0.01 -0.01 0.9 0.9 -2"}), got);
}

} // namespace
