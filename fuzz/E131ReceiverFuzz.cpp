// The sACN receiver on hostile datagrams: the packet readers on each datagram
// as it came, then the receiver's own handling of it (source tracking,
// sequence window, sampling, per-address priority), with a stepped clock and
// the in-memory socket service, so nothing is ever opened.
//
// Input: one control byte, then one or more datagrams separated by
// kSeparator. Control bits 0-1 choose the protocol mode (0 counts as both),
// bits 2-7 the clock step after each datagram in units of kStepUnitMs.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "CID.h"
#include "CIPAddr.h"
#include "CStreamClient.h"
#include "E131Packet.h"
#include "FakeSocketServ.h"
#include "IStreamACNCliNotify.h"
#include "StreamClock.h"

namespace
{
constexpr char kSeparator[] = "\xE1\x31SEP";
constexpr size_t kSeparatorSize = sizeof(kSeparator) - 1;
constexpr uint32_t kStepUnitMs = 100;
// Universes the receiver listens to; seeds use the first two.
constexpr uint16_t kUniverses[] = {1, 7, 63999};
constexpr uint32_t kSenderAddress = 0x0A000009u;
constexpr uint32_t kInterfaceAddress = 0x0A000001u;

[[noreturn]] void fault(const char* what)
{
    std::fprintf(stderr, "e131 receiver: %s\n", what);
    std::abort();
}

// Touches everything it is handed, so the sanitizers see any slot or name
// that lies outside the datagram.
struct Target : IStreamACNCliNotify
{
    const uint8_t* begin = nullptr;
    const uint8_t* end = nullptr;
    unsigned sum = 0;

    void sourceLost(const SourceKey&, uint16_t) override {}
    void perAddressPriorityLost(const SourceKey&, uint16_t) override {}
    void samplingStarted(uint16_t) override {}
    void samplingEnded(uint16_t) override {}
    void universeData(const CID& cid, const char* sourceName, const CIPAddr&, uint16_t universe, uint16_t,
                      uint8_t, uint8_t, uint8_t, uint8_t, uint16_t slotCount, const uint8_t* slots) override
    {
        if (std::strlen(sourceName) >= size_t(E131::kSourceNameSize))
            fault("source name not terminated within its field");
        if (slotCount > 0 && !slots)
            fault("slot count without slots");
        if (slotCount > 0 && (slots < begin || slots + slotCount > end))
            fault("slots outside the datagram");
        for (uint16_t i = 0; i < slotCount; ++i)
            sum += slots[i];
        sum += cid.bytes()[0] + universe;
    }
    void socketBad(uint16_t, int) override {}
};

// The receiver's logic without threads: datagrams come in as a receive
// thread hands them over.
class Receiver : public CStreamClient
{
public:
    using CStreamClient::CStreamClient;
    bool lock() override
    {
        m_lock.lock();
        return true;
    }
    void unlock() override { m_lock.unlock(); }
    bool startReceiveThread(int) override { return true; }

private:
    std::recursive_mutex m_lock;
};

// The readers alone, on exactly the datagram's bytes.
void readAlone(const uint8_t* data, uint32_t length)
{
    CID cid;
    char name[E131::kSourceNameSize];
    std::memset(name, 'x', sizeof(name));
    uint8_t priority = 0, startCode = 0, sequence = 0, options = 0;
    uint16_t reserved = 0, universe = 0, slotCount = 0;
    const uint8_t* slots = nullptr;
    if (!readDataPacket(data, length, cid, name, priority, startCode, reserved, sequence, options, universe,
                        slotCount, slots))
        return;
    if (std::memchr(name, 0, sizeof(name)) == nullptr)
        fault("reader left the source name unterminated");
    if (slotCount > 0 && (slots < data || slots + slotCount > data + length))
        fault("reader's slots lie outside the datagram");
    volatile unsigned sum = 0;
    for (uint16_t i = 0; i < slotCount; ++i)
        sum = sum + slots[i];
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t control = data[0];
    int mode = control & IStreamACNCli::kModeBoth;
    if (mode == 0)
        mode = IStreamACNCli::kModeBoth;
    const uint32_t step = uint32_t(control >> 2) * kStepUnitMs;

    ManualStreamClock clock(0xFFFFF000u); // near the wrap of the counter
    FakeSocketServ serv;
    serv.addInterface(kInterfaceAddress);
    Target target;
    Receiver receiver(&clock);
    if (!receiver.startupClient(&serv, &target, mode))
        fault("receiver did not start on the in-memory service");
    for (uint16_t universe : kUniverses)
        receiver.listenUniverse(universe, nullptr, 0);

    const CIPAddr from(0, E131::kPort, kSenderAddress);
    const uint8_t* rest = data + 1;
    const uint8_t* const end = data + size;
    while (rest <= end) {
        const uint8_t* cut = static_cast<const uint8_t*>(
            memmem(rest, size_t(end - rest), kSeparator, kSeparatorSize));
        const uint8_t* datagramEnd = cut ? cut : end;
        // A receive never hands over more than its buffer holds.
        size_t length = size_t(datagramEnd - rest);
        if (length > size_t(CStreamClient::kReceiveBufferSize))
            length = size_t(CStreamClient::kReceiveBufferSize);
        // A heap copy of exactly the datagram, so a read past it is caught.
        std::unique_ptr<uint8_t[]> datagram(new uint8_t[length]);
        std::memcpy(datagram.get(), rest, length);

        readAlone(datagram.get(), uint32_t(length));
        target.begin = datagram.get();
        target.end = datagram.get() + length;
        receiver.handleDatagram(datagram.get(), int(length), from);
        clock.advance(step);
        receiver.tick();

        if (!cut)
            break;
        rest = cut + kSeparatorSize;
    }
    receiver.shutdownClient();
    return 0;
}
