#include "LampWriter.h"

#include <algorithm>

namespace {

constexpr int kMaxModeFootprint = 8;
constexpr uint8_t kFull = 255;
constexpr double kByteMax = 255.0;

} // namespace

int LampWriter::slotCount(const Patch::sUniverse& universe)
{
    int count = 0;
    for (const auto& entry : universe.lamps)
        count = std::max(count, int(entry.first) + Lamp::modeFootprint(entry.second.mode));
    return std::min(count, kMaxSlots);
}

uint8_t LampWriter::inverted(uint8_t value)
{
    return uint8_t((1.0 - value / kByteMax) * kByteMax);
}

int LampWriter::writeLamp(const Lamp& lamp, uint16_t slot, const uint8_t* frame, int frameLength, uint8_t* out,
                          int slotCount)
{
    if (lamp.index < 0 || int64_t(lamp.index) + 2 >= frameLength || slot >= slotCount)
        return 0;
    const uint8_t r = frame[lamp.index];
    const uint8_t g = frame[lamp.index + 1];
    const uint8_t b = frame[lamp.index + 2];

    uint8_t v[kMaxModeFootprint];
    int n = 0;
    switch (lamp.mode) {
    case Lamp::Dimmer:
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
