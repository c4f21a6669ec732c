// The sACN receiver's source tracking against a stepped clock and an
// in-memory socket service; datagrams are handed in as a receive thread
// would hand them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "CID.h"
#include "CIPAddr.h"
#include "CStreamClient.h"
#include "CWinStreamClient.h"
#include "E131Packet.h"
#include "FakeSocketServ.h"
#include "IStreamACNCliNotify.h"
#include "StreamClock.h"

namespace
{
// Feeds hand-built packets to the receiver on the test's own thread and checks which callbacks
// come out. A fixture starts the client on a fake socket service and a manual clock; feed passes a
// packet to handleDatagram, tick lets the time-based rules act, and a recorder keeps the callbacks
// for the test to read or empty. Time stands still until a test advances the clock, so the order
// of advance, feed and tick decides each outcome. The two factory tests at work here use a client
// from createStreamClient instead, with its own locking and receive threads.
constexpr uint16_t kUniverse = 7;

struct Recorder : IStreamACNCliNotify
{
    struct Data
    {
        CID cid;
        std::string name;
        uint16_t universe;
        uint8_t sequence, options, priority, startCode;
        std::vector<uint8_t> slots;
    };
    std::vector<Data> data;
    std::vector<SourceKey> lost, priorityLost;
    std::vector<uint16_t> samplingStarts, samplingEnds;
    std::vector<std::pair<uint16_t, int>> bad;

    void sourceLost(const SourceKey& k, uint16_t) override { lost.push_back(k); }
    void perAddressPriorityLost(const SourceKey& k, uint16_t) override { priorityLost.push_back(k); }
    void samplingStarted(uint16_t u) override { samplingStarts.push_back(u); }
    void samplingEnded(uint16_t u) override { samplingEnds.push_back(u); }
    void universeData(const CID& cid, const char* name, const CIPAddr&, uint16_t universe, uint16_t,
                      uint8_t sequence, uint8_t options, uint8_t priority, uint8_t startCode, uint16_t slotCount,
                      const uint8_t* slots) override
    {
        // The name and slots arrive as pointers and the packet behind them is often a temporary
        // that ends with the feed call, so both are copied for later comparison.
        data.push_back(Data{cid, name, universe, sequence, options, priority, startCode,
                            std::vector<uint8_t>(slots, slots + slotCount)});
    }
    void socketBad(uint16_t universe, int netIntf) override { bad.emplace_back(universe, netIntf); }

    // Counts the packets since the last call and forgets them, so each expectation covers just its
    // own step. Read the contents from data before calling it.
    size_t takeData()
    {
        const size_t n = data.size();
        data.clear();
        return n;
    }
};

// The receiver's logic without threads: packets come in through
// handleDatagram on the test's thread.
class TestClient : public CStreamClient
{
public:
    using CStreamClient::CStreamClient;
    // The mutex is recursive, so a thread that already holds the lock can enter again without
    // blocking itself.
    bool lock() override
    {
        m_lock.lock();
        return true;
    }
    void unlock() override { m_lock.unlock(); }
    // Reports success without making a thread; clearing threadsAllowed plays a thread that fails
    // to start.
    bool startReceiveThread(int) override { return threadsAllowed; }
    bool threadsAllowed = true;

