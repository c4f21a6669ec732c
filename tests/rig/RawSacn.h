#pragma once

#include "CID.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plain UDP ends of sACN for tests inside their own network namespace: a
// listener that records every packet of some universes with its arrival time,
// and a source that sends hand-made packets.
namespace RawSacn
{

struct Packet
{
    std::chrono::steady_clock::time_point arrival;
    CID cid;
    std::string sourceName;
    int priority = -1;
    int universe = -1;
    int startCode = -1;
    int sequence = -1;
    std::vector<uint8_t> values;
};

class Listener
{
public:
    // Joins the groups of the universes on the interface with this address.
    Listener(const std::vector<uint16_t>& universes, const char* interfaceAddress = "127.0.0.1");
    ~Listener();

    bool ok() const { return m_fd >= 0; }
    std::vector<Packet> packets();
    // Waits until `count` packets of the universe have arrived.
    bool waitFor(int universe, size_t count, int timeoutMs);

private:
    void loop();

    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Packet> m_packets;
    std::thread m_thread;
};

class Source
{
public:
    Source(const CID& cid, const std::string& name, const char* interfaceAddress = "127.0.0.1");
    ~Source();

    // To the universe's group, or to `unicastAddress` when given.
    bool send(uint16_t universe, uint8_t priority, const std::vector<uint8_t>& values, uint8_t startCode = 0,
              uint16_t syncAddress = 0, const char* unicastAddress = nullptr);

    // The published-form packet as send() builds it.
    static std::vector<uint8_t> build(const CID& cid, const std::string& name, uint16_t universe, uint8_t priority,
                                      uint8_t sequence, const std::vector<uint8_t>& values, uint8_t startCode,
                                      uint16_t syncAddress);

private:
    int m_fd = -1;
    CID m_cid;
    std::string m_name;
    uint8_t m_sequence = 0;
};

} // namespace RawSacn
