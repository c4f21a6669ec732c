// The DMX control input: arbitrary slot data of the rig-input universe as the
// receiver hands it to the rig output's thread, which maps it from the start
// port onto the control block; each flush turns the changes into commands,
// which go through the command processor onto a checking target, and stage
// notifications, which are checked too. The output thread is made, never
// started: nothing is opened.
//
// Input: layer count (1 byte), start port (2 bytes, high first), then one or
// more packets of slots separated by kSeparator, with a flush after each.

#include <QString>

#include <cstdint>
#include <cstring>
#include <memory>

#include "CID.h"
#include "CIPAddr.h"
#include "CheckingTarget.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "DMXCommandTarget.h"
#include "DMXInterface.h"
#include "E131Packet.h"
#include "NotificationManager.h"
#include "sACNOutputThread.h"

namespace
{
constexpr char kSeparator[] = "\xD3XSEP";
constexpr size_t kSeparatorSize = sizeof(kSeparator) - 1;
constexpr uint16_t kUniverse = 1;
constexpr uint8_t kPriority = 100;
constexpr size_t kMaxSlots = 512;
// The stage notifications the first layer posts.
constexpr uint16_t kSliderNotification = 16;
constexpr uint16_t kStartColorNotification = 17;
constexpr uint16_t kEndColorNotification = 18;

class Target : public DMXCommandTarget
{
public:
    Target() { m_processor.setTarget(&m_target); }
    void process(CommandMessage* message) override
    {
        if (!message)
            checking::fault("a null command", 0);
        const unsigned type = message->type();
        if (type < CommandMessage::SetEffect || type > CommandMessage::SetOffscreenSize)
            checking::fault("a command of no known type", type);
        if (!m_processor.process(message))
            checking::fault("the processor refused a command the rig input built", type);
    }
    void post(uint16_t code, const uint32_t* value) override
    {
        if (code == kSliderNotification) {
            if (!value || *value >= uint32_t(GlimUtils::SliderCount))
                checking::fault("slider notification without a slider", code);
        } else if (code != kStartColorNotification && code != kEndColorNotification) {
            checking::fault("a notification the rig input does not send", code);
        }
    }

private:
    checking::RecordingTarget m_target;
    CommandProcessor m_processor;
};

Target* g_target = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_target = new Target;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    DMXInterface input;
    input.setCommandTarget(g_target);
    input.setUniverse(kUniverse);
    input.setLayerCount(data[0]);
    input.setPort(uint16_t(data[1] << 8 | data[2]));
    sACNOutputThread thread(nullptr, &input, QString());

    const CID source = CID::fromString("d3000000-0000-0000-0000-000000000001");
    const CIPAddr from(0, E131::kPort, 0x0A000009u);
    const uint8_t* rest = data + 3;
    const uint8_t* const end = data + size;
    std::unique_ptr<uint8_t[]> last;
    size_t lastLength = 0;
    while (rest <= end) {
        const uint8_t* cut =
            static_cast<const uint8_t*>(memmem(rest, size_t(end - rest), kSeparator, kSeparatorSize));
        size_t length = size_t((cut ? cut : end) - rest);
        if (length > kMaxSlots)
            length = kMaxSlots;
        // Exactly the packet's slots, so a read past them is caught.
        last.reset(new uint8_t[length]);
        std::memcpy(last.get(), rest, length);
        lastLength = length;
        thread.universeData(source, "desk", from, kUniverse, 0, 0, 0, kPriority, E131::kStartCodeDmx,
                            uint16_t(length), last.get());
        input.flush();
        if (!cut)
            break;
        rest = cut + kSeparatorSize;
    }
    // Only changes make commands: the same slots again make none.
    thread.universeData(source, "desk", from, kUniverse, 0, 0, 0, kPriority, E131::kStartCodeDmx,
                        uint16_t(lastLength), last.get());
    if (input.flush())
        checking::fault("unchanged slots made commands", 0);
    return 0;
}