    // Whether a thread other than the caller could take the lock right now.
    bool lockIsFreeForOthers()
    {
        // The question has to come from another thread: on the calling thread try_lock would
        // succeed on a recursive mutex even while that thread holds it. Using try_lock rather than
        // lock turns a held lock into a false result instead of a deadlock, since get waits for
        // the answer.
        return std::async(std::launch::async, [this] {
                   if (!m_lock.try_lock())
                       return false;
                   m_lock.unlock();
                   return true;
               }).get();
    }

private:
    std::recursive_mutex m_lock;
};

// Builds a packet in the published form with the three slots 1, 2 and 3. The slots start at offset
// 126, right behind the header, so the packet is 129 bytes long. The sequence number is stamped
// after writeDataPacket, which is not given one.
std::vector<uint8_t> published(const CID& cid, uint8_t sequence, uint8_t startCode = 0, uint8_t options = 0,
                               uint8_t priority = 100, uint16_t universe = kUniverse)
{
    std::vector<uint8_t> p(E131::kHeaderSize + 3, 0);
    writeDataPacket(p.data(), cid, "src", priority, 0, options, startCode, universe, 3);
    setPacketSequence(p.data(), sequence);
    p[126] = 1;
    p[127] = 2;
    p[128] = 3;
    return p;
}

// Writes the draft form field by field into a zeroed buffer, with multi-byte numbers in big-endian
// order. Options and priority are not set, which the draft test relies on. The count of 2 at
// offset 88 has to agree with the two bytes added behind the header.
std::vector<uint8_t> draft(const CID& cid, uint8_t sequence, uint16_t universe = kUniverse)
{
    std::vector<uint8_t> p(E131::kDraftHeaderSize + 2, 0);
    packU16BE(&p[0], 0x0010);
    std::memcpy(&p[4], "ASC-E1.17", 9);
    packU32BE(&p[18], 3);
    cid.copyTo(&p[22]);
    packU32BE(&p[40], 2);
    p[77] = sequence;
    packU16BE(&p[78], universe);
    p[82] = 2;
    p[83] = 0xA1;
    packU16BE(&p[86], 1);
    packU16BE(&p[88], 2);
    return p;
}

class StreamClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        serv.addInterface(0x0A000001u);
        ASSERT_TRUE(client.startupClient(&serv, &target, IStreamACNCli::kModeBoth));
    }
    void TearDown() override { client.shutdownClient(); }

    void feed(const std::vector<uint8_t>& p)
    {
        // The sender address is the same for each packet fed this way, so sources differ by their
        // CID alone.
        client.handleDatagram(p.data(), int(p.size()), CIPAddr(0, 5568, 0x0A000009u));
    }
    void listen() { ASSERT_TRUE(client.listenUniverse(kUniverse, nullptr, 0)); }
    // Ends the sampling of a universe that is already listened to. The extra millisecond matters
    // because an elapsed time equal to the period does not end it, and the change happens in tick,
    // not when the clock moves.
    void pastSampling()
    {
        clock.advance(CStreamClient::kSamplingMs + 1);
        client.tick();
    }

    const CID a = CID::fromString("aaaaaaaa-0000-0000-0000-000000000001");
    const CID b = CID::fromString("bbbbbbbb-0000-0000-0000-000000000002");
    // Exactly 4096 ms remain before the counter returns to zero. Two steps of 3000 ms therefore
    // end at 1904, and the second step still has to count as 3000 ms, which holds if elapsed time
    // is an unsigned difference and fails if plain times are compared.
    ManualStreamClock clock{0xFFFFF000u}; // close to the wrap of the counter
    FakeSocketServ serv;
    Recorder target;
    // Declared last so that it is destroyed first, while the clock, socket service and recorder it
    // was given pointers to still exist.
    TestClient client{&clock};
};
} // namespace

TEST_F(StreamClientTest, ListeningJoinsTheGroupAndStartsSampling)
{
    listen();
    ASSERT_EQ(serv.sockets.size(), 1u);
    const auto& sock = serv.sockets.begin()->second;
    EXPECT_EQ(sock.port, 5568);
    EXPECT_TRUE(sock.manualReceive);
    ASSERT_EQ(sock.groups.size(), 1u);
    // The group address carries the universe in its low 16 bits: 0xEFFF0000 plus 7.
    EXPECT_EQ(sock.groups.begin()->first.ipv4(), 0xEFFF0007u);
    EXPECT_EQ(target.samplingStarts, std::vector<uint16_t>{kUniverse});

    // The limit is exclusive: with exactly kSamplingMs elapsed the universe is still sampling, and
    // one millisecond more ends it.
    clock.advance(CStreamClient::kSamplingMs);
    client.tick();
    EXPECT_TRUE(target.samplingEnds.empty());
    clock.advance(1);
    client.tick();
    EXPECT_EQ(target.samplingEnds, std::vector<uint16_t>{kUniverse});
}

