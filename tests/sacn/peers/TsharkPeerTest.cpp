// Our sender's packets as an independent dissector (Wireshark's ACN) reads
// them off the loopback interface of the test's private namespace.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CID.h"
#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNSrv.h"
#include "PeerNetwork.h"
#include "PeerProcess.h"
#include "TsharkCapture.h"

namespace
{
constexpr int kKeepAliveMs = 850;
constexpr int kQuickSends = 4; // the marked tick and three more
constexpr int kMaxNameChars = 63;
constexpr int kMulticastTtl = 20;
constexpr int kUdpHeader = 8;
constexpr uint8_t kCidBytes[CID::kSize] = {0x3f, 0x1c, 0x22, 0x9a, 0x41, 0x07, 0x4e, 0x15,
                                           0x9b, 0x20, 0x6d, 0x5e, 0xa0, 0xc4, 0x11, 0xf8};

struct UniverseCase
{
    uint16_t universe;
    uint8_t startCode;
    uint8_t priority;
    uint16_t slotCount;
    std::string sourceName;
};

std::string groupText(uint16_t universe)
{
    return "239.255." + std::to_string(universe >> 8) + "." + std::to_string(universe & 0xFF);
}

uint8_t slotValue(int slot, uint16_t universe, int round)
{
    return uint8_t(slot * 7 + universe + round * 31);
}

class SenderOnTheWire : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PeerNetwork::onlyLoopback()) << "peer tests run only inside their own network namespace";
        ASSERT_TRUE(PeerProcess::programExists("tshark")) << "tshark is missing (see the Makefile's DEPS)";
        m_serv = createAsyncSocketServ();
        ASSERT_NE(m_serv, nullptr);
        ASSERT_TRUE(m_serv->startup(0));
        m_sender = createStreamServer();
        ASSERT_NE(m_sender, nullptr);
        ASSERT_TRUE(m_sender->startup(m_serv));
        std::string error;
        ASSERT_TRUE(m_capture.start("lo", &error)) << error;
    }

    void TearDown() override
    {
        if (m_sender) {
            m_sender->shutdown();
            destroyStreamServer(m_sender);
        }
        if (m_serv) {
            m_serv->shutdown();
            destroyAsyncSocketServ(m_serv);
        }
    }

    std::vector<DecodedE131Packet> captured(size_t expected)
    {
        std::vector<DecodedE131Packet> packets;
        std::string error;
        EXPECT_TRUE(m_capture.stop(expected, &packets, &error)) << error;
        return packets;
    }

    int create(const UniverseCase& c, uint8_t** slots)
    {
        int handle = -1;
        EXPECT_TRUE(m_sender->createUniverse(CID(kCidBytes), nullptr, 0, c.sourceName.c_str(), c.priority, 0, 0,
                                             c.startCode, c.universe, c.slotCount, slots, &handle, false,
                                             kKeepAliveMs));
        return handle;
    }

    IWinAsyncSocketServ* m_serv = nullptr;
    IWinStreamACNSrv* m_sender = nullptr;
    TsharkCapture m_capture;
};

