#pragma once

#include <string>
#include <vector>

// The network a peer test runs in. Every peer test first makes sure that it
// sits in a private namespace of its own, so that nothing it sends can reach
// a real network.
namespace PeerNetwork
{
// Names of the namespace's links (interfaces).
std::vector<std::string> linkNames();
// True when lo is the only link: the fresh namespace the test runner makes.
bool onlyLoopback();
// Adds the veth pair luma0 (ourAddress) / luma1 (peerAddress) with the sACN
// groups routed over luma0; refuses outside a fresh private namespace.
bool addVethPair(const std::string& ourAddress, const std::string& peerAddress, std::string* error);
// Takes the pair away again, leaving lo alone as before.
void removeVethPair();
// A text form of the CID as Wireshark and OLA print it.
std::string uuidText(const unsigned char* bytes16);
} // namespace PeerNetwork