TEST_F(StreamClientTest, SourceDuringSamplingPassesFromItsFirstPacket)
{
    listen();
    feed(published(a, 10));
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].cid, a);
    EXPECT_EQ(target.data[0].name, "src");
    EXPECT_EQ(target.data[0].universe, kUniverse);
    EXPECT_EQ(target.data[0].slots, (std::vector<uint8_t>{1, 2, 3}));
}

// The hold is timed from the source's first packet, and a packet exactly kHoldBackMs later is
// still held. One millisecond on, packet 3 passes, and packet 4 follows with no clock step because
// the source is now ready. The sequence numbers rise throughout, so the sequence window cannot be
// what stops a packet.
TEST_F(StreamClientTest, LateSourceIsHeldBackForTheHoldTime)
{
    listen();
    pastSampling();
    feed(published(a, 1));
    clock.advance(CStreamClient::kHoldBackMs);
    feed(published(a, 2));
    EXPECT_EQ(target.takeData(), 0u);
    clock.advance(1);
    feed(published(a, 3));
    EXPECT_EQ(target.takeData(), 1u);
    feed(published(a, 4));
    EXPECT_EQ(target.takeData(), 1u);
}

// The clock does not move after sampling, so it is the 0xDD packet and not the passing of time
// that ends the hold. That packet is itself delivered, and the start code 0 packet after it passes
// too.
TEST_F(StreamClientTest, LateSourceWithPerAddressPriorityIsReadyAtOnce)
{
    listen();
    pastSampling();
    feed(published(a, 1));
    EXPECT_EQ(target.takeData(), 0u);
    feed(published(a, 2, 0xDD));
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].startCode, 0xDD);
    target.takeData();
    feed(published(a, 3));
    EXPECT_EQ(target.takeData(), 1u);
}

// The difference is taken modulo 256 and read as signed, so 5 then 240 gives 235, which is -21 and
// passes as a restart. Differences from -19 to 0 count as late or repeated packets and are
// dropped. The last two cases sit on both sides of the sign change: 127 is the largest step
// forward, and 128 turns into -128, which still passes.
TEST_F(StreamClientTest, SequenceWindow)
{
    listen();
    // d = next - last as a signed byte: passes when d > 0 or d <= -20.
    const struct
    {
        uint8_t last, next;
        bool passes;
    } cases[] = {
        {12, 10, false},  // d = -2
        {12, 12, false},  // d = 0
        {12, 13, true},   // d = 1
        {5, 240, true},   // d = -21: a restart
        {25, 5, true},    // d = -20
        {24, 5, false},   // d = -19
        {255, 0, true},   // wraps
        {100, 227, true}, // d = 127
        {100, 228, true}, // d = -128
    };
    int n = 0;
    for (const auto& c : cases) {
        // A fresh source for each case, known from a sampling-period packet.
        uint8_t bytes[16] = {0xC0, uint8_t(++n)};
        const CID cid(bytes);
        // During sampling a first packet passes whatever its number is, which sets the last
        // sequence for the case. Its record is then emptied so that only the second packet is
        // counted.
        feed(published(cid, c.last));
        target.takeData();
        feed(published(cid, c.next));
        EXPECT_EQ(target.takeData(), c.passes ? 1u : 0u) << int(c.last) << " then " << int(c.next);
    }
}

// Packet 49 after 50 is a difference of -1, so it is not delivered and the count stays at one. At
// the tick 6000 ms have passed since packet 50 but only 3000 since packet 49, which is inside the
// 3500 ms limit, so the source survives only because the dropped packet counted as a sign of life.
TEST_F(StreamClientTest, StaleSequenceStillKeepsTheSourceAlive)
{
    listen();
    feed(published(a, 50));
    clock.advance(3000);
    feed(published(a, 49)); // dropped, but start code 0 refreshes the loss timer
    EXPECT_EQ(target.takeData(), 1u);
    clock.advance(3000);
    client.tick();
    EXPECT_TRUE(target.lost.empty());
}

