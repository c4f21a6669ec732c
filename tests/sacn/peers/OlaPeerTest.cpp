// Our transport against OLA's daemon: its E1.31 plug-in receives the universe
// our sender sends, and our receiver takes what it sends. OLA refuses the
// loopback interface, so the test's namespace gets a veth pair: our end on
// luma0, OLA's on luma1.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CID.h"
#include "CIPAddr.h"
#include "E131Packet.h"
#include "IAsyncSocketServ.h"
#include "IStreamACNCli.h"
#include "IStreamACNCliNotify.h"
#include "IStreamACNSrv.h"
#include "OlaPeer.h"
#include "PeerNetwork.h"
#include "PeerProcess.h"

namespace
{
// Documentation addresses (TEST-NET-1): they exist only on the veth pair
// inside the test's namespace.
constexpr const char* kOurAddress = "192.0.2.1";
constexpr const char* kPeerAddress = "192.0.2.2";
constexpr const char* kPeerName = "OLA peer of lumaTile";
// Lower case matters: the test compares this text with uuidText, which prints lower-case hex.
constexpr const char* kPeerCid = "5c3a7e10-94d2-4b8f-a1e6-0d27c9f4b853";
constexpr uint8_t kOurCid[CID::kSize] = {0xd1, 0x0a, 0x7c, 0x42, 0x19, 0xe3, 0x4f, 0x60,
                                         0x8b, 0x55, 0x2e, 0x91, 0x03, 0xc7, 0xaa, 0x6d};
constexpr int kKeepAliveMs = 850;
constexpr int kTickMs = 5;
constexpr int kQuickSends = 4;
constexpr int kWaitMs = 8000;
constexpr int kRecorderSettleMs = 500;
constexpr int kResendMs = 250;
constexpr int kOlaPort = 0;

// Makes slot values that differ from neighbour to neighbour, so shifted or swapped slots show up
// in a comparison. Seed 1 gives 1, 14, 27 and so on, and slot index 20 wraps from 261 to 5. Two
// seeds that differ modulo 256 give lists that differ in every slot, so one change cannot be taken
// for another.
std::vector<int> pattern(int count, int seed)
{
    std::vector<int> v;
    for (int i = 0; i < count; ++i)
        v.push_back((i * 13 + seed) & 0xFF);
    return v;
}

// One universeData call, copied whole so that it outlives the buffers the callback was handed.
struct Received
{
    CID cid;
    std::string sourceName;
    CIPAddr from;
    uint16_t universe = 0;
    uint16_t reserved = 0;
    uint8_t sequence = 0;
    uint8_t options = 0;
    uint8_t priority = 0;
    uint8_t startCode = 0;
    std::vector<int> slots;
};

// Keeps every universeData packet in order of arrival and lets a test block until a given set of
// slots has turned up. m_lock guards the list because the callback may come on another thread than
// the test's.
class RecordingTarget : public IStreamACNCliNotify
{
public:
    void sourceLost(const SourceKey&, uint16_t) override {}
    void perAddressPriorityLost(const SourceKey&, uint16_t) override {}
    void samplingStarted(uint16_t) override {}
    void samplingEnded(uint16_t) override {}
    void socketBad(uint16_t, int) override {}
    void universeData(const CID& cid, const char* sourceName, const CIPAddr& from, uint16_t universe,
                      uint16_t reserved, uint8_t sequence, uint8_t options, uint8_t priority, uint8_t startCode,
                      uint16_t slotCount, const uint8_t* slots) override
    {
        Received r;
        r.cid = cid;
        r.sourceName = sourceName;
        r.from = from;
        r.universe = universe;
        r.reserved = reserved;
        r.sequence = sequence;
        r.options = options;
        r.priority = priority;
        r.startCode = startCode;
        r.slots.assign(slots, slots + slotCount);
        std::lock_guard<std::mutex> guard(m_lock);
        m_packets.push_back(r);
        m_changed.notify_all();
    }

    // Waits until a packet with these slots arrived; returns it.
    bool waitFor(const std::vector<int>& slots, int timeoutMs, Received* out)
    {
        std::unique_lock<std::mutex> guard(m_lock);
        // The predicate runs once before any waiting, and it searches all packets since the start,
        // so one that arrived before the call still counts. The earliest match is copied to *out;
        // on a timeout *out is left as it was.
        return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Received& r : m_packets)
                if (r.slots == slots) {
                    *out = r;
                    return true;
                }
            return false;
        });
    }

    // Hands out a copy made under the lock, so the caller can walk through it while packets still
    // arrive.
    std::vector<Received> packets()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_packets;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Received> m_packets;
};

// OLA speaking the published form unless a test says otherwise.
class OlaPeerTest : public ::testing::Test
{
protected:
    // SetUp calls this after construction is complete, so a derived fixture's override picks the
    // form olad is configured with.
    virtual std::string revision() const { return "0.46"; }

