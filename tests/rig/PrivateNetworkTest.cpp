// Every test that opens a socket runs in a namespace of its own; this checks
// that such a namespace has nothing but loopback, and that multicast sent to
// an sACN group comes back over it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

// The standard sACN port, and below it the multicast group of universe 1.
constexpr unsigned short kTestPort = 5568;
constexpr const char* kGroup = "239.255.0.1";

// Closes the socket on every way out of a test, including the early return of a failed ASSERT.
struct Fd
{
    int fd;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { if (fd >= 0) close(fd); }
};

} // namespace

TEST(PrivateNetwork, OnlyLoopbackIsUp)
{
    ifaddrs* list = nullptr;
    ASSERT_EQ(0, getifaddrs(&list));
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // An interface without an address has a null ifa_addr, so that is tested before the
        // family. Interfaces that are down are ignored.
        if (a->ifa_addr && a->ifa_addr->sa_family == AF_INET && (a->ifa_flags & IFF_UP))
            EXPECT_TRUE(a->ifa_flags & IFF_LOOPBACK) << a->ifa_name;
    }
    freeifaddrs(list);
}

TEST(PrivateNetwork, MulticastLoopsBackOverLoopback)
{
    Fd rx(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_GE(rx.fd, 0);
    int one = 1;
    // Only works when set before bind.
    setsockopt(rx.fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in bindAddr{};
    bindAddr.sin_family = AF_INET;
    bindAddr.sin_port = htons(kTestPort);
    bindAddr.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, bind(rx.fd, reinterpret_cast<sockaddr*>(&bindAddr), sizeof bindAddr));
    ip_mreq mreq{};
    inet_pton(AF_INET, kGroup, &mreq.imr_multiaddr);
    // The receiver joins on loopback and the sender below sends through loopback. Both must name
    // the same interface, or the datagram does not reach the group member.
    mreq.imr_interface.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, setsockopt(rx.fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq));

    Fd tx(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_GE(tx.fd, 0);
    in_addr ifAddr{};
    ifAddr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(0, setsockopt(tx.fd, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(kTestPort);
    inet_pton(AF_INET, kGroup, &to.sin_addr);
    const std::string payload = "lumaTile";
    ASSERT_EQ(ssize_t(payload.size()),
              sendto(tx.fd, payload.data(), payload.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to));

    pollfd p{rx.fd, POLLIN, 0};
    // Waits at most two seconds, so a lost datagram fails the test; going straight to recv would
    // block for good.
    ASSERT_EQ(1, poll(&p, 1, 2000));
    char buf[64] = {};
    // A UDP recv returns one whole datagram, so a single call with a matching length is enough.
    ASSERT_EQ(ssize_t(payload.size()), recv(rx.fd, buf, sizeof buf, 0));
    EXPECT_EQ(payload, std::string(buf, payload.size()));
}
