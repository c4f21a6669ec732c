// Pixels to DMX slot values per lamp mode, and the universe sizes that go on
// the wire.
#include "LampWriter.h"
#include "Patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<int>;

constexpr uint8_t kUntouched = 0xEE;

// Four pixels of a 2 x 2 frame.
const std::vector<uint8_t> kFrame = {
    10, 20, 30,   // pixel 0
    43, 0, 255,   // pixel 1
    255, 128, 0,  // pixel 2
    1, 2, 3,      // pixel 3
};

Bytes written(const Lamp& lamp, uint16_t slot, int slotCount, int* count = nullptr)
{
    std::vector<uint8_t> slots(size_t(slotCount), kUntouched);
    const int n = LampWriter::writeLamp(lamp, slot, kFrame.data(), int(kFrame.size()), slots.data(), slotCount);
    if (count)
        *count = n;
    return Bytes(slots.begin() + slot, slots.end());
}

struct ModeCase
{
    int32_t mode;
    int index;
    Bytes slots;
};

TEST(LampWriter, EveryModeWritesItsSlotsInOrder)
{
    const std::vector<ModeCase> cases = {
        {Lamp::Dimmer, 0, {20}},
        {Lamp::Dimmer, 3, {99}}, // (43 + 0 + 255) / 3, remainder dropped
        {Lamp::RGB, 0, {10, 20, 30}},
        {Lamp::RGB, 6, {255, 128, 0}},
        {Lamp::CMY, 0, {245, 235, 225}},
        {Lamp::CMY, 3, {211, 255, 0}},
        {Lamp::CMY, 6, {0, 127, 255}},
        {Lamp::CYM, 0, {245, 225, 235}},
        {Lamp::CYM, 3, {211, 0, 255}},
        {Lamp::Dimmer16, 0, {20, 0}},
        {Lamp::RGB16, 0, {10, 0, 20, 0, 30, 0}},
        {Lamp::CMY16, 3, {211, 0, 255, 0, 0, 0}},
        {Lamp::CYM16, 0, {245, 0, 225, 0, 235, 0}},
        {Lamp::CYM16, 6, {0, 0, 255, 0, 127, 0}},
        {Lamp::SevenColor, 0, {10, 0, 0, 20, 0, 30, 0, 255}},
        {Lamp::SevenColor, 9, {1, 0, 0, 2, 0, 3, 0, 255}},
        // The index need not sit on a pixel boundary.
        {Lamp::RGB, 1, {20, 30, 43}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " index " + std::to_string(c.index));
        // A footprint above the mode's leaves the extra slots alone.
        const Lamp lamp(c.mode, c.index, uint16_t(Lamp::modeFootprint(c.mode) + 2));
        int count = 0;
        const Bytes got = written(lamp, 4, 20, &count);
        EXPECT_EQ(int(c.slots.size()), count);
        EXPECT_EQ(c.slots, Bytes(got.begin(), got.begin() + count));
        EXPECT_EQ(Bytes(got.size() - size_t(count), kUntouched), Bytes(got.begin() + count, got.end()));
    }
}

TEST(LampWriter, InversionTruncatesTheDoubleResult)
{
    EXPECT_EQ(255, LampWriter::inverted(0));
    EXPECT_EQ(0, LampWriter::inverted(255));
    EXPECT_EQ(127, LampWriter::inverted(128));
    EXPECT_EQ(211, LampWriter::inverted(43));
    int belowPlainInverse = 0;
    for (int v = 0; v < 256; ++v) {
        const int got = LampWriter::inverted(uint8_t(v));
        EXPECT_TRUE(got == 255 - v || got == 254 - v) << v;
        belowPlainInverse += got != 255 - v;
    }
    EXPECT_EQ(50, belowPlainInverse);
}

TEST(LampWriter, LampsOutsideTheFrameOrWithoutAModeWriteNothing)
{
    const std::vector<Lamp> lamps = {
        Lamp(Lamp::RGB, 10, 3),   // green and blue would lie past the 12-byte frame
        Lamp(Lamp::Dimmer, 12, 1),
        Lamp(Lamp::RGB, -1, 3),
        Lamp(Lamp::RGB, 0x7FFFFFFF, 3),
        Lamp(9, 0, 1),
        Lamp(Lamp::InvalidMode, 0, 1),
    };
    for (const Lamp& lamp : lamps) {
        SCOPED_TRACE("mode " + std::to_string(lamp.mode) + " index " + std::to_string(lamp.index));
        int count = -1;
        const Bytes got = written(lamp, 0, 8, &count);
        EXPECT_EQ(0, count);
        EXPECT_EQ(Bytes(8, kUntouched), got);
    }
}