    void SetUp() override
    {
        // Comes before anything is changed. If it fails, m_vethAdded is still false and TearDown
        // will not delete a luma0 link in a network that is not the test's own.
        ASSERT_TRUE(PeerNetwork::onlyLoopback()) << "peer tests run only inside their own network namespace";
        for (const char* program : {"olad", "ola_patch", "ola_dev_info", "ola_recorder", "ola_streaming_client",
                                    "setpriv", "ip"})
            ASSERT_TRUE(PeerProcess::programExists(program)) << program << " is missing (see the Makefile's DEPS)";
        std::string error;
        m_vethAdded = true; // a half-made pair is taken away as well
        ASSERT_TRUE(PeerNetwork::addVethPair(kOurAddress, kPeerAddress, &error)) << error;

        OlaPeer::Config config;
        config.ip = kPeerAddress;
        config.revision = revision();
        config.instanceName = kPeerName;
        config.cid = kPeerCid;
        ASSERT_TRUE(m_ola.start(config, &error)) << error;

        // The socket service starts only after the veth pair exists, since the interface with our
        // address must be in its list. The comparison below is in host byte order, hence the ntohl
        // around inet_addr.
        m_serv = createAsyncSocketServ();
        ASSERT_NE(m_serv, nullptr);
        ASSERT_TRUE(m_serv->startup(0));
        std::vector<NetIntfInfo> intfs(m_serv->netIntfCount());
        m_serv->copyNetIntfs(intfs.data());
        for (const NetIntfInfo& i : intfs)
            if (i.address.ipv4() == ntohl(inet_addr(kOurAddress)))
                m_ourIntf = i.id;
        ASSERT_GE(m_ourIntf, 0) << "the socket service does not list " << kOurAddress;
    }

    void TearDown() override
    {
        // GoogleTest runs this even when SetUp stopped at a failed assertion, so each object is
        // checked before use. The receiver and sender were started on m_serv and go first; the
        // links go last, after the daemon that is bound to one of them.
        if (m_receiver) {
            m_receiver->shutdown();
            destroyStreamClient(m_receiver);
        }
        if (m_sender) {
            m_sender->shutdown();
            destroyStreamServer(m_sender);
        }
        if (m_serv) {
            m_serv->shutdown();
            destroyAsyncSocketServ(m_serv);
        }
        if (HasFailure())
            std::cerr << "olad's log:\n" << m_ola.log() << std::endl;
        m_ola.stop();
        if (m_vethAdded)
            PeerNetwork::removeVethPair();
    }

    OlaPeer m_ola;
    IWinAsyncSocketServ* m_serv = nullptr;
    IWinStreamACNSrv* m_sender = nullptr;
    IWinStreamACNCli* m_receiver = nullptr;
    int m_ourIntf = -1;
    bool m_vethAdded = false;
};

// OLA's E1.31 input port, patched to our universe, reports the slot values
// we send, first one change and then the next.
TEST_F(OlaPeerTest, OlaReceivesOurUniverse)
{
    constexpr uint16_t kUniverse = 7;
    constexpr uint16_t kSlotCount = 512;
    std::string error;
    ASSERT_TRUE(m_ola.patch(true, kOlaPort, kUniverse, &error)) << error;

    // The recorder has to be listening before the first send, because the test expects the first
    // recorded frame to be the first change. --duration ends the recording after 30 seconds if
    // nothing stops it sooner.
    const std::string dir = PeerProcess::makeScratchDir("recorder");
    PeerProcess recorder;
    const PeerProcess::Options options = PeerProcess::outputsIn(dir);
    ASSERT_TRUE(recorder.start({"ola_recorder", "--record", dir + "/show", "--universes", std::to_string(kUniverse),
                                "--duration", "30"},
                               options));
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecorderSettleMs));

    m_sender = createStreamServer();
    ASSERT_TRUE(m_sender->startup(m_serv));
    uint8_t* slots = nullptr;
    int handle = -1;
    ASSERT_TRUE(m_sender->createUniverse(CID(kOurCid), &m_ourIntf, 1, "lumaTile", 150, 0, 0, E131::kStartCodeDmx,
                                         kUniverse, kSlotCount, &slots, &handle, false, kKeepAliveMs));
    const std::vector<std::vector<int>> changes = {pattern(kSlotCount, 1), pattern(kSlotCount, 77)};
    for (const std::vector<int>& change : changes) {
        // The values go straight into the buffer createUniverse handed back, and the first pattern
        // is in place before the first tick, so that no frame with other values comes ahead of it.
        for (int i = 0; i < kSlotCount; ++i)
            slots[i] = uint8_t(change[i]);
        m_sender->setUniversesDirty(&handle, 1);
        // 80 rounds of 5 ms keep the sender ticking for at least 400 ms per change.
        for (int t = 0; t < kQuickSends * 20; ++t) {
            m_sender->tick(nullptr, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(kTickMs));
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kRecorderSettleMs));
    recorder.stop(SIGINT, kWaitMs);

    const std::vector<std::vector<int>> frames = OlaPeer::recordedFrames(PeerProcess::readFile(dir + "/show"), kUniverse);
    ASSERT_FALSE(frames.empty()) << "ola_recorder saw nothing: " << PeerProcess::readFile(options.stdoutPath)
                                 << PeerProcess::readFile(options.stderrPath);
    EXPECT_EQ(frames.front(), changes[0]);
    EXPECT_EQ(frames.back(), changes[1]);
    // Repeats of either pattern are fine, but a mix of the two or a blank frame fails.
    for (const std::vector<int>& f : frames)
        EXPECT_TRUE(f == changes[0] || f == changes[1]) << "a frame OLA saw was never sent";
}

