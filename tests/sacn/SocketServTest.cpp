// The socket service on real sockets. Runs only inside the test's own network
// namespace (loopback with multicast and the 239/8 route), so nothing leaves
// the machine.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "CAsyncSocketServ.h"
#include "CID.h"
#include "CWinStreamClient.h"
#include "CWinStreamServer.h"
#include "E131Packet.h"
#include "IAsyncSocketClient.h"
#include "IStreamACNCliNotify.h"

namespace
{
using namespace std::chrono_literals;
constexpr auto kWait = 5s;

// Collects what the service's workers deliver. A worker may be inside it until
// the service has shut down, so it must outlive the service's workers.
class Collector : public IAsyncSocketClient
{
public:
    explicit Collector(IAsyncSocketServ* s) : serv(s) {}

    void receiveData(int socketId, const CIPAddr* from, uint8_t* block, int length) override
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            datagrams.emplace_back(block, block + length);
            senders.push_back(*from);
            // Under the lock: once the waiter sees the datagram it may end the test.
            cond.notify_all();
        }
        serv->releaseBuffer(block);
    }
    void socketBad(int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++bad;
    }

    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return cond.wait_for(guard, kWait, [&] { return datagrams.size() >= count; });
    }

    int badCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bad;
    }

    IAsyncSocketServ* serv;
    std::mutex lock;
    std::condition_variable cond;
    std::vector<std::vector<uint8_t>> datagrams;
    std::vector<CIPAddr> senders;
    int bad = 0;
};

// A plain socket that sends from outside the service, as any host could.
void sendRaw(const CIPAddr& dest, const std::vector<uint8_t>& data)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    in_addr loop{htonl(INADDR_LOOPBACK)};
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &loop, sizeof loop);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(dest.port());
    sa.sin_addr.s_addr = htonl(dest.ipv4());
    const ssize_t n = ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    ::close(fd);
    ASSERT_EQ(n, ssize_t(data.size()));
}

CIPAddr group(uint16_t universe, int netIntf = 0)
{
    CIPAddr g;
    universeGroupAddress(universe, g);
    g.setNetInterface(netIntf);
    return g;
}

// A receive on a manual socket that gives up after the wait by closing it.
int receiveOrClose(IAsyncSocketServ& serv, int socketId, std::vector<uint8_t>& out)
{
    auto pending = std::async(std::launch::async, [&] {
        std::vector<uint8_t> buffer(IAsyncSocketServ::kBlockSize);
        CIPAddr from;
        const int n = serv.receiveFrom(socketId, &from, buffer.data(), int(buffer.size()));
        if (n > 0)
            out.assign(buffer.begin(), buffer.begin() + n);
        return n;
    });
    if (pending.wait_for(kWait) == std::future_status::timeout)
        serv.destroySocket(socketId);
    return pending.get();
}

// A service with an interface list of the test's choosing.
class ListedServ : public CAsyncSocketServ
{
public:
    std::vector<NetIntfInfo> list;
    int defaultId = 0;
    using CAsyncSocketServ::setNextSocketId;

protected:
    bool buildNetIntfList(std::vector<NetIntfInfo>& out, int& def) override
    {
        out = list;
        def = defaultId;
        return !list.empty();
    }
};

NetIntfInfo listed(int id, const char* address, const char* mask)
{
    NetIntfInfo info;
    info.id = id;
    info.address = CIPAddr::fromString(address);
    info.mask = CIPAddr::fromString(mask);
    return info;
}

class SocketServTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(serv.startup(0)); }
    void TearDown() override { serv.shutdown(); }

    // Owned by the fixture and declared before the service, so every collector
    // outlives the service's workers, even when a test ends at a failed assertion.
    Collector& collector()
    {
        collectors.push_back(std::make_unique<Collector>(&serv));
        return *collectors.back();
    }

    int loopbackIntf()
    {
        for (int i = 0; i < serv.netIntfCount(); ++i) {
            NetIntfInfo info;
            if (serv.copyNetIntf(i, &info) && info.address.ipv4() == INADDR_LOOPBACK)
                return i;
        }
        return -1;
    }

    std::vector<std::unique_ptr<Collector>> collectors;
    CAsyncSocketServ serv;
};
} // namespace

