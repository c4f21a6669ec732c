// The patch editor's rules without a display: the sixteen numbering modes,
// the walk over the selected cells, the fixture table's overlap rules and the
// conversion to and from a Patch.
#include "DMXAddress.h"
#include "Lamp.h"
#include "Patch.h"
#include "PatchAddressing.h"
#include "PatchLamps.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// "universe/port" of every cell, top row first, columns left to right;
// "-" for a cell without a fixture.
using Picture = std::vector<std::vector<std::string>>;

// Writes a packed address as "universe/port" so that expectations read as text. Ports in the
// fixture table count from 1, which makes the first slot of universe 1 "1/1".
std::string addressText(uint32_t address)
{
    uint16_t universe = 0;
    uint16_t port = 0;
    unpackDMXAddress(address, universe, port);
    return std::to_string(universe) + "/" + std::to_string(port);
}

Picture pictureOf(const PatchLamps& lamps, int width, int height)
{
    // Each cell starts as "-", so a cell the walk skipped differs from one with a fixture.
    Picture picture(size_t(height), std::vector<std::string>(size_t(width), "-"));
    // Fixture rows count from the bottom and picture rows from the top, hence the flip: with
    // height 2, row 1 lands in picture[0] and row 0 in picture[1]. The indices are used unchecked,
    // so every fixture in lamps must lie inside width x height.
    for (const auto& entry : lamps.byAddress())
        picture[size_t(height - 1 - entry.second.row)][size_t(entry.second.column)] = addressText(entry.first);
    return picture;
}

// The selection test for walks over a full grid; it accepts any column and row.
PatchAddressing::SelectedTest all()
{
    return [](int, int) { return true; };
}

// Inverse of addressText's unpacking: builds the packed key that PatchLamps uses, from a universe
// and a port counted from 1.
uint32_t address(uint16_t universe, uint16_t port)
{
    uint32_t a = 0;
    packDMXAddress(universe, port, a);
    return a;
}

// The mode defaults to Dimmer for tests in which just the cell and the slot range matter. The
// address is not part of the record; it is passed to set() or removeOverlaps() beside it.
PatchLamps::sFixture fixture(int column, int row, uint16_t footprint, uint8_t mode = Lamp::Dimmer)
{
    PatchLamps::sFixture f;
    f.column = column;
    f.row = row;
    f.mode = mode;
    f.footprint = footprint;
    return f;
}

// Ports only (universe 1) for the 4 x 2 table.
Picture ports(const std::vector<int>& top, const std::vector<int>& bottom)
{
    Picture p(2);
    for (int v : top)
        p[0].push_back("1/" + std::to_string(v));
    for (int v : bottom)
        p[1].push_back("1/" + std::to_string(v));
    return p;
}

