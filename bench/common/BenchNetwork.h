#pragma once

#include <netinet/in.h>

#include <cstdint>

// The network side the socket benches share.  They open multicast sockets and
// UDP ports, so each one first makes sure it runs in a namespace of its own.
class BenchNetwork
{
public:
    // True when lo is the only interface: the fresh private namespace
    // tests/run_test.sh --netns makes.
    static bool onlyLoopback();

    // A bare UDP socket whose multicast leaves on lo with the given TTL: the
    // plain path a sender is measured against.  -1 when it cannot be made.
    static int plainMulticastSocket(int ttl);

    // The sACN multicast group of a universe, 239.255.<hi>.<lo>, on the sACN
    // port.
    static sockaddr_in sacnGroup(std::uint16_t universe, std::uint16_t port);
};