TEST_F(StreamClientTest, LossAfterTimeoutPlusGrace)
{
    listen();
    feed(published(a, 1));
    EXPECT_EQ(target.takeData(), 1u);
    const int limit = client.sourceTimeout() + CStreamClient::kLossGraceMs; // 3500 by default
    // Silence equal to the limit is still tolerated; the loss is reported at 3501 ms.
    clock.advance(uint32_t(limit));
    client.tick();
    EXPECT_TRUE(target.lost.empty());
    clock.advance(1);
    client.tick();
    ASSERT_EQ(target.lost.size(), 1u);
    EXPECT_EQ(target.lost[0].cid, a);
    EXPECT_EQ(target.lost[0].universe, kUniverse);

    // Gone for good: the next packet counts as a new, late source.
    feed(published(a, 2));
    EXPECT_EQ(target.takeData(), 0u);
}

// Unlike the late source above, this one has sent no start code 0 packet before its priority
// packets, so they are withheld. The target never heard of the source, and its removal after 4000
// ms is therefore not reported either.
TEST_F(StreamClientTest, SourceWithOnlyPriorityPacketsGoesSilently)
{
    listen();
    feed(published(a, 1, 0xDD));
    feed(published(a, 2, 0xDD));
    EXPECT_EQ(target.takeData(), 0u) << "no slot data yet";
    clock.advance(4000);
    client.tick();
    EXPECT_TRUE(target.lost.empty());
    feed(published(a, 3));
    EXPECT_EQ(target.takeData(), 0u) << "the record was removed: a late new source now";
}

TEST_F(StreamClientTest, PerAddressPriorityEnds)
{
    listen();
    feed(published(a, 1));
    feed(published(a, 2, 0xDD));
    // Six steps of 600 ms leave the priority packets silent for 3600 ms, while slot data never
    // pauses longer than 600 ms. Sequence numbers 3 to 8 carry on from the 2 already used, so none
    // of the slot packets is dropped as late.
    for (int i = 0; i < 6; ++i) { // keep the slot data coming, stop the priority packets
        clock.advance(600);
        feed(published(a, uint8_t(3 + i)));
        client.tick();
    }
    ASSERT_EQ(target.priorityLost.size(), 1u);
    EXPECT_EQ(target.priorityLost[0].cid, a);
    EXPECT_TRUE(target.lost.empty());
}

// Termination shortens the wait: the source is lost once sourceTimeout alone has passed, without
// kLossGraceMs. With the default of 1000 ms it is still there at 1000 and reported at 1001. The
// terminated packet itself is not delivered, though its sequence number is in order.
TEST_F(StreamClientTest, TerminatedStreamIsDroppedAndLostAfterTheTimeout)
{
    listen();
    feed(published(a, 1));
    target.takeData();
    feed(published(a, 2, 0, E131::kOptionTerminated));
    EXPECT_EQ(target.takeData(), 0u);
    clock.advance(uint32_t(client.sourceTimeout()));
    client.tick();
    EXPECT_TRUE(target.lost.empty());
    clock.advance(1);
    client.tick();
    EXPECT_EQ(target.lost.size(), 1u);
}