struct Revision
{
    const char* olaRevision;
    int protocolMode; // the only form our receiver is let to take
    const char* label;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Revision's namespace;
// without it a failure would show the parameter as raw bytes.
void PrintTo(const Revision& r, std::ostream* os)
{
    *os << r.label;
}

// OLA speaking one form to a receiver that takes only that form, so that
// what arrives has been read by the reader of that form.
class OlaRevisionTest : public OlaPeerTest, public ::testing::WithParamInterface<Revision>
{
protected:
    std::string revision() const override { return GetParam().olaRevision; }
};

// What OLA sends on a universe reaches our receiver with OLA's name, CID,
// priority, address and values, through the reader of the form it speaks.
TEST_P(OlaRevisionTest, OurReceiverTakesOlasUniverse)
{
    constexpr uint16_t kUniverse = 9;
    constexpr int kPriority = 150;
    constexpr int kSlotCount = 40;
    std::string error;
    ASSERT_TRUE(m_ola.patch(false, kOlaPort, kUniverse, &error)) << error;

    RecordingTarget target;
    m_receiver = createStreamClient();
    ASSERT_TRUE(m_receiver->startup(m_serv, &target, 0, GetParam().protocolMode));
    // Listening starts before the client does, so the first frame OLA sends can already be caught.
    ASSERT_TRUE(m_receiver->listenUniverse(kUniverse, &m_ourIntf, 1));

    const std::string dir = PeerProcess::makeScratchDir("streaming");
    PeerProcess client;
    PeerProcess::Options options = PeerProcess::outputsIn(dir);
    options.stdinPipe = true;
    ASSERT_TRUE(client.start({"ola_streaming_client", "-u", std::to_string(kUniverse), "--priority",
                              std::to_string(kPriority)},
                             options));

    const std::vector<std::vector<int>> changes = {pattern(kSlotCount, 5), pattern(kSlotCount, 200)};
    for (const std::vector<int>& change : changes) {
        Received r;
        bool seen = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
        // A line is one frame; it is repeated in case the first one went out
        // before OLA had its client connected.
        while (!seen && std::chrono::steady_clock::now() < deadline) {
            ASSERT_TRUE(client.writeInput(OlaPeer::commaList(change) + "\n")) << "ola_streaming_client ended";
            // Each try waits up to 250 ms, so about 32 lines at most are written within the 8
            // seconds. Leftovers of the first change cannot satisfy the wait for the second, as
            // the patterns differ in every slot.
            seen = target.waitFor(change, kResendMs, &r);
        }
        ASSERT_TRUE(seen) << "OLA's frame never reached the receiver; got " << target.packets().size()
                          << " packets; client: " << PeerProcess::readFile(options.stderrPath);
        EXPECT_EQ(r.universe, kUniverse);
        EXPECT_EQ(r.sourceName, kPeerName);
        EXPECT_EQ(PeerNetwork::uuidText(r.cid.bytes()), kPeerCid);
        EXPECT_EQ(r.priority, kPriority);
        EXPECT_EQ(r.startCode, E131::kStartCodeDmx);
        EXPECT_EQ(r.reserved, 0);
        EXPECT_EQ(r.options, 0);
        EXPECT_EQ(r.from.ipv4(), ntohl(inet_addr(kPeerAddress)));
        EXPECT_EQ(r.from.netInterface(), m_ourIntf);
    }
    // End of input is what tells the client to finish; wait gives -1 if it is still running after
    // kWaitMs, which fails the check as well.
    client.closeInput();
    EXPECT_EQ(client.wait(kWaitMs), 0);

    // Everything passed on came from OLA, in sequence order.
    const std::vector<Received> all = target.packets();
    // The signed 8-bit difference copes with the counter's wrap: from 255 to 0 gives 1 and passes,
    // while a repeat gives 0 and a small step back gives a negative number, and both fail.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_GT(int8_t(all[i].sequence - all[i - 1].sequence), 0) << "packet " << i;
}

// Each entry pairs the revision olad is set to with the one mode the receiver accepts. The label
// becomes the end of the test's name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(Revisions, OlaRevisionTest,
                         ::testing::Values(Revision{"0.46", IStreamACNCli::kModePublished, "Published"},
                                           Revision{"0.2", IStreamACNCli::kModeDraft, "Draft"}),
                         [](const ::testing::TestParamInfo<Revision>& info) { return std::string(info.param.label); });
} // namespace
