// The sACN sender against a stepped clock and an in-memory socket service:
// the send schedule, shared sequence numbers, options and termination.

#include <gtest/gtest.h>

#include <vector>

#include "CID.h"
#include "CWinStreamServer.h"
#include "E131Packet.h"
#include "FakeSocketServ.h"
#include "StreamClock.h"

namespace
{
// Steps the sender by hand and reads what it put on the fake sockets. A test creates universes,
// passes the handles of changed ones to tick, and takes the sent packets, which also empties the
// log for the next step. Quick repeats are counted in ticks while keep-alives depend on the clock,
// so many tests tick without moving the time. With two interfaces each send normally makes two
// packets, and the tick helper looks at the first socket only so that one send counts once.
constexpr int kKeepAliveMs = 850;
constexpr int kTickMs = 5;

class StreamServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serv.addInterface(0x0A000001u);
        serv.addInterface(0x0A000101u);
        ASSERT_TRUE(sender.startup(&serv));
        ASSERT_EQ(serv.sockets.size(), 2u) << "one send socket per interface";
    }

    // Makes a four-slot universe and returns the handle that later calls use. Without an interface
    // list it sends on every interface. The slot pointer is dropped, so tests that write slots
    // call createUniverse themselves.
    int create(uint16_t universe, uint8_t startCode = 0, bool noQuickResend = false, const int* intfs = nullptr,
               int count = 0)
    {
        uint8_t* slots = nullptr;
        int handle = -1;
        EXPECT_TRUE(sender.createUniverse(CID::fromString("00112233445566778899aabbccddeeff"), intfs, count,
                                          "lumaTile", 100, 0, 0, startCode, universe, 4, &slots, &handle,
                                          noQuickResend, kKeepAliveMs));
        return handle;
    }

    // One tick; returns the sequence numbers sent (one entry per packet on
    // the first interface's socket).
    std::vector<int> tick(const std::vector<int>& mark = {})
    {
        sender.tick(mark.empty() ? nullptr : mark.data(), int(mark.size()));
        std::vector<int> seqs;
        for (const auto& s : serv.takeSent())
            if (s.socketId == serv.sockets.begin()->first)
                seqs.push_back(s.data[E131::kOffsetSequence]);
        return seqs;
    }

    // Ticks every 5 ms until something is sent; returns the time it went.
    uint32_t runUntilSend(uint32_t limitMs)
    {
        // A result of 0 means nothing was sent within the limit; it cannot be mistaken for a time,
        // as the clock starts at 1000.
        const uint32_t end = clock.now() + limitMs;
        while (clock.now() < end) {
            clock.advance(kTickMs);
            if (!tick().empty())
                return clock.now();
        }
        return 0;
    }

    ManualStreamClock clock{1000};
    FakeSocketServ serv;
    CWinStreamServer sender{&clock};
};
} // namespace

TEST_F(StreamServerTest, ChangeGoesOutAtOnceOnThreeMoreTicksThenAtTheKeepAlive)
{
    const int h = create(1);
    EXPECT_TRUE(tick().empty()) << "nothing before the first change";
    clock.advance(2000);
    EXPECT_TRUE(tick().empty()) << "not even a keep-alive";

    // The change goes out with sequence 0 and the next three ticks repeat it as 1 to 3. After that
    // the sender is silent until more than 850 ms have passed; in steps of 5 ms the packet goes at
    // 855, which is why the checks allow one tick beyond the interval.
    EXPECT_EQ(tick({h}), std::vector<int>{0});
    for (int seq = 1; seq <= 3; ++seq) {
        clock.advance(kTickMs);
        EXPECT_EQ(tick(), std::vector<int>{seq});
    }
    const uint32_t lastQuick = clock.now();
    const uint32_t firstKeepAlive = runUntilSend(2000);
    EXPECT_GT(firstKeepAlive - lastQuick, uint32_t(kKeepAliveMs));
    EXPECT_LE(firstKeepAlive - lastQuick, uint32_t(kKeepAliveMs + kTickMs));
    const uint32_t second = runUntilSend(2000);
    EXPECT_GT(second - firstKeepAlive, uint32_t(kKeepAliveMs));
    EXPECT_LE(second - firstKeepAlive, uint32_t(kKeepAliveMs + kTickMs));
}

TEST_F(StreamServerTest, SendsToTheUniverseGroupOnEverySocket)
{
    const int h = create(0x0102);
    sender.tick(&h, 1);
    const auto sent = serv.takeSent();
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
        EXPECT_EQ(s.dest.ipv4(), 0xEFFF0102u);
        EXPECT_EQ(s.dest.port(), 5568);
        // 126 bytes of header and start code plus the 4 slots.
        EXPECT_EQ(s.data.size(), 130u);
    }
    EXPECT_NE(sent[0].socketId, sent[1].socketId);
}

