// The OSC input on a real UDP port inside this test's own network
// namespace: receiving, hostile datagrams, port changes and stops at any
// moment.
#include "OSCInputThread.h"
#include "OSCInterface.h"
#include "OscTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

using namespace osctest;

namespace {

// Ports inside the test's private namespace; nothing else listens there.
constexpr uint16_t kPortA = 47001;
constexpr uint16_t kPortB = 47002;
constexpr uint16_t kPortC = 47003;
constexpr auto kPatience = std::chrono::seconds(5);
constexpr std::size_t kLargestDatagram = 65507;

class Sender
{
public:
    Sender() : m_fd(::socket(AF_INET, SOCK_DGRAM, 0)) {}
    ~Sender() { ::close(m_fd); }
    bool send(uint16_t port, const std::vector<char>& bytes)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::sendto(m_fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) ==
               ssize_t(bytes.size());
    }

private:
    int m_fd;
};

// Whether a plain socket can bind the port right now.
bool portIsFree(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    ::close(fd);
    return ok;
}

template <typename Condition>
bool eventually(Condition condition)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < until) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

class OscSocketTest : public OscEngineTest
{
protected:
    bool listening() { return osc->thread() && osc->thread()->isListening(); }

    // Sends the message until a flush shows it (the first may go out before
    // the socket is bound); the commands of that flush.
    std::vector<std::string> deliver(uint16_t port, const std::vector<char>& bytes)
    {
        std::vector<std::string> calls;
        const auto until = std::chrono::steady_clock::now() + kPatience;
        while (calls.empty() && std::chrono::steady_clock::now() < until) {
            sender.send(port, bytes);
            for (int i = 0; i < 25 && calls.empty(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                calls = flush();
            }
        }
        return calls;
    }

    Sender sender;
};

} // namespace

TEST_F(OscSocketTest, ReceivesOnEveryLocalAddressOfItsPort)
{
    EXPECT_EQ(nullptr, osc->thread());
    osc->setPort(kPortA);
    ASSERT_TRUE(eventually([&] { return listening(); }));
    EXPECT_FALSE(portIsFree(kPortA));

    EXPECT_EQ(std::vector<std::string>{"slider 0 0 0.5"}, deliver(kPortA, Packet::message("/layer/1/intensity", 0.5f)));

    Packet bundle;
    bundle.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/playbackMode") << osc::int32(2)
                    << osc::EndMessage << osc::BeginMessage("/layer/3/plugin") << osc::int32(2) << osc::EndMessage
                    << osc::EndBundle;
    EXPECT_EQ((std::vector<std::string>{"repeat 0", "play", "effect 2 1"}), deliver(kPortA, bundle.bytes()));

    // Port 0 closes the socket and runs no thread.
    osc->setPort(0);
    EXPECT_EQ(nullptr, osc->thread());
    EXPECT_TRUE(portIsFree(kPortA));
}

TEST_F(OscSocketTest, HostileDatagramsLeaveTheStateAndTheInputIntact)
{
    osc->setPort(kPortA);
    ASSERT_TRUE(eventually([&] { return listening(); }));
    ASSERT_EQ(std::vector<std::string>{"slider 1 1 0.25"}, deliver(kPortA, Packet::message("/layer/2/rate", 0.25f)));

    const std::vector<char> valid = Packet::message("/layer/2/rate", 0.75f);
    Packet bundle;
    bundle.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/fx/blur") << 0.5f << osc::EndMessage
                    << osc::BeginMessage("/layer/1/effect") << osc::int32(3) << osc::EndMessage << osc::EndBundle;
    const std::vector<char> validBundle = bundle.bytes();

    std::mt19937 random(4711);
    const auto started = std::chrono::steady_clock::now();
    int sent = 0;
    for (int i = 0; i < 4000 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10); ++i) {
        std::vector<char> d;
        switch (i % 5) {
        case 0: // random bytes of any length, also odd ones
            d.resize(random() % 1500);
            for (char& c : d)
                c = char(random());
            break;
        case 1: // a message cut short
            d.assign(valid.begin(), valid.begin() + random() % valid.size());
            break;
        case 2: // a bundle cut inside one of its elements
            d.assign(validBundle.begin(), validBundle.begin() + 17 + random() % 16);
            break;
        case 3: // a bundle that lies about an element's size
            d = validBundle;
            d[16] = char(0x80 | random());
            break;
        default: // the largest datagram there is
            d.assign(kLargestDatagram, char(random()));
            d[0] = i % 2 ? '#' : '/';
            break;
        }
        sent += sender.send(kPortA, d) ? 1 : 0;
    }
    EXPECT_GT(sent, 0);

    // Datagrams arrive in order on loopback: once the valid message shows,
    // everything before it has been read, and none of it changed anything.
    EXPECT_EQ(std::vector<std::string>{"slider 1 1 0.75"}, deliver(kPortA, valid));
    EXPECT_TRUE(listening());
    EXPECT_FLOAT_EQ(0.0f, engine->effectManager()->fx().blur);
}

TEST_F(OscSocketTest, QuickPortChangesNeverHangAndCloseEveryOldSocket)
{
    const uint16_t ports[] = {kPortA, 0, kPortB, kPortA, kPortC, 0, 0, kPortB};
    std::mt19937 random(99);
    for (int i = 0; i < 400; ++i) {
        const uint16_t port = ports[random() % (sizeof ports / sizeof ports[0])];
        osc->setPort(port);
        EXPECT_EQ(port, osc->port());
        EXPECT_EQ(port != 0, osc->thread() != nullptr);
        // Sometimes let the thread get as far as its receive loop.
        if (i % 7 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    }
    osc->setPort(kPortC);
    ASSERT_TRUE(eventually([&] { return listening(); }));
    EXPECT_TRUE(portIsFree(kPortA));
    EXPECT_TRUE(portIsFree(kPortB));
    EXPECT_EQ(std::vector<std::string>{"slider 3 0 1"}, deliver(kPortC, Packet::message("/layer/4/intensity", 1.5f)));

    // Clearing (a new show) stops the input and sets port 0.
    osc->clear();
    EXPECT_EQ(0, osc->port());
    EXPECT_EQ(nullptr, osc->thread());
    EXPECT_TRUE(portIsFree(kPortC));
}

TEST_F(OscSocketTest, APortThatCannotBeBoundLeavesTheInputOffUntilTheNextPort)
{
    const int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(kPortB);
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, ::bind(blocker, reinterpret_cast<sockaddr*>(&at), sizeof at));

    osc->setPort(kPortB);
    ASSERT_NE(nullptr, osc->thread());
    EXPECT_TRUE(eventually([&] { return osc->thread()->isFinished(); }));
    EXPECT_FALSE(listening());
    ::close(blocker);

    osc->setPort(kPortA);
    EXPECT_EQ(std::vector<std::string>{"slider 2 2 0.5"}, deliver(kPortA, Packet::message("/layer/3/size", 0.5f)));
}

TEST(OscInputThread, StopsAtAnyMomentOfItsStart)
{
    OSCInterface listener;
    listener.setPort(kPortA);
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        OSCInputThread thread(&listener);
        if (i % 3 != 0)
            thread.start();
        if (i % 4 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 500));
        thread.stop();
        EXPECT_FALSE(thread.isRunning());
    }
    // A stopped thread gives its port back.
    EXPECT_TRUE(portIsFree(kPortA));
}
