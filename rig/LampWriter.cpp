/*
 * Converts frame pixels to DMX slot values in two ways that must give the same bytes. writeLamp()
 * checks each lamp and clips it on every call. plan() does those checks once, and writePlan() then
 * runs through the prepared entries for each frame without checking bounds. A change to a mode's
 * layout has to be made in both switches.
 */
#include "LampWriter.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMaxModeFootprint = 8;
constexpr uint8_t kFull = 255;
constexpr double kByteMax = 255.0;

struct InversionTable
{
    // Holds the result of inverted() for every byte, so the per-frame pass avoids floating-point
    // work and still gives identical values.
    uint8_t values[256];
    InversionTable()
    {
        for (int v = 0; v < 256; ++v)
            values[v] = LampWriter::inverted(uint8_t(v));
    }
};

const InversionTable& inversion()
{
    // Built on the first call; C++ guarantees that this happens once even if several threads
    // arrive together.
    static const InversionTable table;
    return table;
}

} // namespace

int LampWriter::slotCount(const Patch::sUniverse& universe)
{
    int count = 0;
    // Counts the slots of the mode, not the lamp's reserved footprint. An RGB lamp at slot 510
    // would end at 513, which the cap below reduces to 512.
    for (const auto& entry : universe.lamps)
        count = std::max(count, int(entry.first) + Lamp::modeFootprint(entry.second.mode));
    return std::min(count, kMaxSlots);
}

uint8_t LampWriter::inverted(uint8_t value)
{
    // The conversion cuts off the fraction instead of rounding. The ends are exact: 0 gives 255
    // and 255 gives 0.
    return uint8_t((1.0 - value / kByteMax) * kByteMax);
}

int LampWriter::writeLamp(const Lamp& lamp, uint16_t slot, const uint8_t* frame, int frameLength, uint8_t* out,
                          int slotCount)
{
    // All three colour bytes must lie in the frame: with length 6, index 3 passes and 4 does not.
    // The 64-bit sum cannot overflow for a huge index.
    if (lamp.index < 0 || int64_t(lamp.index) + 2 >= frameLength || slot >= slotCount)
        return 0;
    const uint8_t r = frame[lamp.index];
    const uint8_t g = frame[lamp.index + 1];
    const uint8_t b = frame[lamp.index + 2];

    // Values are gathered here first and clipped once below; the buffer must hold the largest mode
    // footprint.
    uint8_t v[kMaxModeFootprint];
    int n = 0;
    switch (lamp.mode) {
    case Lamp::Dimmer:
        // The sum is an int, so it does not wrap at 255; the division drops the fraction, and 255,
        // 255, 254 give 254.
        v[n++] = uint8_t((r + g + b) / 3);
        break;
    case Lamp::RGB:
        v[n++] = r;
        v[n++] = g;
        v[n++] = b;
        break;
    case Lamp::CMY:
        v[n++] = inverted(r);
        v[n++] = inverted(g);
        v[n++] = inverted(b);
        break;
    case Lamp::CYM:
        v[n++] = inverted(r);
        v[n++] = inverted(b);
        v[n++] = inverted(g);
        break;
    case Lamp::Dimmer16:
        v[n++] = uint8_t((r + g + b) / 3);
        // In the 16-bit modes the colour byte fills the first slot of each pair and the second
        // stays 0.
        v[n++] = 0;
        break;
    case Lamp::RGB16:
        v[n++] = r, v[n++] = 0;
        v[n++] = g, v[n++] = 0;
        v[n++] = b, v[n++] = 0;
        break;
    case Lamp::CMY16:
        v[n++] = inverted(r), v[n++] = 0;
        v[n++] = inverted(g), v[n++] = 0;
        v[n++] = inverted(b), v[n++] = 0;
        break;
    case Lamp::CYM16:
        v[n++] = inverted(r), v[n++] = 0;
        v[n++] = inverted(b), v[n++] = 0;
        v[n++] = inverted(g), v[n++] = 0;
        break;
    case Lamp::SevenColor:
        // Red, green and blue go to the first, fourth and sixth slots, the last slot is at full
        // and the others are 0.
        v[n++] = r;
        v[n++] = 0;
        v[n++] = 0;
        v[n++] = g;
        v[n++] = 0;
        v[n++] = b;
        v[n++] = 0;
        v[n++] = kFull;
        break;
    default:
        return 0;
    }
    // At slot 510 of 512 a six-slot mode writes two values. The check at the top ensures that at
    // least one fits.
    const int fits = std::min(n, slotCount - int(slot));
    std::copy(v, v + fits, out + slot);
    return fits;
}

