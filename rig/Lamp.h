#pragma once

#include <cstdint>

class QString;

// One patched fixture: which pixel of the RGB frame it shows, how it turns
// that pixel into DMX slots, and how many slots it reserves.  Held by value.
class Lamp
{
public:
    enum EnumLampMode : int32_t
    {
        Dimmer = 0,
        RGB = 1,
        CMY = 2,
        CYM = 3,
        Dimmer16 = 4,
        RGB16 = 5,
        CMY16 = 6,
        CYM16 = 7,
        SevenColor = 8,
        ModeCount = 9,
        // What parsing an empty or unknown mode name gives.
        InvalidMode = 10
    };

    Lamp() = default;
    Lamp(int32_t lampMode, int32_t pixelIndex, uint16_t slotFootprint)
        : mode(lampMode), footprint(slotFootprint), index(pixelIndex)
    {
    }

    bool operator==(const Lamp& other) const
    {
        return mode == other.mode && footprint == other.footprint && index == other.index;
    }

    // Slots the mode writes: 1 for any value outside the table.
    static int modeFootprint(int32_t mode);
    // The show-file name, or null for a value outside the table.
    static const char* modeName(int32_t mode);
    // Case-insensitive over ASCII letters; InvalidMode for null, empty or
    // unknown text.
    static int32_t modeFromName(const char* name);
    static int32_t modeFromName(const QString& name);

    int32_t mode = Dimmer;
    // Never below the mode's footprint; slots beyond it are left alone.
    uint16_t footprint = 1;
    // Byte offset of the red byte of the lamp's pixel in the RGB frame.
    int32_t index = 0;
};