namespace
{
// A service of another kind answers the service's own query in its own way.
class OtherQueryServ : public CAsyncSocketServ
{
public:
    int capability27() override { return 1; }
};
} // namespace

TEST(SocketServQueries, FixedAnswersAndAnOverridableQuery)
{
    CAsyncSocketServ plain;
    EXPECT_FALSE(plain.bindsMulticastGroups());
    EXPECT_FALSE(plain.needsSocketPerGroup());
    EXPECT_FALSE(plain.capability22());
    EXPECT_EQ(plain.capability27(), -1);
    OtherQueryServ other;
    CAsyncSocketServ& asService = other;
    EXPECT_EQ(asService.capability27(), 1);
}

TEST_F(SocketServTest, ListsTheLoopbackInterface)
{
    const int lo = loopbackIntf();
    ASSERT_GE(lo, 0) << "the namespace's loopback is up and multicast-capable";
    NetIntfInfo info;
    ASSERT_TRUE(serv.copyNetIntf(lo, &info));
    EXPECT_EQ(info.id, lo);
    EXPECT_EQ(info.mask.ipv4(), 0xFF000000u);
    EXPECT_STREQ(info.name, "lo");
    EXPECT_GE(serv.defaultNetIntf(), 0);
    EXPECT_FALSE(serv.copyNetIntf(serv.netIntfCount(), &info));
    CIPAddr addr;
    ASSERT_TRUE(serv.netIntfAddress(lo, &addr));
    EXPECT_EQ(addr.netInterface(), lo);
    EXPECT_EQ(addr.ipv4(), INADDR_LOOPBACK);
}

TEST_F(SocketServTest, OpensSocketsOnListedInterfacesOnly)
{
    Collector& c = collector();
    int id = -1;
    uint16_t port = 0;
    EXPECT_FALSE(serv.openSocket(&c, 7, &id, &port, 1500, true));
    EXPECT_FALSE(serv.openSocket(&c, -1, &id, &port, 1500, true));

    port = 0;
    ASSERT_TRUE(serv.openSocket(&c, loopbackIntf(), &id, &port, 1500, false));
    EXPECT_NE(port, 0) << "the bound port is reported back";
    CIPAddr local;
    ASSERT_TRUE(serv.socketAddress(id, &local));
    EXPECT_EQ(local.port(), port);
    EXPECT_EQ(local.ipv4(), INADDR_LOOPBACK);
    ASSERT_TRUE(serv.socketAddressNoPort(id, &local));
    EXPECT_EQ(local.port(), 0);
    EXPECT_EQ(serv.socketBufferSize(id), 1500);
    EXPECT_EQ(serv.socketBufferSize(id + 100), 0);
}

TEST(SocketServList, RefusesAnInterfaceWithoutAnAddress)
{
    ListedServ serv;
    serv.list = {listed(0, "0.0.0.0", "255.0.0.0")};
    ASSERT_TRUE(serv.startup(0));
    int id = -1;
    uint16_t port = 0;
    EXPECT_FALSE(serv.openSocket(nullptr, 0, &id, &port, 1500, true));
    serv.shutdown();
}

