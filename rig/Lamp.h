#pragma once

#include <cstdint>

// One patched fixture: its lamp mode, DMX footprint and the byte offset of its
// pixel in the RGB frame the stage reads back.
struct Lamp
{
    Lamp(std::int32_t lampMode, std::int32_t pixelIndex, std::uint16_t slots)
        : mode(lampMode), footprint(slots), index(pixelIndex) {}

    std::int32_t mode;
    std::uint16_t footprint;
    std::int32_t index;
};
