#pragma once

#include <cstdint>

#include "ClipEventFilter.h"
#include "ClipPlayer.h"

// The clip being overdubbed: it replays onto layer 0 while the new take
// records over it, minus what the take has already captured.
class StageClip
{
public:
    explicit StageClip(int32_t clipId) : clipId(clipId) {}

    int32_t clipId;
    ClipPlayer player;
    ClipEventFilter filter;
};