TEST(SocketServList, InterfaceForAnAddress)
{
    ListedServ serv;
    serv.list = {listed(0, "10.1.0.1", "0.0.0.0"), listed(1, "192.168.1.10", "255.255.255.0"),
                 listed(2, "172.16.0.1", "255.255.0.0")};
    serv.defaultId = 2;
    ASSERT_TRUE(serv.startup(0));
    bool usedDefault = true;
    const CIPAddr near = CIPAddr::fromString("192.168.1.77");
    EXPECT_EQ(serv.netIntfForAddress(&near, &usedDefault), 1);
    EXPECT_FALSE(usedDefault);
    const CIPAddr far = CIPAddr::fromString("10.0.0.5");
    EXPECT_EQ(serv.netIntfForAddress(&far, &usedDefault), 2) << "an all-zero mask matches nothing";
    EXPECT_TRUE(usedDefault);
    serv.shutdown();

    ListedServ empty;
    EXPECT_FALSE(empty.startup(0)) << "no interface, no service";
    EXPECT_EQ(empty.netIntfForAddress(&near, &usedDefault), -1);
    EXPECT_FALSE(usedDefault);
}

TEST(SocketServList, SocketIdsWrapPastTheLastOne)
{
    ListedServ serv;
    serv.list = {listed(0, "127.0.0.1", "255.0.0.0")};
    ASSERT_TRUE(serv.startup(0));
    serv.setNextSocketId(0xFFFFFFFEu);
    int first = 0, second = 0, third = 0;
    uint16_t port = 0;
    ASSERT_TRUE(serv.openSocket(nullptr, 0, &first, &port, 1500, true));
    port = 0;
    ASSERT_TRUE(serv.openSocket(nullptr, 0, &second, &port, 1500, true));
    EXPECT_EQ(uint32_t(first), 0xFFFFFFFEu);
    EXPECT_EQ(second, 0) << "0xFFFFFFFF stands for no socket and is never issued";
    serv.setNextSocketId(0);
    port = 0;
    ASSERT_TRUE(serv.openSocket(nullptr, 0, &third, &port, 1500, true));
    EXPECT_EQ(third, 1) << "ids in use are stepped over";
    serv.shutdown();
}

TEST_F(SocketServTest, EighteenGroupsPerSocketCountedPerUser)
{
    int id = -1;
    uint16_t port = 5568;
    ASSERT_TRUE(serv.openSocket(nullptr, loopbackIntf(), &id, &port, 1500, true));
    for (uint16_t u = 1; u <= 18; ++u)
        ASSERT_TRUE(serv.subscribe(id, group(u))) << u;
    EXPECT_FALSE(serv.canSubscribe(id, group(19)));
    EXPECT_FALSE(serv.subscribe(id, group(19)));
    EXPECT_TRUE(serv.canSubscribe(id, group(1)));
    EXPECT_TRUE(serv.subscribe(id, group(1))) << "a held group takes another user";

    bool flag = false;
    EXPECT_FALSE(serv.unsubscribe(id, group(1), &flag)) << "one user is left";
    EXPECT_TRUE(flag);
    EXPECT_TRUE(serv.isSubscribed(id, group(1)));
    EXPECT_TRUE(serv.unsubscribe(id, group(1), &flag)) << "the last user drops the membership";
    EXPECT_FALSE(serv.isSubscribed(id, group(1)));
    EXPECT_TRUE(serv.subscribe(id, group(19))) << "the freed place is taken";
    EXPECT_FALSE(serv.unsubscribe(id, group(40), &flag));

    EXPECT_FALSE(serv.subscribe(id, CIPAddr::fromString("10.0.0.1:5568"))) << "not a multicast group";
}

TEST_F(SocketServTest, ManualReceiveGetsOnlyItsOwnGroups)
{
    // Two sockets on port 5568 of one interface, each in its own group: the
    // wildcard binding must not hand either the other's traffic.
    int one = -1, two = -1;
    uint16_t port = E131::kPort;
    ASSERT_TRUE(serv.createSocket(nullptr, loopbackIntf(), &one, &port, 1500, true));
    port = E131::kPort;
    ASSERT_TRUE(serv.createSocket(nullptr, loopbackIntf(), &two, &port, 1500, true));
    ASSERT_TRUE(serv.subscribe(one, group(1)));
    ASSERT_TRUE(serv.subscribe(two, group(2)));

    sendRaw(group(2), {2, 2, 2});
    sendRaw(group(1), {1, 1, 1, 1});
    std::vector<uint8_t> got;
    ASSERT_EQ(receiveOrClose(serv, one, got), 4);
    EXPECT_EQ(got, (std::vector<uint8_t>{1, 1, 1, 1}));
    ASSERT_EQ(receiveOrClose(serv, two, got), 3);
    EXPECT_EQ(got, (std::vector<uint8_t>{2, 2, 2}));
}

