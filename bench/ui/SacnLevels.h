#pragma once

// What the whole-program benches' own E1.31 receivers share: a socket that
// has joined the groups of a run of universes on lo, and the slot levels of
// a data packet. The benches run in a private namespace (their callers check).

#include "BenchNetwork.h"
#include "CID.h"
#include "E131Packet.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>

namespace sacnlevels {

// A receive call gives up after this long, so a receiving thread sees its
// stop flag even while nothing arrives.
constexpr long ReceiveTickUs = 20000;

// A socket on the sACN port that has joined the groups of universes
// first .. first + count - 1 on lo; with receiveBuffer > 0, a receive buffer
// that large. -1 when it cannot be made.
inline int openSocket(std::uint16_t first, int count, int receiveBuffer = 0)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return -1;
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBuffer > 0)
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval tick{0, ReceiveTickUs};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(E131::kPort);
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    bool fine = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    for (int u = first; u < first + count && fine; ++u) {
        ip_mreq mreq{};
        mreq.imr_multiaddr = BenchNetwork::sacnGroup(std::uint16_t(u), E131::kPort).sin_addr;
        inet_pton(AF_INET, "127.0.0.1", &mreq.imr_interface);
        fine = setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq) == 0;
    }
    if (!fine) {
        close(fd);
        return -1;
    }
    return fd;
}

// The universe and the slots of a data packet with the null start code;
// false for anything else.
inline bool readLevels(const std::uint8_t* data, std::uint32_t length, std::uint16_t& universe,
                       std::uint16_t& count, const std::uint8_t*& values)
{
    CID cid;
    char name[E131::kSourceNameSize + 1] = {};
    std::uint8_t priority = 0, startCode = 0, sequence = 0, options = 0;
    std::uint16_t reserved = 0;
    return readDataPacket(data, length, cid, name, priority, startCode, reserved, sequence, options, universe,
                          count, values) &&
           startCode == 0;
}

} // namespace sacnlevels