TEST(NumberingModes, EachModeOnTheFourByTwoTable)
{
    // RGB fixtures from universe 1 port 1 on every cell of a 4 x 2 grid.
    struct Case
    {
        int mode;
        Picture expected;
    };
    // The tables follow a pattern. Each group of four modes shares a start corner: 0 to 3 top
    // left, 4 to 7 top right, 8 to 11 bottom right, 12 to 15 bottom left. Within a group the order
    // is rows, columns, serpentine rows, serpentine columns. The port is 1 + 3 * place, so the
    // eighth cell gets 1 + 3 * 7 = 22. In mode 6 the top row runs right to left as 1, 4, 7, 10 and
    // the bottom row returns left to right as 13 to 22.
    const std::vector<Case> cases = {
        {0, ports({1, 4, 7, 10}, {13, 16, 19, 22})},
        {1, ports({1, 7, 13, 19}, {4, 10, 16, 22})},
        {2, ports({1, 4, 7, 10}, {22, 19, 16, 13})},
        {3, ports({1, 10, 13, 22}, {4, 7, 16, 19})},
        {4, ports({10, 7, 4, 1}, {22, 19, 16, 13})},
        {5, ports({19, 13, 7, 1}, {22, 16, 10, 4})},
        {6, ports({10, 7, 4, 1}, {13, 16, 19, 22})},
        {7, ports({22, 13, 10, 1}, {19, 16, 7, 4})},
        {8, ports({22, 19, 16, 13}, {10, 7, 4, 1})},
        {9, ports({22, 16, 10, 4}, {19, 13, 7, 1})},
        {10, ports({13, 16, 19, 22}, {10, 7, 4, 1})},
        {11, ports({19, 16, 7, 4}, {22, 13, 10, 1})},
        {12, ports({13, 16, 19, 22}, {1, 4, 7, 10})},
        {13, ports({4, 10, 16, 22}, {1, 7, 13, 19})},
        {14, ports({22, 19, 16, 13}, {1, 4, 7, 10})},
        {15, ports({4, 7, 16, 19}, {1, 10, 13, 22})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("numbering mode " + std::to_string(c.mode));
        PatchLamps lamps;
        // walk() returns the number of fixtures it placed, here one for each of the 4 * 2 cells.
        EXPECT_EQ(8, PatchAddressing::walk(all(), 4, 2, Lamp::RGB, 3, uint8_t(c.mode), 1, 1, lamps));
        EXPECT_EQ(c.expected, pictureOf(lamps, 4, 2));
        for (const auto& entry : lamps.byAddress()) {
            EXPECT_EQ(Lamp::RGB, entry.second.mode);
            EXPECT_EQ(3, entry.second.footprint);
        }
    }
}

TEST(NumberingModes, EachModeOnALargerGridWithSeveralFootprintsAndUniverseBreaks)
{
    // Every cell of a 5 x 3 grid.  The place of each cell in the walk, top
    // row first, for each mode:
    using Order = std::vector<std::vector<int>>;
    // Each number is a zero-based place in the walk, used below as an index into an address list.
    // Three rows and five columns make a serpentine turn back a second time, which two rows cannot
    // show: mode 2 runs 0 to 4 rightwards, 5 to 9 leftwards and 10 to 14 rightwards again.
    const Order orders[16] = {
        {{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {10, 11, 12, 13, 14}},
        {{0, 3, 6, 9, 12}, {1, 4, 7, 10, 13}, {2, 5, 8, 11, 14}},
        {{0, 1, 2, 3, 4}, {9, 8, 7, 6, 5}, {10, 11, 12, 13, 14}},
        {{0, 5, 6, 11, 12}, {1, 4, 7, 10, 13}, {2, 3, 8, 9, 14}},
        {{4, 3, 2, 1, 0}, {9, 8, 7, 6, 5}, {14, 13, 12, 11, 10}},
        {{12, 9, 6, 3, 0}, {13, 10, 7, 4, 1}, {14, 11, 8, 5, 2}},
        {{4, 3, 2, 1, 0}, {5, 6, 7, 8, 9}, {14, 13, 12, 11, 10}},
        {{12, 11, 6, 5, 0}, {13, 10, 7, 4, 1}, {14, 9, 8, 3, 2}},
        {{14, 13, 12, 11, 10}, {9, 8, 7, 6, 5}, {4, 3, 2, 1, 0}},
        {{14, 11, 8, 5, 2}, {13, 10, 7, 4, 1}, {12, 9, 6, 3, 0}},
        {{14, 13, 12, 11, 10}, {5, 6, 7, 8, 9}, {4, 3, 2, 1, 0}},
        {{14, 9, 8, 3, 2}, {13, 10, 7, 4, 1}, {12, 11, 6, 5, 0}},
        {{10, 11, 12, 13, 14}, {5, 6, 7, 8, 9}, {0, 1, 2, 3, 4}},
        {{2, 5, 8, 11, 14}, {1, 4, 7, 10, 13}, {0, 3, 6, 9, 12}},
        {{10, 11, 12, 13, 14}, {9, 8, 7, 6, 5}, {0, 1, 2, 3, 4}},
        {{2, 3, 8, 9, 14}, {1, 4, 7, 10, 13}, {0, 5, 6, 11, 12}},
    };
    // The addresses the walk hands out, in order, for four ways of patching.
    struct Addressing
    {
        const char* what;
        uint8_t lampMode;
        // The footprint asked for; the walk may raise it to what the lamp mode needs.
        uint16_t footprint;
        uint16_t universe;
        uint16_t port;
        // The footprint each record must hold after the walk: 6 for RGB16 asked with 1, and 10 for
        // SevenColor asked with 10, since a larger request is kept.
        uint16_t expectedFootprint;
        std::vector<std::string> addresses;
    };
    // A fixture is not split across universes. With 200 slots, 1..200 and 201..400 fit, but
    // 401..600 would pass 512, so the third goes to 2/1. RGB16 from port 500 takes 500..505 and
    // 506..511; the next would need 512..517 and moves to 4/1. Ten slots from port 490 fit twice,
    // up to 509, before universe 100 begins.
    const Addressing addressings[4] = {
        {"two 200-slot dimmers per universe", Lamp::Dimmer, 200, 1, 1, 200,
         {"1/1", "1/201", "2/1", "2/201", "3/1", "3/201", "4/1", "4/201", "5/1", "5/201", "6/1", "6/201", "7/1",
          "7/201", "8/1"}},
        {"RGB16 raised from 1 to 6, from universe 3 port 500", Lamp::RGB16, 1, 3, 500, 6,
         {"3/500", "3/506", "4/1", "4/7", "4/13", "4/19", "4/25", "4/31", "4/37", "4/43", "4/49", "4/55", "4/61",
          "4/67", "4/73"}},
        {"7Color with 10 reserved slots from universe 99 port 490", Lamp::SevenColor, 10, 99, 490, 10,
         {"99/490", "99/500", "100/1", "100/11", "100/21", "100/31", "100/41", "100/51", "100/61", "100/71",
          "100/81", "100/91", "100/101", "100/111", "100/121"}},
        {"a whole universe each", Lamp::Dimmer, 512, 1, 1, 512,
         {"1/1", "2/1", "3/1", "4/1", "5/1", "6/1", "7/1", "8/1", "9/1", "10/1", "11/1", "12/1", "13/1", "14/1",
          "15/1"}},
    };
    for (int mode = 0; mode < 16; ++mode) {
        for (const Addressing& a : addressings) {
            SCOPED_TRACE("numbering mode " + std::to_string(mode) + ", " + a.what);
            Picture expected(3, std::vector<std::string>(5));
            // Joins the two tables: the order gives a cell's place in the walk and the address
            // list gives what that place receives. This works because the numbering mode changes
            // which cell comes next, but not the sequence of addresses. Row 0 is the top row here,
            // as in pictureOf().
            for (size_t r = 0; r < 3; ++r)
                for (size_t c = 0; c < 5; ++c)
                    expected[r][c] = a.addresses[size_t(orders[mode][r][c])];
            PatchLamps lamps;
            EXPECT_EQ(15, PatchAddressing::walk(all(), 5, 3, a.lampMode, a.footprint, uint8_t(mode), a.universe,
                                                a.port, lamps));
            EXPECT_EQ(expected, pictureOf(lamps, 5, 3));
            for (const auto& entry : lamps.byAddress()) {
                EXPECT_EQ(a.lampMode, entry.second.mode);
                EXPECT_EQ(a.expectedFootprint, entry.second.footprint);
            }
        }
    }
}

// The low bit of the mode selects columns before rows, the next bit serpentine instead of
// progressive, and the remaining two the corner, clockwise from the top left. Mode 7 is 4 + 2 + 1:
// top right, serpentine, columns first. The grid is not square, so swapping width and height would
// give a wrong corner.
TEST(NumberingModes, DecodedStartCornersAndDirections)
{
    struct Case
    {
        int mode;
        bool rowsFirst;
        bool progressive;
        int column;
        int row;
    };
    // A 7 x 5 grid: the right column is 6, the top row 4.
    const std::vector<Case> cases = {
        {0, true, true, 0, 4},   {1, false, true, 0, 4},  {2, true, false, 0, 4},  {7, false, false, 6, 4},
        {8, true, true, 6, 0},   {10, true, false, 6, 0}, {13, false, true, 0, 0}, {15, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        PatchAddressing::sNumberingWalk w;
        PatchAddressing::decodeNumberingMode(uint8_t(c.mode), 7, 5, w);
        EXPECT_EQ(c.rowsFirst, w.rowsFirst);
        EXPECT_EQ(c.progressive, w.progressive);
        EXPECT_EQ(c.column, w.startColumn);
        EXPECT_EQ(c.row, w.startRow);
    }
}

TEST(AutoAddressing, OnlySelectedCellsAndAnEmptyRowDoesNotTurnTheSnake)
{
    // Bottom-left serpentine rows on 3 x 3; rows 0 and 2 selected, row 1 not.
    PatchLamps lamps;
    // Mode 14 fills row 0 left to right with ports 1 to 3. Row 1 has no selected cell and must not
    // count as a turn, so row 2 runs right to left and port 4 lands in column 2. If the empty row
    // turned the snake, the top row would read 1/4, 1/5, 1/6.
    const int placed = PatchAddressing::walk([](int, int row) { return row != 1; }, 3, 3, Lamp::Dimmer, 1,
                                             14, 1, 1, lamps);
    EXPECT_EQ(6, placed);
    const Picture expected = {{"1/6", "1/5", "1/4"}, {"-", "-", "-"}, {"1/1", "1/2", "1/3"}};
    EXPECT_EQ(expected, pictureOf(lamps, 3, 3));

    PatchLamps none;
    // With nothing selected the walk returns 0 and leaves the table empty.
    EXPECT_EQ(0, PatchAddressing::walk([](int, int) { return false; }, 3, 3, Lamp::RGB, 3, 0, 1, 1, none));
    EXPECT_TRUE(none.empty());
}

TEST(AutoAddressing, FixturesThatDoNotFitMoveToTheNextUniverse)
{
    // One row of cells, bottom-left rows first: the addresses in order.
    struct Case
    {
        const char* what;
        uint8_t lampMode;
        uint16_t footprint;
        uint16_t universe;
        uint16_t port;
        std::vector<std::string> expected;
    };
    // Slot 512 is the last usable one: 510..512 just fits, while 300 slots from port 300 would end
    // at 599, so even the first fixture moves on to 2/1. From there each universe holds one,
    // because a second would need 301..600. Footprints below the mode's own are raised before the
    // addresses are worked out, which is why RGB16 asked with 4 steps by 6.
    const std::vector<Case> cases = {
        {"3 slots from port 510 end at 512", Lamp::RGB, 3, 1, 510, {"1/510", "2/1", "2/4"}},
        {"512 slots take a universe each", Lamp::Dimmer, 512, 1, 1, {"1/1", "2/1", "3/1"}},
        {"300 slots from port 300 leave the start universe empty", Lamp::Dimmer, 300, 1, 300,
         {"2/1", "3/1", "4/1"}},
        {"a footprint of 0 for a dimmer is 1", Lamp::Dimmer, 0, 1, 1, {"1/1", "1/2", "1/3"}},
        {"a footprint of 1 for RGB is 3", Lamp::RGB, 1, 1, 1, {"1/1", "1/4", "1/7"}},
        {"a footprint below RGB16's is 6", Lamp::RGB16, 4, 1, 1, {"1/1", "1/7", "1/13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatchLamps lamps;
        PatchAddressing::walk(all(), 3, 1, c.lampMode, c.footprint, 12, c.universe, c.port, lamps);
        std::vector<std::string> got;
        // The expected lists are in walk order, so this comparison relies on byAddress() iterating
        // by rising universe and then port.
        for (const auto& entry : lamps.byAddress())
            got.push_back(addressText(entry.first));
        EXPECT_EQ(c.expected, got);
        for (const auto& entry : lamps.byAddress())
            EXPECT_GE(entry.second.footprint, Lamp::modeFootprint(c.lampMode));
    }
}

// Universe numbers are 16 bits wide, so moving on from 65535 would wrap to 0. The walk has to end
// there and leave the remaining cells without a fixture.
TEST(AutoAddressing, StopsBeforeTheUniverseNumberWouldPass65535)
{
    struct Case
    {
        const char* what;
        uint16_t footprint;
        uint16_t universe;
        uint16_t port;
        std::vector<std::string> expected;
    };
    // Six cells are offered each time and fewer are filled. Three slots from port 508 take
    // 508..510; the next fixture would need 511..513 and has no universe to move to. With 300
    // slots from port 300 not even the first fits, so the result is empty.
    const std::vector<Case> cases = {
        {"whole universes up to 65535", 512, 65534, 1, {"65534/1", "65535/1"}},
        {"the last fixture that fits universe 65535", 3, 65535, 508, {"65535/508"}},
        {"none fits the rest of universe 65535", 300, 65535, 300, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PatchLamps lamps;
        const int placed = PatchAddressing::walk(all(), 6, 1, Lamp::Dimmer, c.footprint, 12, c.universe, c.port,
                                                 lamps);
        std::vector<std::string> got;
        for (const auto& entry : lamps.byAddress())
            got.push_back(addressText(entry.first));
        EXPECT_EQ(c.expected, got);
        // The return value counts fixtures placed, not cells selected.
        EXPECT_EQ(int(c.expected.size()), placed);
        for (const auto& entry : lamps.byAddress()) {
            uint16_t universe = 0, port = 0;
            unpackDMXAddress(entry.first, universe, port);
            EXPECT_NE(0, universe) << "wrapped to universe 0";
        }
    }
}

TEST(FixtureTable, OverlappingFixturesOfTheNewRangeGo)
{
    PatchLamps lamps;
    lamps.set(address(1, 10), fixture(0, 0, 3));  // slots 10..12
    lamps.set(address(1, 14), fixture(1, 0, 6));  // 14..19: begins inside the new range
    lamps.set(address(1, 20), fixture(2, 0, 1));  // 20: after it
    lamps.set(address(1, 7), fixture(3, 0, 3));   // 7..9: before it
    lamps.set(address(2, 12), fixture(4, 0, 1));  // same port, other universe

    // The fixture passed in only describes a range and is not added to the table. Range 12..14
    // shares slot 12 with 10..12 and slot 14 with 14..19, so both go. The neighbours 7..9 and 20
    // share no slot with it, and 2/12 lies in another universe.
    lamps.removeOverlaps(address(1, 12), fixture(9, 9, 3)); // 12..14
    std::set<std::string> left;
    for (const auto& entry : lamps.byAddress())
        left.insert(addressText(entry.first));
    EXPECT_EQ(std::set<std::string>({"1/7", "1/20", "2/12"}), left);
    // A removal has to reach both maps; a cell left in byCell() would point to an address that no
    // longer has a fixture.
    EXPECT_EQ(3u, lamps.byCell().size());
    EXPECT_EQ(0u, lamps.byCell().count({0, 0}));
    EXPECT_EQ(0u, lamps.byCell().count({1, 0}));
}

TEST(FixtureTable, OverlapsAreFoundWithinOneUniverseOnly)
{
    // A show file can give a fixture more slots than its universe has left;
    // its range still ends with its own universe.
    PatchLamps lamps;
    // The end of this range, 510 + 65535 - 1 = 66044, does not fit in 16 bits and lies far beyond
    // slot 512. For overlap purposes the fixture covers 510..512 of universe 1.
    lamps.set(address(1, 510), fixture(0, 0, 65535));
    lamps.set(address(2, 1), fixture(1, 0, 3));
    lamps.set(address(3, 1), fixture(2, 0, 1));

    // Clears 2/1..2/3. The long fixture in universe 1 must survive, although its slot count taken
    // literally would run on into universe 2.
    lamps.removeOverlaps(address(2, 1), fixture(5, 5, 3));
    EXPECT_EQ(1u, lamps.byAddress().count(address(1, 510)));
    EXPECT_EQ(0u, lamps.byAddress().count(address(2, 1)));

    // A new fixture that runs past slot 512 ends there too.
    lamps.removeOverlaps(address(2, 510), fixture(5, 5, 600));
    // 600 slots from port 510 would end at 1109; the range is cut at 512, so universe 3 is
    // untouched.
    EXPECT_EQ(1u, lamps.byAddress().count(address(3, 1)));

    // Within its own universe the long fixture still reaches slot 512.
    lamps.removeOverlaps(address(1, 512), fixture(5, 5, 1));
    // Slot 512 is inside 510..512, so the long fixture goes now and the one at 3/1 is all that
    // remains.
    EXPECT_EQ(0u, lamps.byAddress().count(address(1, 510)));
    EXPECT_EQ(1u, lamps.size());
    EXPECT_EQ(1u, lamps.byCell().size());
}

TEST(FixtureTable, SetMovesACellsFixtureAndRemovalsKeepBothMaps)
{
    PatchLamps lamps;
    // The table holds one fixture per address and one per cell. The calls below break each of
    // these in turn and check that the older entry gives way.
    lamps.set(address(1, 1), fixture(2, 1, 3, Lamp::RGB));
    lamps.set(address(1, 1), fixture(2, 1, 1, Lamp::Dimmer)); // same address: new record
    ASSERT_EQ(1u, lamps.size());
    EXPECT_EQ(Lamp::Dimmer, lamps.byAddress().at(address(1, 1)).mode);

    // Cell (2, 1) already has a fixture at 1/1. Setting it at 4/100 must drop the old address as
    // well, or the cell would appear twice in byAddress().
    lamps.set(address(4, 100), fixture(2, 1, 6, Lamp::RGB16)); // moves
    ASSERT_EQ(1u, lamps.size());
    EXPECT_EQ(1u, lamps.byAddress().count(address(4, 100)));
    EXPECT_EQ(address(4, 100), lamps.byCell().at({2, 1}));

    // Address 1/1 is free again after the move, so it can serve another cell.
    lamps.set(address(1, 1), fixture(0, 0, 1));
    lamps.set(address(1, 2), fixture(5, 0, 1));
    lamps.set(address(1, 3), fixture(0, 4, 1));
    // A width of 5 keeps columns 0 to 4 and a height of 4 keeps rows 0 to 3. The fixtures at (5,
    // 0) and (0, 4) go, each failing on one side only; (2, 1) and (0, 0) stay.
    lamps.removeOutside(QSize(5, 4)); // column 5 and row 4 are outside
    EXPECT_EQ(2u, lamps.size());
    EXPECT_EQ(2u, lamps.byCell().size());

    lamps.removeAt(2, 1);
    lamps.removeAt(3, 3); // no fixture: nothing
    ASSERT_EQ(1u, lamps.size());
    EXPECT_EQ(address(1, 1), lamps.byCell().at({0, 0}));
}

TEST(FixtureTable, ApplyingOverCellsWithFixturesMovesThemAndDropsOthersAtTheNewAddresses)
{
    // The grid's own order of operations: overlaps of the new fixtures go,
    // then the new fixtures are placed.
    PatchLamps grid;
    // A covers slots 1..3, B 4..6 and C 30..32.
    grid.set(address(1, 1), fixture(0, 0, 3, Lamp::RGB));  // cell A
    grid.set(address(1, 4), fixture(1, 0, 3, Lamp::RGB));  // cell B
    grid.set(address(1, 30), fixture(2, 0, 3, Lamp::RGB)); // cell C, re-patched

    PatchLamps fresh;
    fresh.set(address(1, 3), fixture(2, 0, 1, Lamp::Dimmer)); // C onto A's last slot
    // Clearing comes before placing: in the reverse order the new fixtures would themselves lie in
    // the ranges being cleared. Slot 3 belongs to A, which goes; B begins at 4 and stays.
    grid.removeOverlapsOf(fresh);
    // Placing C at 1/3 also removes its old entry at 1/30, because a cell keeps one fixture.
    grid.setAll(fresh);

    std::set<std::string> left;
    // The column is added to show which cell holds each address: 1/3 must now belong to column 2,
    // not to A's column 0.
    for (const auto& entry : grid.byAddress())
        left.insert(addressText(entry.first) + "@" + std::to_string(entry.second.column));
    EXPECT_EQ(std::set<std::string>({"1/3@2", "1/4@1"}), left);
    EXPECT_EQ(2u, grid.byCell().size());
    EXPECT_EQ(Lamp::Dimmer, grid.byAddress().at(address(1, 3)).mode);
}

TEST(PatchConversion, CellsBecomePixelIndicesAndComeBack)
{
    PatchLamps lamps;
    lamps.set(address(1, 1), fixture(1, 1, 3, Lamp::RGB));
    // The caller owns the returned Patch, so it goes straight into a unique_ptr.
    std::unique_ptr<Patch> patch(PatchAddressing::createPatch(lamps, 4, 2));
    ASSERT_TRUE(patch);
    EXPECT_EQ(4, patch->width());
    EXPECT_EQ(2, patch->height());
    ASSERT_EQ(1u, patch->universes().size());
    const Patch::sUniverse* u = patch->universes().at(1);
    ASSERT_EQ(1u, u->lamps.size());
    // Ports count from 1 in the fixture table and from 0 in the Patch, so port 1 becomes key 0.
    EXPECT_EQ(0, u->lamps.begin()->first);
    // The index is 3 * (row * width + column): for column 1, row 1 and width 4 that is 3 * (1 * 4
    // + 1) = 15. The last argument is the footprint.
    EXPECT_EQ(Lamp(Lamp::RGB, 15, 3), u->lamps.begin()->second);

    // A table without fixtures gives a null pointer, not an empty Patch, so callers have to check
    // the result.
    EXPECT_EQ(nullptr, PatchAddressing::createPatch(PatchLamps(), 4, 2));

    // A larger set in several modes and universes goes round unchanged.
    PatchLamps many;
    // The selection leaves holes along the diagonals and fills 23 of the 35 cells. From 2/500 two
    // fixtures of 6 slots fit, at 500 and 506, and the rest go to universe 3, so the round trip
    // covers gaps as well as a universe change.
    PatchAddressing::walk([](int c, int r) { return (c + r) % 3 != 0; }, 7, 5, Lamp::CYM16, 6, 6, 2, 500, many);
    std::unique_ptr<Patch> out(PatchAddressing::createPatch(many, 7, 5));
    PatchLamps back;
    // The width is needed to split a pixel index into column and row again; a different width from
    // the one used in createPatch() would put fixtures in other cells.
    PatchAddressing::readPatch(*out, 7, back);
    ASSERT_EQ(many.size(), back.size());
    for (const auto& entry : many.byAddress()) {
        const PatchLamps::sFixture& b = back.byAddress().at(entry.first);
        EXPECT_EQ(entry.second.column, b.column);
        EXPECT_EQ(entry.second.row, b.row);
        EXPECT_EQ(entry.second.mode, b.mode);
        EXPECT_EQ(entry.second.footprint, b.footprint);
    }
    // Building a second Patch from the table just read compares the Patch side too, including the
    // pixel indices, which the loop above does not see.
    std::unique_ptr<Patch> again(PatchAddressing::createPatch(back, 7, 5));
    ASSERT_EQ(out->universes().size(), again->universes().size());
    for (const auto& entry : out->universes())
        EXPECT_EQ(entry.second->lamps, again->universes().at(entry.first)->lamps);
}

TEST(PatchConversion, ReadingALoadedPatch)
{
    Patch patch;
    patch.setWidth(4);
    patch.setHeight(2);
    // Slot 9 here is port 10 in the table. Index 15 / 3 = 5, and 5 = 1 * 4 + 1 gives row 1, column
    // 1.
    patch.addLamp(3, 9, Lamp(Lamp::CMY, 15, 3));  // column 1, row 1
    // 7 / 3 rounds down to 2, so an index that points inside a pixel still finds its cell.
    patch.addLamp(3, 0, Lamp(Lamp::RGB, 7, 3));   // index 7: cell 2 (not a multiple of 3)
    // The divisor stays 3 for a one-slot dimmer: 6 / 3 = 2.
    patch.addLamp(5, 20, Lamp(Lamp::Dimmer, 6, 1)); // the same cell 2, higher address: stays
    PatchLamps lamps;
    PatchAddressing::readPatch(patch, 4, lamps);
    // Three lamps but two fixtures: the lamps at 3/1 and 5/21 claim the same cell, and a cell
    // keeps one.
    ASSERT_EQ(2u, lamps.size());
    const PatchLamps::sFixture& a = lamps.byAddress().at(address(3, 10));
    EXPECT_EQ(1, a.column);
    EXPECT_EQ(1, a.row);
    EXPECT_EQ(Lamp::CMY, a.mode);
    EXPECT_EQ(address(5, 21), lamps.byCell().at({2, 0}));
}

TEST(GridSizes, BeyondTheLargestGridIsRefusedIn64Bits)
{
    struct Case
    {
        int64_t width;
        int64_t height;
        bool allowed;
    };
    // The limit applies to the area, not to a side: 512 x 512 and 1024 x 256 are both 262144 cells
    // and pass, while 513 x 512 is 262656 and fails. In 32 bits 65536 x 65536 would wrap to 0 and
    // 2147483647 x 2 to -2, both below the limit. Two negative sides give a positive product, so
    // the sign of each side matters as well as the area.
    const std::vector<Case> cases = {
        {1, 1, true},           {512, 512, true},        {1024, 256, true}, {513, 512, false},
        {4096, 4096, false},    {65536, 65536, false},   {0, 16, false},    {16, -1, false},
        {2147483647, 2, false}, {-65536, -65536, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(c.allowed, PatchAddressing::gridSizeAllowed(c.width, c.height));
    }
}

} // namespace