void LampWriter::writeUniverse(const Patch::sUniverse& universe, const uint8_t* frame, int frameLength,
                               uint8_t* out, int slotCount)
{
    for (const auto& entry : universe.lamps)
        writeLamp(entry.second, entry.first, frame, frameLength, out, slotCount);
}

LampWriter::Plan LampWriter::plan(const Patch::sUniverse& universe, int frameLength, int slotCount)
{
    Plan out;
    out.reserve(universe.lamps.size());
    for (const auto& entry : universe.lamps) {
        const Lamp& lamp = entry.second;
        // Drops the lamps for which writeLamp() would write nothing, using the same limits.
        if (lamp.mode < 0 || lamp.mode >= Lamp::ModeCount || lamp.index < 0 ||
            int64_t(lamp.index) + 2 >= frameLength || entry.first >= slotCount)
            continue;
        const int count = std::min(Lamp::modeFootprint(lamp.mode), slotCount - int(entry.first));
        // Only RGB lamps merge. Slot 0 with index 0 and slot 3 with index 3 become one entry of 6
        // bytes; a gap in either the slots or the frame starts a new entry.
        if (lamp.mode == Lamp::RGB && !out.empty()) {
            sEntry& last = out.back();
            if (last.mode == Lamp::RGB && int(last.slot) + last.count == entry.first &&
                int64_t(last.index) + last.count == lamp.index) {
                last.count = uint16_t(last.count + count);
                continue;
            }
        }
        out.push_back({lamp.index, entry.first, uint16_t(count), uint8_t(lamp.mode)});
    }
    return out;
}

void LampWriter::writePlan(const Plan& plan, const uint8_t* frame, uint8_t* out)
{
    const uint8_t* inv = inversion().values;
    for (const sEntry& e : plan) {
        // No bounds are checked here, so the frame must be at least as long as the one given to
        // plan(), and out must hold the planned slotCount.
        const uint8_t* px = frame + e.index;
        uint8_t* s = out + e.slot;
        if (e.mode == Lamp::RGB) {
            // Also covers an RGB lamp cut short, because the count then already holds only what
            // fits.
            std::memcpy(s, px, e.count);
            continue;
        }
        // The call passes the shortest frame that still holds the pixel and a slot limit at the
        // end of the entry, so writeLamp() accepts it and writes exactly e.count values.
        if (e.count != Lamp::modeFootprint(e.mode)) {
            // Cut short by the end of the universe: the general path.
            writeLamp(Lamp(e.mode, e.index, e.count), e.slot, frame, e.index + 3, out, e.slot + e.count);
            continue;
        }
        switch (e.mode) {
        case Lamp::Dimmer:
            s[0] = uint8_t((px[0] + px[1] + px[2]) / 3);
            break;
        case Lamp::CMY:
            s[0] = inv[px[0]];
            s[1] = inv[px[1]];
            s[2] = inv[px[2]];
            break;
        case Lamp::CYM:
            // Blue comes before yellow's usual place in this mode, so the last two pixel bytes are
            // swapped compared with CMY.
            s[0] = inv[px[0]];
            s[1] = inv[px[2]];
            s[2] = inv[px[1]];
            break;
        case Lamp::Dimmer16:
            s[0] = uint8_t((px[0] + px[1] + px[2]) / 3);
            s[1] = 0;
            break;
        case Lamp::RGB16:
            s[0] = px[0], s[1] = 0, s[2] = px[1], s[3] = 0, s[4] = px[2], s[5] = 0;
            break;
        case Lamp::CMY16:
            s[0] = inv[px[0]], s[1] = 0, s[2] = inv[px[1]], s[3] = 0, s[4] = inv[px[2]], s[5] = 0;
            break;
        case Lamp::CYM16:
            s[0] = inv[px[0]], s[1] = 0, s[2] = inv[px[2]], s[3] = 0, s[4] = inv[px[1]], s[5] = 0;
            break;
        case Lamp::SevenColor:
            s[0] = px[0], s[1] = 0, s[2] = 0, s[3] = px[1], s[4] = 0, s[5] = px[2], s[6] = 0, s[7] = kFull;
            break;
        default:
            break;
        }
    }
}