TEST_F(StreamClientTest, ProtocolModeSelectsTheForms)
{
    listen();
    const struct
    {
        int mode;
        bool draftPasses, publishedPasses;
    } cases[] = {
        {3, true, true},
        {2, false, true},
        {1, true, false},
        {0, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Bit 0 of the mode stands for the draft form and bit 1 for the published form. Both are
        // set in each round, so no case depends on the one before it.
        client.setProtocolMode(IStreamACNCli::kModeDraft, c.mode & 1);
        client.setProtocolMode(IStreamACNCli::kModePublished, (c.mode & 2) != 0);
        EXPECT_EQ(client.protocolMode(), c.mode);
        // Each round and each form gets a CID of its own, so every packet is the first of a new
        // source during sampling and only the mode can keep it out.
        uint8_t bytes[16] = {0xD0, uint8_t(++n)};
        feed(draft(CID(bytes), 1));
        EXPECT_EQ(target.takeData(), c.draftPasses ? 1u : 0u) << "draft, mode " << c.mode;
        bytes[0] = 0xE0;
        feed(published(CID(bytes), 1));
        EXPECT_EQ(target.takeData(), c.publishedPasses ? 1u : 0u) << "published, mode " << c.mode;
    }
}

TEST_F(StreamClientTest, DraftPacketsCarryNoOptionsAndMayNotTerminate)
{
    listen();
    feed(draft(a, 1));
    // The builder left options and priority at zero; the receiver reports options 0 but priority
    // 100, a default for a form that is given none here.
    ASSERT_EQ(target.data.size(), 1u);
    EXPECT_EQ(target.data[0].options, 0);
    EXPECT_EQ(target.data[0].priority, 100);
}

TEST_F(StreamClientTest, MalformedAndOtherUniverseData)
{
    listen();
    auto p = published(a, 1);
    // 125 bytes is one short of the published header, so the packet must be rejected by its length
    // even though the buffer behind it is complete. The empty call checks that a null pointer with
    // length 0 is turned away as well.
    client.handleDatagram(p.data(), 125, CIPAddr());
    client.handleDatagram(nullptr, 0, CIPAddr());
    EXPECT_EQ(target.takeData(), 0u);
    // Packets of a universe not listened to are not taken.
    feed(published(b, 1, 0, 0, 100, 99));
    EXPECT_EQ(target.takeData(), 0u);
}

// Accepted values run from 0 to 65535000, both included, and the call returns the value it set. A
// refused value returns -1 and leaves the earlier timeout in place, here the default of 1000.
TEST_F(StreamClientTest, SourceTimeoutRange)
{
    EXPECT_EQ(client.setSourceTimeout(-1), -1);
    EXPECT_EQ(client.setSourceTimeout(65535001), -1);
    EXPECT_EQ(client.sourceTimeout(), 1000);
    EXPECT_EQ(client.setSourceTimeout(0), 0);
    EXPECT_EQ(client.setSourceTimeout(65535000), 65535000);
    EXPECT_EQ(client.sourceTimeout(), 65535000);
}

TEST_F(StreamClientTest, EndUniverseLeavesTheGroupAndForgetsItsSources)
{
    listen();
    feed(published(a, 1));
    client.endUniverse(kUniverse);
    // The universe was still sampling, so ending it also reports the end of sampling; the target
    // gets an end for the start it was told of.
    EXPECT_EQ(target.samplingEnds, std::vector<uint16_t>{kUniverse});
    ASSERT_EQ(serv.sockets.size(), 1u) << "the socket stays for later use";
    EXPECT_TRUE(serv.sockets.begin()->second.groups.empty());
    clock.advance(10000);
    client.tick();
    EXPECT_TRUE(target.lost.empty()) << "removed without a report";

    listen();
    EXPECT_EQ(serv.sockets.size(), 1u);
    EXPECT_EQ(serv.sockets.begin()->second.groups.size(), 1u) << "joined again on the same socket";
}

// One interface is present, so the socket count shows the limit per socket: universes 1 to 18
// share the first, and the 19th opens a second with the same port and interface.
TEST_F(StreamClientTest, EighteenUniversesShareASocket)
{
    for (uint16_t u = 1; u <= 18; ++u)
        ASSERT_TRUE(client.listenUniverse(u, nullptr, 0));
    EXPECT_EQ(serv.sockets.size(), 1u);
    ASSERT_TRUE(client.listenUniverse(19, nullptr, 0));
    ASSERT_EQ(serv.sockets.size(), 2u);
    EXPECT_EQ(serv.sockets.rbegin()->second.port, 5568);
    EXPECT_EQ(serv.sockets.rbegin()->second.netIntf, 0);
}

TEST_F(StreamClientTest, NamedInterfaceFailureUndoesTheUniverse)
{
    const int second = serv.addInterface(0x0A000101u);
    // The fixture started the client with one interface, so it is started again now that the
    // second one exists.
    client.shutdownClient();
    ASSERT_TRUE(client.startupClient(&serv, &target, IStreamACNCli::kModeBoth));
    serv.refuseSocketsOn.insert(second);
    // The good interface comes first on purpose: its join has already succeeded when the second is
    // refused, so there is something to undo. Only the groups are checked, as a socket may stay
    // open without any.
    const int both[] = {0, second};
    EXPECT_FALSE(client.listenUniverse(kUniverse, both, 2));
    for (const auto& s : serv.sockets)
        EXPECT_TRUE(s.second.groups.empty()) << "the first interface's join was undone";
    // Sampling is announced only for a listen that succeeds as a whole.
    EXPECT_TRUE(target.samplingStarts.empty());

    // Without a list the failing interface is skipped.
    EXPECT_TRUE(client.listenUniverse(kUniverse, nullptr, 0));
}

// The interface is named, so its failure makes the whole listen fail. The socket has been opened
// by the time the thread is refused, and it must not be left open without a reader.
TEST_F(StreamClientTest, SocketWhoseThreadCannotStartIsClosed)
{
    client.threadsAllowed = false;
    const int first = 0;
    EXPECT_FALSE(client.listenUniverse(kUniverse, &first, 1));
    EXPECT_TRUE(serv.sockets.empty());
}

TEST_F(StreamClientTest, BadSocketIsForgottenAndReportedPerUniverse)
{
    ASSERT_TRUE(client.listenUniverse(3, nullptr, 0));
    ASSERT_TRUE(client.listenUniverse(4, nullptr, 0));
    const int socketId = serv.sockets.begin()->first;
    client.socketBad(socketId);
    // Both universes share the one socket, so a single failure gives one report for each of them,
    // as a pair of universe and interface index.
    EXPECT_EQ(target.bad, (std::vector<std::pair<uint16_t, int>>{{3, 0}, {4, 0}}));
    serv.sockets.clear(); // the service closed it
    ASSERT_TRUE(client.listenUniverse(5, nullptr, 0));
    EXPECT_EQ(serv.sockets.size(), 1u) << "a new socket, not the bad one";
}

// TearDown shuts the client down a second time after this test, so repeating the call has to be
// harmless.
TEST_F(StreamClientTest, ShutdownDropsTheTargetAndClosesSockets)
{
    listen();
    client.shutdownClient();
    EXPECT_TRUE(serv.sockets.empty());
    feed(published(a, 1));
    EXPECT_EQ(target.takeData(), 0u);
}

TEST(StreamClientFactory, StartsAndShutsDownWithReceiveThreads)
{
    FakeSocketServ serv; // its receives report a closed socket, so each thread ends at once
    serv.addInterface(0x7F000001u);
    Recorder target;
    IWinStreamACNCli* c = createStreamClient();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->startup(&serv, &target, 0, IStreamACNCli::kModeBoth));
    EXPECT_TRUE(c->listenUniverse(1, nullptr, 0));
    c->shutdown();
    destroyStreamClient(c);
    destroyStreamClient(nullptr);
}