TEST_F(StreamServerTest, SlotsWrittenByTheOwnerTravel)
{
    uint8_t* slots = nullptr;
    int h = -1;
    ASSERT_TRUE(sender.createUniverse(CID(), nullptr, 0, "x", 100, 0, 0, 0, 7, 3, &slots, &h, false, kKeepAliveMs));
    // The pointer leads to storage owned by the sender. Values written before the tick appear in
    // that tick's packet, slot n at offset 126 + n.
    slots[0] = 11;
    slots[2] = 33;
    sender.tick(&h, 1);
    const auto sent = serv.takeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].data[126], 11);
    EXPECT_EQ(sent[0].data[128], 33);
}

// Two of the three repeats are used up before the second mark. Without a restart one would be
// left; with it the marked tick and three more send, and the fifth is silent. The clock stands
// still, so ticks alone drive the repeats.
TEST_F(StreamServerTest, MarkingAgainRestartsTheQuickSends)
{
    const int h = create(1);
    tick({h});
    tick();
    tick();
    EXPECT_EQ(tick({h}).size(), 1u);
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_EQ(tick().size(), 1u);
    EXPECT_TRUE(tick().empty());
}

TEST_F(StreamServerTest, NoQuickResendGivesOneSendThenOnlyKeepAlives)
{
    const int h = create(1, 0, true);
    EXPECT_EQ(tick({h}).size(), 1u);
    clock.advance(kTickMs);
    EXPECT_TRUE(tick().empty());
    // 5 plus 845 makes exactly 850 ms since the send, and the interval has to be exceeded, so the
    // packet waits one millisecond more.
    clock.advance(kKeepAliveMs - kTickMs);
    EXPECT_TRUE(tick().empty()) << "exactly the interval is not yet past it";
    clock.advance(1);
    EXPECT_EQ(tick().size(), 1u);
}

TEST_F(StreamServerTest, StartCodesOfOneUniverseShareTheSequence)
{
    const int dmx = create(5, 0x00);
    const int pap = create(5, 0xDD);
    const int other = create(6, 0x00);
    const int marks[] = {dmx, pap, other};
    // Records are served in this order, so the two start codes of universe 5 take numbers 0 and 1
    // from one counter. Universe 6 also starts at 0, and its repeat on the next tick must be 1.
    sender.tick(marks, 3);
    std::vector<std::pair<uint8_t, int>> seen; // start code, sequence
    for (const auto& s : serv.takeSent())
        if (s.socketId == serv.sockets.begin()->first && s.dest.ipv4() == 0xEFFF0005u)
            seen.emplace_back(s.data[125], s.data[E131::kOffsetSequence]);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(uint8_t(0x00), 0));
    EXPECT_EQ(seen[1], std::make_pair(uint8_t(0xDD), 1));

    sender.tick(nullptr, 0);
    bool sawOther = false;
    for (const auto& s : serv.takeSent())
        if (s.dest.ipv4() == 0xEFFF0006u) {
            EXPECT_EQ(s.data[E131::kOffsetSequence], 1) << "another universe counts on its own";
            sawOther = true;
        }
    EXPECT_TRUE(sawOther);
}

TEST_F(StreamServerTest, SequenceWrapsAndRewinds)
{
    const int h = create(1);
    // 256 sends use up the numbers 0 to 255, so the next is 0 again and the counter then stands at
    // 1. Rewinding by 3 gives -2, which wraps to 254. The unmarked tick sends because repeats of
    // the marked change are still due.
    for (int i = 0; i < 256; ++i)
        sender.sendUniversesNow(&h, 1);
    serv.takeSent();
    EXPECT_EQ(tick({h}), std::vector<int>{0}) << "255 is followed by 0";
    sender.rewindSequence(h, 3);
    EXPECT_EQ(tick(), std::vector<int>{254});
}

TEST_F(StreamServerTest, SendNowLeavesTheScheduleAlone)
{
    const int h = create(1);
    // Two packets are one send on each interface. No repeats follow, because only a mark passed to
    // tick starts them.
    sender.sendUniversesNow(&h, 1);
    EXPECT_EQ(serv.takeSent().size(), 2u);
    EXPECT_TRUE(tick().empty()) << "not marked dirty by an immediate send";
}

TEST_F(StreamServerTest, RecreatingReusesTheHandleAndRestartsTheSequence)
{
    const int h = create(9);
    tick({h});
    tick();
    // Creating the same universe again replaces its record. Pending repeats are dropped, and the
    // next change starts at 0 instead of going on with 2.
    const int again = create(9);
    EXPECT_EQ(again, h);
    EXPECT_TRUE(tick().empty()) << "the new record waits for its first change";
    EXPECT_EQ(tick({again}), std::vector<int>{0});
}

TEST_F(StreamServerTest, FreedRecordsAreReusedByTheNextUniverse)
{
    const int a = create(1);
    const int b = create(2);
    // The freed handle goes to the next universe created, while b is still live and must not be
    // given out again. Universes 2, 3 and 4 make the three live records.
    sender.destroyUniverseNow(a);
    EXPECT_EQ(create(3), a);
    EXPECT_NE(create(4), b);
    EXPECT_EQ(sender.tick(nullptr, 0), 3) << "the pass counts live records";
}

