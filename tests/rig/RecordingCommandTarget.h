#pragma once

#include "DMXCommandTarget.h"

#include <mutex>
#include <string>
#include <vector>

// Records every command and notification the rig input sends, decoded into
// short texts ("SetLayerSlider 0 0 0.50196", "Notify 16 0"), in order.
class RecordingCommandTarget : public DMXCommandTarget
{
public:
    void process(CommandMessage* message) override;
    void post(uint16_t code, const uint32_t* value) override;

    // What arrived since the last take.
    std::vector<std::string> take();

private:
    std::mutex m_lock;
    std::vector<std::string> m_records;
};
