/*
 * Turns selected grid cells into DMX-addressed fixtures and converts the fixture table to and from
 * a Patch. walk() decodes the numbering mode into a start corner and two directions, then steps
 * through the cells, carrying universe and port along from one placed fixture to the next.
 * createPatch() and readPatch() mirror each other and must agree on two conversions: ports count
 * from 1 in the table but from 0 in the Patch, and a lamp's index is a byte offset, not a cell
 * number. No state is kept between calls.
 */
#include "PatchAddressing.h"

#include "DMXAddress.h"
#include "Lamp.h"
#include "Patch.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::uint8_t kColumnsFirstBit = 0x01;
constexpr std::uint8_t kSerpentineBit = 0x02;
constexpr int kCornerShift = 2;
constexpr std::uint8_t kCornerMask = 0x03;
enum Corner
{
    TopLeft = 0,
    TopRight = 1,
    BottomRight = 2,
    BottomLeft = 3
};
constexpr int kBytesPerPixel = 3;

// One run over a line of cells: from `start` towards the far side.
struct Run
{
    int start = 0;
    int end = 0;
    int step = 1;

    // `from` is 0 or count - 1. With a count of 4, 0 runs 0,1,2,3 and 3 runs 3,2,1,0; a count of 1
    // gives start == end.
    Run(int from, int count) : start(from), end(from == 0 ? count - 1 : 0), step(from == 0 ? 1 : -1) {}
    void reverse()
    {
        std::swap(start, end);
        step = -step;
    }
};

} // namespace

// Example: mode 6 has bit 0 clear (rows first), bit 1 set (serpentine) and corner 1, so the walk
// starts at column width - 1, row height - 1.
void PatchAddressing::decodeNumberingMode(std::uint8_t mode, int width, int height, sNumberingWalk& walk)
{
    walk.rowsFirst = (mode & kColumnsFirstBit) == 0;
    walk.progressive = (mode & kSerpentineBit) == 0;
    const int right = std::max(width - 1, 0);
    const int top = std::max(height - 1, 0);
    switch ((mode >> kCornerShift) & kCornerMask) {
    case TopLeft: walk.startColumn = 0; walk.startRow = top; break;
    case TopRight: walk.startColumn = right; walk.startRow = top; break;
    case BottomRight: walk.startColumn = right; walk.startRow = 0; break;
    default: walk.startColumn = 0; walk.startRow = 0; break;
    }
}

std::uint16_t PatchAddressing::raisedFootprint(int lampMode, int footprint)
{
    return std::uint16_t(std::max(footprint, Lamp::modeFootprint(lampMode)));
}

bool PatchAddressing::gridSizeAllowed(std::int64_t width, std::int64_t height)
{
    // The limit is on the product, not on each side: 1024 x 256 is exactly 262144 cells and
    // passes.
    return width > 0 && height > 0 && width * height <= kMaxCells;
}

int PatchAddressing::walk(const SelectedTest& selected, int width, int height, std::uint8_t lampMode,
                          std::uint16_t footprint, std::uint8_t numberingMode, std::uint16_t universe,
                          std::uint16_t port, PatchLamps& out)
{
    if (width <= 0 || height <= 0)
        return 0;
    footprint = raisedFootprint(lampMode, footprint);
    sNumberingWalk w;
    decodeNumberingMode(numberingMode, width, height, w);

    int placed = 0;
    bool exhausted = false;
    // True when the fixture found room below universe 65535's end.
    auto place = [&](int column, int row) {
        // A fixture that does not fit at this port is moved on before it is stored. A universe
        // number lower than before means the 16-bit counter wrapped, so nothing is placed.
        if (!fitsInUniverse(port, footprint)) {
            const std::uint16_t before = universe;
            advanceDMXAddress(universe, port, footprint);
            if (universe < before)
                return false;
        }
        std::uint32_t address = 0;
        packDMXAddress(universe, port, address);
        PatchLamps::sFixture fixture;
        fixture.column = column;
        fixture.row = row;
        fixture.mode = lampMode;
        fixture.footprint = footprint;
        out.set(address, fixture);
        ++placed;
        const std::uint16_t before = universe;
        advanceDMXAddress(universe, port, footprint);
        // The next fixture would need universe 65536, which wraps to 0.
        if (universe < before)
            exhausted = true;
        return true;
    };

    Run outer = w.rowsFirst ? Run(w.startRow, height) : Run(w.startColumn, width);
    Run inner = w.rowsFirst ? Run(w.startColumn, width) : Run(w.startRow, height);
    // `end` is inclusive and the step may be -1, so both loops test for it after the body; a
    // one-cell line still runs once.
    for (int a = outer.start;; a += outer.step) {
        bool held = false;
        for (int b = inner.start;; b += inner.step) {
            const int column = w.rowsFirst ? b : a;
            const int row = w.rowsFirst ? a : b;
            if (selected(column, row)) {
                // Fixtures placed before the addresses ran out stay in `out`.
                if (exhausted || !place(column, row))
                    return placed;
                held = true;
            }
            if (b == inner.end)
                break;
        }
        if (a == outer.end)
            break;
        // A line without a selected cell does not turn the snake round.
        if (!w.progressive && held)
            inner.reverse();
    }
    return placed;
}

Patch* PatchAddressing::createPatch(const PatchLamps& lamps, int width, int height)
{
    if (lamps.empty())
        return nullptr;
    Patch* patch = new Patch();
    patch->setWidth(width);
    patch->setHeight(height);
    for (const auto& entry : lamps.byAddress()) {
        std::uint16_t universe = 0;
        std::uint16_t port = 0;
        unpackDMXAddress(entry.first, universe, port);
        const PatchLamps::sFixture& f = entry.second;
        // Example: width 4, row 2, column 1 is cell 9, so the index is 27.
        const std::int64_t index = (std::int64_t(width) * f.row + f.column) * kBytesPerPixel;
        patch->addLamp(universe, std::uint16_t(port - 1), Lamp(f.mode, std::int32_t(index), f.footprint));
    }
    return patch;
}

void PatchAddressing::readPatch(const Patch& patch, int width, PatchLamps& out)
{
    for (const auto& universe : patch.universes()) {
        if (!universe.second)
            continue;
        for (const auto& slot : universe.second->lamps) {
            const Lamp& lamp = slot.second;
            // The reverse of createPatch(): 27 gives cell 9, which at width 4 is column 1, row 2.
            // The width must be the one the index was made with.
            const std::int64_t cell = std::int64_t(lamp.index) / kBytesPerPixel;
            PatchLamps::sFixture fixture;
            fixture.column = width > 0 ? int(cell % width) : 0;
            fixture.row = width > 0 ? int(cell / width) : 0;
            fixture.mode = std::uint8_t(lamp.mode);
            fixture.footprint = lamp.footprint;
            std::uint32_t address = 0;
            packDMXAddress(universe.first, std::uint16_t(slot.first + 1), address);
            out.set(address, fixture);
        }
    }
}