TEST_F(SocketServTest, OversizedDatagramCostsOnlyItself)
{
    int manual = -1, automatic = -1;
    Collector& c = collector();
    uint16_t port = E131::kPort;
    ASSERT_TRUE(serv.createSocket(nullptr, loopbackIntf(), &manual, &port, 1500, true));
    ASSERT_TRUE(serv.subscribe(manual, group(3)));
    port = E131::kPort;
    // A buffer size above the pool's blocks must not let a receive write past one.
    ASSERT_TRUE(serv.createSocket(&c, loopbackIntf(), &automatic, &port, 4000, false));
    ASSERT_TRUE(serv.subscribe(automatic, group(3)));

    sendRaw(group(3), std::vector<uint8_t>(4000, 0xAB));
    sendRaw(group(3), std::vector<uint8_t>(1501, 0xCD));
    sendRaw(group(3), {9, 8, 7});

    std::vector<uint8_t> got;
    EXPECT_EQ(receiveOrClose(serv, manual, got), 0) << "reported as nothing usable, not as a closed socket";
    EXPECT_EQ(receiveOrClose(serv, manual, got), 0);
    ASSERT_EQ(receiveOrClose(serv, manual, got), 3) << "the socket still receives";
    EXPECT_EQ(got, (std::vector<uint8_t>{9, 8, 7}));

    ASSERT_TRUE(c.waitFor(1));
    std::lock_guard<std::mutex> guard(c.lock);
    ASSERT_EQ(c.datagrams.size(), 1u);
    EXPECT_EQ(c.datagrams[0], (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_EQ(c.bad, 0);
    EXPECT_EQ(c.senders[0].netInterface(), loopbackIntf());
}

TEST_F(SocketServTest, SendToReachesAnAutomaticReceiver)
{
    Collector& receiver = collector();
    Collector& sender = collector();
    int rx = -1, tx = -1;
    const CIPAddr joined = group(4, loopbackIntf());
    ASSERT_TRUE(serv.createMulticastSocket(&receiver, &joined, &rx, 1500, false));
    uint16_t port = 0;
    ASSERT_TRUE(serv.createSocket(&sender, loopbackIntf(), &tx, &port, 1500, false));

    const uint8_t a[] = {1, 2};
    const uint8_t b[] = {3};
    AsyncSendBuffer second{b, 1, nullptr};
    AsyncSendBuffer first{a, 2, &second};
    const CIPAddr dest = group(4);
    serv.sendToGather(tx, &dest, &first, false);
    ASSERT_TRUE(receiver.waitFor(1));
    std::lock_guard<std::mutex> guard(receiver.lock);
    EXPECT_EQ(receiver.datagrams[0], (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(receiver.senders[0].port(), port) << "the sender's port";
}

TEST_F(SocketServTest, DestroyedAutomaticSocketIsFreedWithoutTellingItsClient)
{
    Collector& c = collector();
    int id = -1;
    uint16_t port = 0;
    ASSERT_TRUE(serv.openSocket(&c, loopbackIntf(), &id, &port, 1500, false));
    ASSERT_EQ(serv.socketCount(), 1);
    serv.destroySocket(id);
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (serv.socketCount() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(serv.socketCount(), 0) << "freed once its pending receive ended";
    EXPECT_EQ(c.badCount(), 0);
    uint8_t buffer[16];
    EXPECT_EQ(serv.receiveFrom(id, nullptr, buffer, sizeof buffer), -1);
}

namespace
{
// Whether the thread `tid` of this process sits in recvmsg, as the kernel
// reports it ("<syscall number> <arguments>..." while blocked in a call).
bool blockedInReceive(pid_t tid)
{
    std::ifstream file("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return bool(file >> number) && number == SYS_recvmsg;
}

bool waitUntilBlockedInReceive(const std::atomic<pid_t>& tid)
{
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < end) {
        if (tid != 0 && blockedInReceive(tid))
            return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}
} // namespace

TEST_F(SocketServTest, DestroyWakesABlockedManualReceive)
{
    int id = -1;
    uint16_t port = E131::kPort;
    ASSERT_TRUE(serv.createSocket(nullptr, loopbackIntf(), &id, &port, 1500, true));
    std::atomic<pid_t> receiving{0};
    auto pending = std::async(std::launch::async, [&] {
        receiving = pid_t(::syscall(SYS_gettid));
        uint8_t buffer[1500];
        return serv.receiveFrom(id, nullptr, buffer, sizeof buffer);
    });
    // The wake path is tested only when the receive is already blocked:
    // wait until the kernel shows its thread inside recvmsg.
    EXPECT_TRUE(waitUntilBlockedInReceive(receiving)) << "the receive never blocked";
    serv.destroySocket(id);
    ASSERT_EQ(pending.wait_for(kWait), std::future_status::ready);
    EXPECT_EQ(pending.get(), -1);
    EXPECT_EQ(serv.socketCount(), 0);
}

namespace
{
struct DataWaiter : IStreamACNCliNotify
{
    std::mutex lock;
    std::condition_variable cond;
    std::vector<std::vector<uint8_t>> slots;
    std::vector<uint8_t> sequences;
    std::string name;
    CID cid;

    void sourceLost(const SourceKey&, uint16_t) override {}
    void perAddressPriorityLost(const SourceKey&, uint16_t) override {}
    void samplingStarted(uint16_t) override {}
    void samplingEnded(uint16_t) override {}
    void socketBad(uint16_t, int) override {}
    void universeData(const CID& c, const char* n, const CIPAddr&, uint16_t universe, uint16_t, uint8_t sequence,
                      uint8_t, uint8_t, uint8_t, uint16_t count, const uint8_t* s) override
    {
        if (universe != 1)
            return;
        std::lock_guard<std::mutex> guard(lock);
        slots.emplace_back(s, s + count);
        sequences.push_back(sequence);
        name = n;
        cid = c;
        cond.notify_all();
    }
};
} // namespace

TEST(TransportLoopback, SenderUniverseReachesTheReceiver)
{
    CAsyncSocketServ sendSockets, receiveSockets;
    ASSERT_TRUE(sendSockets.startup(0));
    ASSERT_TRUE(receiveSockets.startup(0));

    DataWaiter waiter;
    CWinStreamClient receiver;
    ASSERT_TRUE(receiver.startup(&receiveSockets, &waiter, 0, IStreamACNCli::kModeBoth));
    ASSERT_TRUE(receiver.listenUniverse(1, nullptr, 0));

    // Junk from anyone first: neither an oversized datagram nor a malformed
    // one may end the receive thread.
    sendRaw(group(1), std::vector<uint8_t>(3000, 0x55));
    sendRaw(group(1), std::vector<uint8_t>(20, 0x00));

    CWinStreamServer sender;
    ASSERT_TRUE(sender.startup(&sendSockets));
    const CID cid = CID::fromString("5a1e0000-1111-2222-3333-444455556666");
    uint8_t* slots = nullptr;
    int handle = -1;
    ASSERT_TRUE(sender.createUniverse(cid, nullptr, 0, "lumaTile", 100, 0, 0, 0, 1, 512, &slots, &handle, false, 850));
    for (int i = 0; i < 512; ++i)
        slots[i] = uint8_t(i);
    for (int i = 0; i < 4; ++i)
        sender.tick(i == 0 ? &handle : nullptr, i == 0 ? 1 : 0);

    {
        std::unique_lock<std::mutex> guard(waiter.lock);
        ASSERT_TRUE(waiter.cond.wait_for(guard, kWait, [&] { return waiter.slots.size() >= 4; }));
        EXPECT_EQ(waiter.cid, cid);
        EXPECT_EQ(waiter.name, "lumaTile");
        ASSERT_EQ(waiter.slots[0].size(), 512u);
        EXPECT_EQ(waiter.slots[0][511], 511 % 256);
        EXPECT_EQ(waiter.sequences, (std::vector<uint8_t>{0, 1, 2, 3}));
    }

    receiver.shutdown();
    sender.shutdown();
    receiveSockets.shutdown();
    sendSockets.shutdown();
}

namespace
{
// A client whose calls do what the test asks, on the worker's thread.
class ScriptedClient : public IAsyncSocketClient
{
public:
    void receiveData(int socketId, const CIPAddr*, uint8_t* block, int) override
    {
        if (onData)
            onData(socketId, block);
        else
            serv->releaseBuffer(block);
    }
    void socketBad(int socketId) override
    {
        if (onBad)
            onBad(socketId);
    }

    IAsyncSocketServ* serv = nullptr;
    std::function<void(int, uint8_t*)> onData;
    std::function<void(int)> onBad;
};

// Opens and closes at once: one that is never released lets its waiter know.
class Latch
{
public:
    void open()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = true;
        m_cond.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        return m_cond.wait_for(guard, kWait, [&] { return m_open; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_cond;
    bool m_open = false;
};

// A service whose receive pool the test may bound.
class PoolServ : public CAsyncSocketServ
{
public:
    using CAsyncSocketServ::limitReceiveBlocks;
};
} // namespace

// A client may subscribe, open and destroy sockets (its own included) and ask
// the service anything from inside its receive call.
TEST_F(SocketServTest, ClientMayUseTheServiceFromInsideItsReceiveCall)
{
    ScriptedClient client;
    client.serv = &serv;
    Latch done;
    bool asked = false, subscribed = false, opened = false;
    client.onData = [&](int socketId, uint8_t* block) {
        serv.releaseBuffer(block);
        CIPAddr local;
        asked = serv.socketAddress(socketId, &local);
        subscribed = serv.subscribe(socketId, group(6));
        int other = -1;
        uint16_t port = 0;
        opened = serv.openSocket(&client, loopbackIntf(), &other, &port, 1500, false);
        serv.destroySocket(other);
        serv.destroySocket(socketId);
        done.open();
    };
    int id = -1;
    const CIPAddr joined = group(5, loopbackIntf());
    ASSERT_TRUE(serv.createMulticastSocket(&client, &joined, &id, 1500, false));
    sendRaw(group(5), {1, 2, 3});
    ASSERT_TRUE(done.wait()) << "the call deadlocked on the service's table lock";
    EXPECT_TRUE(asked);
    EXPECT_TRUE(subscribed);
    EXPECT_TRUE(opened);
    const auto end = std::chrono::steady_clock::now() + kWait;
    while (serv.socketCount() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(serv.socketCount(), 0);
}

// Once destroySocket has returned the client may go: a call already on its
// way to it (received data, or a send failure's socketBad) has ended by then.
TEST_F(SocketServTest, DestroySocketWaitsForTheClientsCallsInProgress)
{
    const struct
    {
        const char* what;
        bool bySendFailure;
    } cases[] = {{"received data", false}, {"socketBad after a failed send", true}};
    uint16_t universe = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = std::make_unique<ScriptedClient>();
        client->serv = &serv;
        Latch inCall, release;
        client->onData = [&](int, uint8_t* block) {
            serv.releaseBuffer(block);
            inCall.open();
            release.wait();
        };
        client->onBad = [&](int) {
            inCall.open();
            release.wait();
        };
        int id = -1;
        const CIPAddr joined = group(++universe, loopbackIntf());
        ASSERT_TRUE(serv.createMulticastSocket(client.get(), &joined, &id, 1500, false));
        std::future<void> sending;
        if (c.bySendFailure) {
            // Larger than any datagram: the send fails and closes the socket.
            sending = std::async(std::launch::async, [&] {
                const std::vector<uint8_t> huge(70000, 1);
                const CIPAddr dest = group(universe);
                serv.sendTo(id, &dest, huge.data(), int(huge.size()), true);
            });
        } else {
            sendRaw(group(universe), {4, 5, 6});
        }
        ASSERT_TRUE(inCall.wait());

        auto destroying = std::async(std::launch::async, [&] { serv.destroySocket(id); });
        EXPECT_EQ(destroying.wait_for(200ms), std::future_status::timeout) << "returned during the call";
        release.open();
        ASSERT_EQ(destroying.wait_for(kWait), std::future_status::ready);
        client.reset(); // gone: nothing may reach it any more
        if (sending.valid())
            sending.get();
    }
}

// Blocks the client keeps are not given back; while the pool is empty
// datagrams are dropped, and the socket receives again once blocks return.
TEST(SocketServPool, EmptyPoolDoesNotSilenceTheSocket)
{
    // Declared before the service: its workers may be in the client until it shuts down.
    std::mutex lock;
    std::condition_variable cond;
    std::vector<uint8_t*> kept;
    std::vector<uint8_t> firstBytes;
    ScriptedClient client;
    PoolServ serv;
    ASSERT_TRUE(serv.startup(0));
    serv.limitReceiveBlocks(CAsyncSocketServ::kPreallocatedBlocks);
    client.serv = &serv;
    client.onData = [&](int, uint8_t* block) {
        std::lock_guard<std::mutex> guard(lock);
        kept.push_back(block);
        firstBytes.push_back(block[0]);
        cond.notify_all();
    };
    int lo = -1;
    for (int i = 0; i < serv.netIntfCount(); ++i) {
        NetIntfInfo info;
        if (serv.copyNetIntf(i, &info) && info.address.ipv4() == INADDR_LOOPBACK)
            lo = i;
    }
    int id = -1;
    const CIPAddr joined = group(30, lo);
    ASSERT_TRUE(serv.createMulticastSocket(&client, &joined, &id, 1500, false));
    auto waitFor = [&](size_t n) {
        std::unique_lock<std::mutex> guard(lock);
        return cond.wait_for(guard, kWait, [&] { return firstBytes.size() >= n; });
    };
    for (int i = 0; i < CAsyncSocketServ::kPreallocatedBlocks; ++i) {
        sendRaw(group(30), {uint8_t(i)});
        ASSERT_TRUE(waitFor(size_t(i + 1)));
    }
    sendRaw(group(30), {0xEE}); // finds no block
    std::this_thread::sleep_for(200ms);
    {
        std::lock_guard<std::mutex> guard(lock);
        for (uint8_t* block : kept)
            serv.releaseBuffer(block);
        kept.clear();
    }
    sendRaw(group(30), {0xFF});
    ASSERT_TRUE(waitFor(size_t(CAsyncSocketServ::kPreallocatedBlocks + 1))) << "the socket went quiet";
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(firstBytes.back(), 0xFF);
        for (uint8_t* block : kept)
            serv.releaseBuffer(block);
        kept.clear();
    }
    serv.shutdown();
}

// Shut-down does not wait on a client's call beyond its bound, and the worker
// still inside that call must not touch the sockets of the next start-up.
TEST(SocketServRestart, LateWorkerLeavesTheNextStartupsSocketsAlone)
{
    // Declared before the service, whose destructor joins the late worker.
    Latch inCall, release;
    std::atomic<bool> left{false};
    ScriptedClient slow;
    Collector fresh(nullptr);
    CAsyncSocketServ serv;
    fresh.serv = &serv;
    slow.serv = &serv;
    ASSERT_TRUE(serv.startup(0));
    int lo = -1;
    for (int i = 0; i < serv.netIntfCount(); ++i) {
        NetIntfInfo info;
        if (serv.copyNetIntf(i, &info) && info.address.ipv4() == INADDR_LOOPBACK)
            lo = i;
    }
    slow.onData = [&](int, uint8_t* block) {
        serv.releaseBuffer(block);
        inCall.open();
        release.wait();
        left = true;
    };
    int first = -1;
    const CIPAddr firstGroup = group(40, lo);
    ASSERT_TRUE(serv.createMulticastSocket(&slow, &firstGroup, &first, 1500, false));
    sendRaw(group(40), {1});
    ASSERT_TRUE(inCall.wait());
    serv.shutdown(); // gives up on the worker in the call after its wait
    EXPECT_FALSE(left) << "shut-down waited for the client's call to end";

    ASSERT_TRUE(serv.startup(0));
    int second = -1;
    const CIPAddr secondGroup = group(41, lo);
    ASSERT_TRUE(serv.createMulticastSocket(&fresh, &secondGroup, &second, 1500, false));
    release.open();
    std::this_thread::sleep_for(100ms); // lets the late worker finish its round

    sendRaw(group(41), {7, 7});
    ASSERT_TRUE(fresh.waitFor(1));
    EXPECT_EQ(fresh.badCount(), 0);
    serv.shutdown();
}

// Socket numbers are per service: a client inside a call for its socket N of
// one service that destroys socket N of another service waits for that
// service's call, which is not its own.
TEST(SocketServPair, DestroyFromAnotherServicesCallWaitsForTheCallInProgress)
{
    class NumberedServ : public CAsyncSocketServ
    {
    public:
        using CAsyncSocketServ::setNextSocketId;
    };
    constexpr uint32_t kSameId = 7;
    // Declared before the services: their workers may be in them until shut-down.
    Latch inSlowCall, release, destroyed;
    std::atomic<bool> returnedDuringTheCall{false}, slowCallEnded{false};
    ScriptedClient slow, destroyer;
    NumberedServ first, second;
    ASSERT_TRUE(first.startup(0));
    ASSERT_TRUE(second.startup(0));
    first.setNextSocketId(kSameId);
    second.setNextSocketId(kSameId);
    slow.serv = &second;
    destroyer.serv = &first;
    int lo = -1;
    for (int i = 0; i < first.netIntfCount(); ++i) {
        NetIntfInfo info;
        if (first.copyNetIntf(i, &info) && info.address.ipv4() == INADDR_LOOPBACK)
            lo = i;
    }
    slow.onData = [&](int, uint8_t* block) {
        second.releaseBuffer(block);
        inSlowCall.open();
        release.wait();
    };
    int idAtSecond = -1, idAtFirst = -1;
    destroyer.onData = [&](int, uint8_t* block) {
        first.releaseBuffer(block);
        second.destroySocket(idAtSecond);
        returnedDuringTheCall = !slowCallEnded;
        destroyed.open();
    };
    const CIPAddr slowGroup = group(50, lo), destroyerGroup = group(51, lo);
    ASSERT_TRUE(second.createMulticastSocket(&slow, &slowGroup, &idAtSecond, 1500, false));
    ASSERT_TRUE(first.createMulticastSocket(&destroyer, &destroyerGroup, &idAtFirst, 1500, false));
    ASSERT_EQ(idAtFirst, idAtSecond) << "the case needs the same number at both services";

    sendRaw(group(50), {1});
    ASSERT_TRUE(inSlowCall.wait());
    sendRaw(group(51), {2});
    std::this_thread::sleep_for(200ms);
    slowCallEnded = true; // set before the release: a destroy that waited sees it
    release.open();
    ASSERT_TRUE(destroyed.wait());
    EXPECT_FALSE(returnedDuringTheCall) << "destroySocket took another service's call for its own";
    first.shutdown();
    second.shutdown();
}
