#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PeerProcess.h"

// One E1.31 data packet as Wireshark's ACN dissector reads it.
struct DecodedE131Packet
{
    std::string ipSource;
    std::string ipDestination;
    int udpDestinationPort = -1;
    int ttl = -1;
    int udpLength = -1;
    std::string packetIdentifier;
    int preambleSize = -1;
    int postambleSize = -1;
    std::vector<int> pduLengths; // root, framing, DMP
    std::string cid;
    std::string sourceName;
    int priority = -1;
    int reserved = -1;
    int sequence = -1;
    int options = -1;
    int universe = -1;
    int propertyCount = -1;
    int startCode = -1;
    bool malformed = false;
    std::vector<int> slots;
};

// tshark capturing sACN on one interface of the test's namespace into a file,
// decoded afterwards with the ACN dissector switched on.
class TsharkCapture
{
public:
    ~TsharkCapture();

    // Returns once tshark reports that it captures.
    bool start(const std::string& interface, std::string* error);
    // Waits (bounded) until at least expected packets are captured, then
    // long enough for any later ones to be read too, ends the capture and
    // decodes it.
    bool stop(size_t expected, std::vector<DecodedE131Packet>* packets, std::string* error);

    static bool decodeFile(const std::string& path, std::vector<DecodedE131Packet>* packets,
                           std::string* error);

private:
    PeerProcess m_tshark;
    std::string m_dir;
};
