#pragma once

#include "PatchLamps.h"

#include <cstdint>
#include <functional>

class Patch;

// The rules of the patch editor that need no display: the sixteen numbering
// modes, the auto-addressing walk over the selected cells, the largest grid,
// and the conversion between the fixture table and a Patch.
class PatchAddressing
{
public:
    // The largest grid the editor holds: a larger one (only a show file can
    // ask for it) counts as a failed allocation.
    static constexpr std::int64_t kMaxGridSide = 512;
    static constexpr std::int64_t kMaxCells = kMaxGridSide * kMaxGridSide;
    static constexpr int kNumberingModeCount = 16;

    struct sNumberingWalk
    {
        bool rowsFirst = true;
        bool progressive = true;
        int startColumn = 0;
        int startRow = 0;
    };

    // Whether the committed selection of a cell is set.
    using SelectedTest = std::function<bool(int column, int row)>;

    // Bit 0: columns first; bit 1: serpentine; bits 2 and 3: the start
    // corner (top-left, top-right, bottom-right, bottom-left).  Row
    // height - 1 is the top row.
    static void decodeNumberingMode(std::uint8_t mode, int width, int height, sNumberingWalk& walk);

    // Gives every selected cell of a width x height grid, in the order of
    // the numbering mode, the next DMX address from (universe, port).  The
    // footprint is raised to the lamp mode's.  Stops before the universe
    // number would pass 65535.  Returns the number of fixtures placed.
    static int walk(const SelectedTest& selected, int width, int height, std::uint8_t lampMode,
                    std::uint16_t footprint, std::uint8_t numberingMode, std::uint16_t universe, std::uint16_t port,
                    PatchLamps& out);

    // The footprint never below what the lamp mode writes.
    static std::uint16_t raisedFootprint(int lampMode, int footprint);

    // Whether a grid of this size can be held (both sides above 0, at most
    // kMaxCells cells), computed in 64 bits.
    static bool gridSizeAllowed(std::int64_t width, std::int64_t height);

    // A new Patch of the grid's size holding the table's fixtures (the caller
    // owns it), or null for an empty table.
    static Patch* createPatch(const PatchLamps& lamps, int width, int height);
    // The patch's lamps as fixtures of a grid `width` cells wide.
    static void readPatch(const Patch& patch, int width, PatchLamps& out);
};
