#pragma once

#include "Patch.h"

#include <cstdint>
#include <vector>

// Turns pixels of the RGB frame into DMX slot values per lamp mode.  Plain
// functions over bytes: the output thread writes straight into the sender's
// packets with them, and tests and the bench call them on plain arrays.
class LampWriter
{
public:
    // No packet carries more than this: a universe with more slots is
    // malformed for every receiver.
    static constexpr int kMaxSlots = 512;

    // The slots a universe sends: the end of its last lamp's mode footprint,
    // capped at kMaxSlots; 0 for a universe without lamps.
    static int slotCount(const Patch::sUniverse& universe);

    // Writes the lamp's mode footprint from `slot` on.  Values that would
    // land at or beyond slotCount are dropped (the lamp keeps what fits); a
    // lamp whose pixel lies outside the frame writes nothing.  Returns the
    // number of slots written.
    static int writeLamp(const Lamp& lamp, uint16_t slot, const uint8_t* frame, int frameLength, uint8_t* out,
                         int slotCount);

    // Every lamp of the universe, in slot order.
    static void writeUniverse(const Patch::sUniverse& universe, const uint8_t* frame, int frameLength,
                              uint8_t* out, int slotCount);

    // A universe's lamps laid out for the per-frame pass: only lamps that
    // write something, each with the number of its values that fit.  RGB
    // lamps copy their pixel as it is, so neighbours in both the frame and
    // the universe merge into one entry that copies the whole run.
    struct sEntry
    {
        int32_t index;
        uint16_t slot;
        uint16_t count;
        uint8_t mode;
    };
    using Plan = std::vector<sEntry>;

    // Built once when the universe is opened, for frames of frameLength.
    static Plan plan(const Patch::sUniverse& universe, int frameLength, int slotCount);
    // The same slot values as writeUniverse, for a frame of the planned length.
    static void writePlan(const Plan& plan, const uint8_t* frame, uint8_t* out);

    // 255 - v as the subtractive modes compute it: the integer part of
    // (1 - v / 255) x 255 in double precision, one less than 255 - v for some
    // values.
    static uint8_t inverted(uint8_t value);
};