// Every callback runs without the receiver's lock, so an owner may take its
// own lock inside one while another of its threads calls the receiver.
TEST_F(StreamClientTest, NoCallbackRunsUnderTheLock)
{
    struct Probe : Recorder
    {
        TestClient* client = nullptr;
        std::vector<std::string> heldIn;
        // Notes the callback's name instead of failing on the spot, so one run shows each callback
        // that came with the lock held. The overrides call it before they record anything.
        void check(const char* what)
        {
            if (!client->lockIsFreeForOthers())
                heldIn.push_back(what);
        }
        void sourceLost(const SourceKey& k, uint16_t u) override { check("sourceLost"); Recorder::sourceLost(k, u); }
        void perAddressPriorityLost(const SourceKey& k, uint16_t u) override
        {
            check("perAddressPriorityLost");
            Recorder::perAddressPriorityLost(k, u);
        }
        void samplingStarted(uint16_t u) override { check("samplingStarted"); Recorder::samplingStarted(u); }
        void samplingEnded(uint16_t u) override { check("samplingEnded"); Recorder::samplingEnded(u); }
        void universeData(const CID& cid, const char* name, const CIPAddr& from, uint16_t universe, uint16_t r,
                          uint8_t sequence, uint8_t options, uint8_t priority, uint8_t startCode, uint16_t slotCount,
                          const uint8_t* slots) override
        {
            check("universeData");
            Recorder::universeData(cid, name, from, universe, r, sequence, options, priority, startCode, slotCount,
                                   slots);
        }
        void socketBad(uint16_t u, int i) override { check("socketBad"); Recorder::socketBad(u, i); }
    } probe;
    // Set before start-up hands the probe over, because every callback goes through this pointer.
    probe.client = &client;
    client.shutdownClient();
    ASSERT_TRUE(client.startupClient(&serv, &probe, IStreamACNCli::kModeBoth));

    ASSERT_TRUE(client.listenUniverse(1, nullptr, 0));
    ASSERT_TRUE(client.listenUniverse(2, nullptr, 0));
    client.endUniverse(2); // ends while sampling
    // The start code 0 packet comes first so that the source is known to the target; the 0xDD
    // packet is then delivered too, which makes the two data records expected below.
    feed(published(a, 1, 0, 0, 100, 1));
    feed(published(a, 2, 0xDD, 0, 100, 1));
    clock.advance(CStreamClient::kSamplingMs + 1);
    client.tick(); // sampling of universe 1 ends
    clock.advance(uint32_t(client.sourceTimeout() + CStreamClient::kLossGraceMs + 1));
    client.tick(); // the source is lost
    client.socketBad(serv.sockets.begin()->first);

    // Universe 2 comes first because endUniverse ended its sampling before the tick ended that of
    // universe 1.
    EXPECT_EQ(probe.samplingEnds, (std::vector<uint16_t>{2, 1}));
    EXPECT_EQ(probe.lost.size(), 1u);
    EXPECT_EQ(probe.bad.size(), 2u) << "the ended universe's group entry stays with the socket";
    EXPECT_EQ(probe.data.size(), 2u);
    // The message is evaluated only when the expectation fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(probe.heldIn.empty()) << "first callback under the lock: " << probe.heldIn.front();
    // The probe is a local of this test and is gone before TearDown runs, so the client has to let
    // go of it here.
    client.shutdownClient();
}