TEST_F(StreamServerTest, PreviewAndStreamTerminatedOptions)
{
    const int h = create(1);
    sender.setPreview(h, true);
    sender.tick(&h, 1);
    auto sent = serv.takeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].data[E131::kOffsetOptions], 0x80);

    // An option change shows in the next packet of the universe. The two bits are independent:
    // 0x80 for preview, 0x40 for terminated.
    sender.setStreamTerminated(h, true);
    sender.setPreview(h, false);
    sender.tick(&h, 1);
    sent = serv.takeSent();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].data[E131::kOffsetOptions], 0x40);
}

// The record outlives the destroy call so that three ticks can each send a packet with the
// terminated bit. A fourth tick still counts the record but sends nothing and frees it, so the
// fifth finds none.
TEST_F(StreamServerTest, DestroySendsThreeTerminatedPacketsThenFrees)
{
    const int h = create(1);
    tick({h});
    sender.destroyUniverse(h);
    int terminated = 0;
    for (int i = 0; i < 3; ++i) {
        sender.tick(nullptr, 0);
        for (const auto& s : serv.takeSent())
            if (s.socketId == serv.sockets.begin()->first) {
                EXPECT_TRUE(s.data[E131::kOffsetOptions] & E131::kOptionTerminated);
                ++terminated;
            }
    }
    EXPECT_EQ(terminated, 3);
    EXPECT_EQ(sender.tick(nullptr, 0), 1) << "the record still held its packet when the pass reached it";
    EXPECT_TRUE(serv.takeSent().empty());
    EXPECT_EQ(sender.tick(nullptr, 0), 0) << "freed";
    clock.advance(5000);
    EXPECT_TRUE(tick().empty());
}

TEST_F(StreamServerTest, DestroyNowStopsAtOnce)
{
    const int h = create(1);
    tick({h});
    sender.destroyUniverseNow(h);
    clock.advance(5000);
    // The old handle is marked on purpose: a handle whose record is gone must be ignored.
    EXPECT_TRUE(tick({h}).empty());
    EXPECT_EQ(sender.tick(nullptr, 0), 0);
}

TEST_F(StreamServerTest, ChosenInterfacesOnly)
{
    // The list holds interface indices, so 1 picks the second interface, whose socket is the last
    // one in the map.
    const int second = 1;
    const int h = create(1, 0, false, &second, 1);
    sender.tick(&h, 1);
    const auto sent = serv.takeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].socketId, serv.sockets.rbegin()->first);
}

TEST_F(StreamServerTest, RefusedCreateChangesNothing)
{
    uint8_t* slots = nullptr;
    int handle = -1;
    EXPECT_FALSE(sender.createUniverse(CID(), nullptr, 0, "x", 100, 0, 0, 0, 0, 4, &slots, &handle, false, 850))
        << "universe 0";
    EXPECT_FALSE(sender.createUniverse(CID(), nullptr, 0, "x", 100, 0, 0, 0, 1, E131::kMaxSlots + 1, &slots,
                                       &handle, false, 850))
        << "more slots than a packet can carry";
    const int unknown = 7;
    EXPECT_FALSE(sender.createUniverse(CID(), &unknown, 1, "x", 100, 0, 0, 0, 1, 4, &slots, &handle, false, 850))
        << "an interface without a socket";
    // A count of 0 shows that none of the three refusals left a record behind.
    EXPECT_EQ(sender.tick(nullptr, 0), 0);
    EXPECT_TRUE(serv.takeSent().empty());
}

TEST_F(StreamServerTest, RefusedRecreateLeavesTheLiveUniverseAndItsSequence)
{
    const int h = create(3);
    tick({h});
    tick();
    const int unknown = 7;
    uint8_t* slots = nullptr;
    int handle = -1;
    // The refusal has to come before the live record is touched. Numbers 0 and 1 are already used,
    // so the pending repeat must go out as 2.
    EXPECT_FALSE(sender.createUniverse(CID(), &unknown, 1, "x", 100, 0, 0, 0, 3, 4, &slots, &handle, false, 850));
    EXPECT_EQ(tick(), std::vector<int>{2}) << "still live, its counter untouched";
    EXPECT_EQ(sender.tick(nullptr, 0), 1);
}

TEST_F(StreamServerTest, ShutdownClosesTheSendSockets)
{
    create(1);
    sender.shutdown();
    EXPECT_TRUE(serv.sockets.empty());
    EXPECT_EQ(serv.destroyed, 2);
}

TEST(StreamServerFactory, CreatesAndDestroys)
{
    FakeSocketServ serv;
    serv.addInterface(0x7F000001u);
    IWinStreamACNSrv* s = createStreamServer();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->startup(&serv));
    // Shut down first, then destroy; destroying a null pointer must do nothing.
    s->shutdown();
    destroyStreamServer(s);
    destroyStreamServer(nullptr);
}
