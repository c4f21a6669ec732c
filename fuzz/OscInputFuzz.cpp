// OSC datagrams come from anyone on the network: the OSC input's packet
// handling (well-formedness check, bundles, address table, argument
// conversions) on arbitrary bytes as the receive thread hands them over,
// then the flush that turns what was stored into engine commands on a real
// engine, and the engine's notifications.

#include <oscpack/ip/IpEndpointName.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "Engine.h"
#include "NotificationManager.h"
#include "OSCInterface.h"
#include "OSCManager.h"

namespace
{
// A receive never hands over more than one datagram.
constexpr size_t kMaxDatagram = 65507;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kMaxDatagram)
        return 0;
    // A fresh engine per input, so that every input replays alone.
    Engine::create();
    Engine* engine = Engine::instance();
    OSCManager* osc = engine->oscManager();

    // A heap copy of exactly the datagram, so a read past it is caught.
    std::unique_ptr<char[]> packet(new char[size]);
    if (size)
        std::memcpy(packet.get(), data, size);
    const IpEndpointName sender(IpEndpointName::ANY_ADDRESS, 9000);
    OSCInterface& input = osc->listener();
    input.ProcessPacket(packet.get(), int(size), sender);
    // The packet twice: the second pass meets stored values equal to its own.
    osc->flush();
    input.ProcessPacket(packet.get(), int(size), sender);
    osc->flush();
    engine->notificationManager()->flush();

    Engine::destroy();
    return 0;
}