// A socket bound to the wildcard address also takes unicast for any universe;
// only what was asked for goes on, and nothing else is tracked.
TEST_F(StreamClientTest, OnlyListenedUniversesArePassedOn)
{
    listen();
    ASSERT_TRUE(client.listenUniverse(8, nullptr, 0));
    client.endUniverse(8);
    pastSampling();
    // Universe 99 was never asked for, while 8 was joined and then ended. Each gets a second
    // packet after the hold-back time, since a single packet would stay silent even if its source
    // were tracked.
    for (const uint16_t universe : {uint16_t(99), uint16_t(8)}) {
        feed(published(b, 1, 0, 0, 100, universe));
        clock.advance(CStreamClient::kHoldBackMs + 1);
        feed(published(b, 2, 0, 0, 100, universe));
        EXPECT_EQ(target.takeData(), 0u) << "universe " << universe;
    }
    clock.advance(10000);
    client.tick();
    EXPECT_TRUE(target.lost.empty()) << "no record was kept for them";

    feed(published(a, 1));
    clock.advance(CStreamClient::kHoldBackMs + 1);
    feed(published(a, 2));
    EXPECT_EQ(target.takeData(), 1u) << "the listened universe still passes";
}

// Invented source identifiers cannot grow the table without bound: beyond
// the bound per universe new sources are ignored until one expires.
TEST_F(StreamClientTest, SourcesPerUniverseAreBounded)
{
    constexpr int kFlood = 1000;
    static_assert(kFlood > CStreamClient::kMaxSourcesPerUniverse, "the flood must pass the bound");
    listen();
    ASSERT_TRUE(client.listenUniverse(8, nullptr, 0));
    // The index is spread over two bytes because 1000 sources do not fit in one: 999 becomes 3 and
    // 231.
    auto cidOf = [](int i) {
        uint8_t bytes[16] = {0xF0, uint8_t(i >> 8), uint8_t(i)};
        return CID(bytes);
    };
    for (int i = 0; i < kFlood; ++i) // all during sampling: each one would pass at once
        feed(published(cidOf(i), 1));
    // A set of CIDs counts distinct sources rather than packets. The last source of the flood must
    // be missing, as the earlier ones had filled the table when it came.
    std::set<CID> passed;
    for (const auto& d : target.data)
        passed.insert(d.cid);
    target.data.clear();
    EXPECT_EQ(int(passed.size()), CStreamClient::kMaxSourcesPerUniverse);
    EXPECT_EQ(passed.count(cidOf(kFlood - 1)), 0u);

    // Tracked sources go on; the other universe has a bound of its own.
    feed(published(cidOf(0), 2));
    // Universe 8 is still sampling, so its new source passes at once although universe 7 is full.
    // Together with the tracked source that makes two packets.
    feed(published(a, 1, 0, 0, 100, 8));
    EXPECT_EQ(target.takeData(), 2u);

    // Once they expire a new source is taken again (late, so after its hold-back).
    clock.advance(uint32_t(client.sourceTimeout() + CStreamClient::kLossGraceMs + 1));
    client.tick();
    // The one loss beyond the bound is the source on universe 8.
    EXPECT_EQ(int(target.lost.size()), CStreamClient::kMaxSourcesPerUniverse + 1);
    // This packet only creates the record and starts the hold; the one sent after the hold-back
    // time is the one delivered.
    feed(published(cidOf(kFlood - 1), 2));
    clock.advance(CStreamClient::kHoldBackMs + 1);
    feed(published(cidOf(kFlood - 1), 3));
    EXPECT_EQ(target.takeData(), 1u);
}

