#pragma once

#include <cstddef>
#include <vector>

// Where the stage's read-back goes, and the shape of the patch it is read
// back at. The program's sink is the rig output; tests put their own in.
class FrameSink
{
public:
    virtual ~FrameSink() = default;

    // False without a patch.
    virtual bool patchSize(int& width, int& height) const = 0;
    // The byte offset of every lamp's pixel in the frame, universes in
    // ascending order and, within each, slots in ascending order.
    virtual void lampPixelOffsets(std::vector<int>& offsets) const = 0;
    // RGB bytes, bottom row first, one pixel per patch cell. The sink copies
    // what it keeps before returning.
    virtual void pushFrame(const unsigned char* rgb, std::size_t size) = 0;
};
