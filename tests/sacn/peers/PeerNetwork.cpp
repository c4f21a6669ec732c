/*
 * Prepares and checks the network namespace a peer test runs in. The link list decides whether the
 * namespace is fresh; only then does a script add the veth pair, and removal goes through the ip
 * tool.
 */
#include "PeerNetwork.h"

#include <cstdio>
#include <net/if.h>

#include "PeerProcess.h"

#ifndef LUMA_PEERS_DIR
#error "LUMA_PEERS_DIR must name the folder of the peer scripts"
#endif

namespace
{
constexpr int kScriptTimeoutMs = 20000;
}

std::vector<std::string> PeerNetwork::linkNames()
{
    std::vector<std::string> names;
    struct if_nameindex* list = ::if_nameindex();
    // A failed lookup gives an empty list, which onlyLoopback reads as not private, so the test is
    // refused.
    if (!list)
        return names;
    // The array comes without a count: an entry with index 0 and a null name ends it.
    for (struct if_nameindex* i = list; i->if_index != 0 && i->if_name != nullptr; ++i)
        names.push_back(i->if_name);
    ::if_freenameindex(list);
    return names;
}

bool PeerNetwork::onlyLoopback()
{
    const std::vector<std::string> names = linkNames();
    return names.size() == 1 && names[0] == "lo";
}

bool PeerNetwork::addVethPair(const std::string& ourAddress, const std::string& peerAddress, std::string* error)
{
    if (!onlyLoopback()) {
        *error = "not inside a fresh private network namespace";
        return false;
    }
    std::string out, err;
    const int status = PeerProcess::run({"bash", std::string(LUMA_PEERS_DIR) + "/veth_up.sh", ourAddress, peerAddress},
                                        kScriptTimeoutMs, &out, &err);
    if (status != 0) {
        *error = "veth_up.sh failed (" + std::to_string(status) + "): " + out + err;
        return false;
    }
    return true;
}

void PeerNetwork::removeVethPair()
{
    // Deleting one end deletes both.
    PeerProcess::run({"ip", "link", "del", "luma0"}, kScriptTimeoutMs);
}

std::string PeerNetwork::uuidText(const unsigned char* b)
{
    // 32 hex digits, 4 hyphens and the terminating null make 37; b must point to 16 bytes.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3],
                  b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}
