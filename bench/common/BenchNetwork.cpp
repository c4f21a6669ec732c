/*
 * Checks that a socket bench runs in a namespace where lo is the sole interface, and gives it
 * loopback multicast sockets and universe group addresses.
 */
#include "BenchNetwork.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstring>

namespace
{
constexpr std::uint32_t kSacnGroupBase = 0xEFFF0000u; // 239.255.0.0
} // namespace

bool BenchNetwork::onlyLoopback()
{
    struct if_nameindex* list = if_nameindex();
    if (!list)
        return false;
    int count = 0;
    bool loOnly = true;
    for (struct if_nameindex* i = list; i->if_index != 0 && i->if_name; ++i) {
        ++count;
        loOnly = loOnly && std::strcmp(i->if_name, "lo") == 0;
    }
    if_freenameindex(list);
    // An empty list would leave loOnly true, so the count is tested as well.
    return count == 1 && loOnly;
}

int BenchNetwork::plainMulticastSocket(int ttl)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    in_addr lo{};
    lo.s_addr = htonl(INADDR_LOOPBACK);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &lo, sizeof lo);
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    return fd;
}

sockaddr_in BenchNetwork::sacnGroup(std::uint16_t universe, std::uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    // Universe 258 is 0x0102, so the OR gives 0xEFFF0102, which is 239.255.1.2.
    a.sin_addr.s_addr = htonl(kSacnGroupBase | universe);
    return a;
}