// No packet carries more than 512 slots; a lamp that runs past slot 512
// keeps what fits.
TEST(LampWriter, UniversesStopAt512Slots)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<uint16_t, Lamp>> lamps;
        int slotCount;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0},
        {"one RGB lamp at slot 0", {{0, Lamp(Lamp::RGB, 0, 3)}}, 3},
        {"footprint beyond the mode is not sent", {{0, Lamp(Lamp::RGB, 0, 10)}}, 3},
        {"ends exactly at 512", {{0, Lamp(Lamp::RGB, 0, 3)}, {504, Lamp(Lamp::SevenColor, 0, 8)}}, 512},
        {"7Color at 509 would make 517", {{0, Lamp(Lamp::RGB, 0, 3)}, {509, Lamp(Lamp::SevenColor, 0, 8)}}, 512},
        {"7Color at 511 would make 519", {{511, Lamp(Lamp::SevenColor, 0, 8)}}, 512},
        {"a lamp at slot 512 would make 520", {{512, Lamp(Lamp::SevenColor, 0, 8)}}, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Patch::sUniverse universe;
        for (const auto& l : c.lamps)
            universe.lamps.emplace(l.first, l.second);
        EXPECT_EQ(c.slotCount, LampWriter::slotCount(universe));
    }

    Patch::sUniverse universe;
    universe.lamps.emplace(0, Lamp(Lamp::RGB, 0, 3));
    universe.lamps.emplace(509, Lamp(Lamp::SevenColor, 3, 8));
    universe.lamps.emplace(512, Lamp(Lamp::Dimmer, 0, 1));
    const int count = LampWriter::slotCount(universe);
    ASSERT_EQ(512, count);
    std::vector<uint8_t> slots(size_t(count), kUntouched);
    LampWriter::writeUniverse(universe, kFrame.data(), int(kFrame.size()), slots.data(), count);
    EXPECT_EQ(Bytes({10, 20, 30, kUntouched}), Bytes(slots.begin(), slots.begin() + 4));
    EXPECT_EQ(Bytes({kUntouched, 43, 0, 0}), Bytes(slots.begin() + 508, slots.end()));
}

// The per-frame pass of the output thread works from a plan made when the
// universe is opened; it must write exactly what the lamp-by-lamp rules give.
TEST(LampWriter, PlannedUniversesWriteWhatTheLampRulesGive)
{
    std::vector<uint8_t> frame(5 * 4 * 3);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint8_t(i * 37 + 11);
    const int frameLength = int(frame.size());

    // Runs of RGB lamps that merge, broken by a gap in the frame, by a lamp
    // of another mode lying over them, and cut short at slot 512.
    {
        Patch::sUniverse universe;
        for (int i = 0; i < 6; ++i)
            universe.lamps.emplace(uint16_t(i * 3), Lamp(Lamp::RGB, i * 3 + (i >= 3 ? 6 : 0), 3));
        universe.lamps.emplace(19, Lamp(Lamp::SevenColor, 0, 8));
        for (int i = 0; i < 4; ++i)
            universe.lamps.emplace(uint16_t(21 + i * 3), Lamp(Lamp::RGB, 9 + i * 3, 3));
        universe.lamps.emplace(501, Lamp(Lamp::RGB, 30, 3));
        universe.lamps.emplace(504, Lamp(Lamp::RGB, 33, 3));
        universe.lamps.emplace(507, Lamp(Lamp::RGB, 36, 3));
        universe.lamps.emplace(510, Lamp(Lamp::RGB, 39, 3));
        const int count = LampWriter::slotCount(universe);
        ASSERT_EQ(512, count);
        std::vector<uint8_t> byRule(size_t(count), kUntouched);
        std::vector<uint8_t> byPlan(size_t(count), kUntouched);
        LampWriter::writeUniverse(universe, frame.data(), frameLength, byRule.data(), count);
        const LampWriter::Plan plan = LampWriter::plan(universe, frameLength, count);
        LampWriter::writePlan(plan, frame.data(), byPlan.data());
        EXPECT_EQ(byRule, byPlan);
        EXPECT_EQ(5u, plan.size()); // two runs, the 7Color lamp, a run, a run cut short at 512
    }

    // Every mode at every pixel offset, lamps running past slot 512, lamps
    // beyond the frame, unknown modes and lamps on top of each other.
    for (int seed = 0; seed < 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Patch::sUniverse universe;
        unsigned r = unsigned(seed) * 2654435761u + 1;
        auto next = [&r] {
            r = r * 1103515245u + 12345u;
            return int((r >> 8) & 0xFFFF);
        };
        for (int n = 0; n < 60; ++n) {
            const int32_t mode = next() % 11 - (n == 7 ? 12 : 0);
            const int32_t index = next() % (frameLength + 6) - (n == 3 ? 50 : 0);
            const uint16_t slot = uint16_t(next() % 516);
            universe.lamps.emplace(slot, Lamp(mode, index, uint16_t(1 + next() % 12)));
        }
        const int count = LampWriter::slotCount(universe);
        std::vector<uint8_t> byRule(size_t(count), kUntouched);
        std::vector<uint8_t> byPlan(size_t(count), kUntouched);
        LampWriter::writeUniverse(universe, frame.data(), frameLength, byRule.data(), count);
        LampWriter::writePlan(LampWriter::plan(universe, frameLength, count), frame.data(), byPlan.data());
        EXPECT_EQ(byRule, byPlan);
    }
}

} // namespace
