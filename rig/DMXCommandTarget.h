#pragma once

#include <cstdint>

class CommandMessage;

// Where the rig input's commands and stage notifications go.  The engine's
// command processor and notification manager by default; tests record them.
class DMXCommandTarget
{
public:
    virtual ~DMXCommandTarget() = default;
    // Takes the message over (also a null one).
    virtual void process(CommandMessage* message) = 0;
    // A null value posts the code without values.
    virtual void post(uint16_t code, const uint32_t* value) = 0;

    // The engine's, reached through Engine::instance() at each call; without
    // an engine the messages are dropped.
    static DMXCommandTarget* engineTarget();
};