// Every field of the three layers as the dissector reads it, over universes
// at both ends of the range, a universe number with both bytes in use, a
// short universe, a name longer than the packet holds and two start codes on
// one universe (which share its sequence numbers).
TEST_F(SenderOnTheWire, DissectorReadsEveryFieldAndSlot)
{
    const std::vector<UniverseCase> cases = {
        {1, E131::kStartCodeDmx, 100, 512, "lumaTile"},
        {1, E131::kStartCodePerAddressPriority, 100, 512, "lumaTile"},
        {0x1234, E131::kStartCodeDmx, 200, 24,
         "A source name well over sixty-three characters long, which the packet has to cut short"},
        {63999, E131::kStartCodeDmx, 0, 512, "lumaTile"},
    };
    std::vector<int> handles;
    std::vector<uint8_t*> slots;
    for (const UniverseCase& c : cases) {
        uint8_t* s = nullptr;
        handles.push_back(create(c, &s));
        ASSERT_NE(s, nullptr);
        slots.push_back(s);
    }

    // Two changes, each sent at once and repeated on the next three ticks.
    constexpr int kRounds = 2;
    for (int round = 0; round < kRounds; ++round) {
        for (size_t i = 0; i < cases.size(); ++i)
            for (int slot = 0; slot < cases[i].slotCount; ++slot)
                slots[i][slot] = slotValue(slot, cases[i].universe, round);
        m_sender->setUniversesDirty(handles.data(), int(handles.size()));
        for (int t = 0; t < kQuickSends; ++t)
            EXPECT_EQ(m_sender->tick(nullptr, 0), int(cases.size()));
    }

    const size_t expected = cases.size() * kQuickSends * kRounds;
    const std::vector<DecodedE131Packet> packets = captured(expected);
    ASSERT_EQ(packets.size(), expected);

    // Records go out in handle order at every tick; records of one universe
    // number draw from one counter.
    std::map<uint16_t, int> nextSequence;
    size_t n = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int t = 0; t < kQuickSends; ++t) {
            for (const UniverseCase& c : cases) {
                const DecodedE131Packet& p = packets[n++];
                SCOPED_TRACE("universe " + std::to_string(c.universe) + " start code " +
                             std::to_string(c.startCode) + " round " + std::to_string(round) + " tick " +
                             std::to_string(t));
                EXPECT_FALSE(p.malformed);
                EXPECT_EQ(p.ipDestination, groupText(c.universe));
                EXPECT_EQ(p.udpDestinationPort, E131::kPort);
                EXPECT_EQ(p.ttl, kMulticastTtl);
                EXPECT_EQ(p.udpLength, kUdpHeader + E131::kHeaderSize + c.slotCount);
                EXPECT_EQ(p.packetIdentifier, "ASC-E1.17");
                EXPECT_EQ(p.preambleSize, 0x10);
                EXPECT_EQ(p.postambleSize, 0);
                EXPECT_EQ(p.pduLengths, (std::vector<int>{c.slotCount + 110, c.slotCount + 88, c.slotCount + 11}));
                EXPECT_EQ(p.cid, PeerNetwork::uuidText(kCidBytes));
                EXPECT_EQ(p.sourceName, c.sourceName.substr(0, kMaxNameChars));
                EXPECT_EQ(p.priority, c.priority);
                EXPECT_EQ(p.reserved, 0);
                EXPECT_EQ(p.options, 0);
                EXPECT_EQ(p.universe, c.universe);
                EXPECT_EQ(p.propertyCount, c.slotCount + 1);
                EXPECT_EQ(p.startCode, c.startCode);
                EXPECT_EQ(p.sequence, nextSequence[c.universe]++ & 0xFF);
                std::vector<int> expected;
                for (int slot = 0; slot < c.slotCount; ++slot)
                    expected.push_back(slotValue(slot, c.universe, round));
                EXPECT_EQ(p.slots, expected);
            }
        }
    }
}

// Preview and stream-terminated options as the dissector reads them, and a
// destroyed universe that says goodbye three times and then falls silent.
TEST_F(SenderOnTheWire, PreviewAndTerminationOptions)
{
    const UniverseCase c = {7, E131::kStartCodeDmx, 150, 512, "lumaTile"};
    uint8_t* slots = nullptr;
    int handle = create(c, &slots);
    ASSERT_NE(slots, nullptr);
    std::memset(slots, 0xAB, c.slotCount);

    m_sender->setUniversesDirty(&handle, 1);
    m_sender->tick(nullptr, 0);                // sequence 0, no options
    m_sender->setPreview(handle, true);
    m_sender->sendUniversesNow(&handle, 1);    // sequence 1, preview
    m_sender->setPreview(handle, false);
    m_sender->destroyUniverse(handle);
    for (int t = 0; t < 3; ++t)
        m_sender->tick(nullptr, 0);            // sequences 2..4, terminated
    EXPECT_EQ(m_sender->tick(nullptr, 0), 1);  // the record is freed here
    EXPECT_EQ(m_sender->tick(nullptr, 0), 0);  // and nothing is left to send

    const std::vector<DecodedE131Packet> packets = captured(5);
    ASSERT_EQ(packets.size(), 5u);
    const int expectedOptions[] = {0, E131::kOptionPreview, E131::kOptionTerminated, E131::kOptionTerminated,
                                   E131::kOptionTerminated};
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE("packet " + std::to_string(i));
        EXPECT_FALSE(packets[i].malformed);
        EXPECT_EQ(packets[i].universe, c.universe);
        EXPECT_EQ(packets[i].sequence, int(i));
        EXPECT_EQ(packets[i].options, expectedOptions[i]);
        EXPECT_EQ(packets[i].slots, std::vector<int>(c.slotCount, 0xAB));
    }
}
} // namespace
