#pragma once

#include "Lamp.h"

#include <cstdint>
#include <map>

// The fixture patch as far as the engine reads it today: its sACN priority.
// Universes, lamps and lamp modes come with the rig output.
class Patch
{
public:
    explicit Patch(uint16_t priority) : m_priority(priority) {}
    virtual ~Patch()
    {
        for (auto& universe : m_universes)
            delete universe.second;
    }
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;

    uint16_t priority() const { return m_priority; }

    // The grid the stage reads back (one pixel per cell) and the lamps that
    // take their colour from it.
    struct sUniverse
    {
        std::int32_t handle = 0;
        std::map<std::uint16_t, Lamp> lamps;
    };

    int width() const { return m_width; }
    void setWidth(int width) { m_width = width; }
    int height() const { return m_height; }
    void setHeight(int height) { m_height = height; }
    // The first lamp at a slot stays.
    void addLamp(std::uint16_t universe, std::uint16_t slot, const Lamp& lamp)
    {
        auto& record = m_universes[universe];
        if (!record)
            record = new sUniverse();
        record->lamps.emplace(slot, lamp);
    }
    const std::map<std::uint16_t, sUniverse*>& universes() const { return m_universes; }

private:
    uint16_t m_priority;
    int m_width = 0;
    int m_height = 0;
    std::map<std::uint16_t, sUniverse*> m_universes;
};
