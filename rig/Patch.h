#pragma once

#include <cstdint>

// The fixture patch as far as the engine reads it today: its sACN priority.
// Universes, lamps and lamp modes come with the rig output.
class Patch
{
public:
    explicit Patch(uint16_t priority) : m_priority(priority) {}
    virtual ~Patch() = default;

    uint16_t priority() const { return m_priority; }

private:
    uint16_t m_priority;
};
