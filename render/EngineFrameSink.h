#pragma once

#include "FrameSink.h"

// The rig output of the running engine: its current patch and its frame input.
class EngineFrameSink : public FrameSink
{
public:
    bool patchSize(int& width, int& height) const override;
    void lampPixelOffsets(std::vector<int>& offsets) const override;
    void pushFrame(const unsigned char* rgb, std::size_t size) override;
};