TEST_F(StreamClientTest, TerminatedFirstPacketIsNotData)
{
    listen();
    feed(published(a, 1, 0, E131::kOptionTerminated));
    EXPECT_EQ(target.takeData(), 0u);
    clock.advance(10000);
    client.tick();
    EXPECT_TRUE(target.lost.empty()) << "a terminated stream leaves no source behind";
}

TEST_F(StreamClientTest, EndedUniverseIsLeftHoweverOftenItWasListened)
{
    // Adds up the use counts of all groups on all sockets, so a second join of the same group
    // shows even when no new socket or group appears.
    auto users = [this] {
        int n = 0;
        for (const auto& s : serv.sockets)
            for (const auto& g : s.second.groups)
                n += g.second;
        return n;
    };
    listen();
    // Listening again must not raise the use count, or the single endUniverse below would leave
    // the group joined.
    listen();
    EXPECT_EQ(users(), 1);
    client.endUniverse(kUniverse);
    EXPECT_EQ(users(), 0) << "the group is left";

    listen();
    EXPECT_EQ(users(), 1) << "and joined again on the next listen";
    client.endUniverse(kUniverse);
    // Ending a universe that has already ended must not take the count below zero.
    client.endUniverse(kUniverse);
    EXPECT_EQ(users(), 0);
}

// Shut-down and listening may come from different threads of the owner: no
// socket or receive thread may be made after the shut-down took them.
TEST(StreamClientFactory, ListenAfterOrDuringShutdownLeavesNothingBehind)
{
    FakeSocketServ serv;
    serv.addInterface(0x7F000001u);
    Recorder target;
    IWinStreamACNCli* c = createStreamClient();
    ASSERT_TRUE(c->startup(&serv, &target, 0, IStreamACNCli::kModeBoth));
    c->shutdown();
    EXPECT_FALSE(c->listenUniverse(1, nullptr, 0));
    EXPECT_TRUE(serv.sockets.empty());
    destroyStreamClient(c);

    // Repeated rounds let the shut-down fall at different points of the listening. At 18 universes
    // a socket, 40 universes need three sockets, so sockets are still being opened well into the
    // loop. The results of the listens are ignored, as both success and refusal are right
    // depending on the timing.
    for (int round = 0; round < 50; ++round) {
        c = createStreamClient();
        ASSERT_TRUE(c->startup(&serv, &target, 0, IStreamACNCli::kModeBoth));
        auto listening = std::async(std::launch::async, [c] {
            for (uint16_t u = 1; u <= 40; ++u)
                c->listenUniverse(u, nullptr, 0);
        });
        c->shutdown();
        // The other thread must be done with the client before it is destroyed.
        listening.get();
        destroyStreamClient(c);
        EXPECT_TRUE(serv.sockets.empty()) << "round " << round;
    }
}
