#pragma once

#include <cstdint>

class Clip;

// Playing cursor inside a clip: the next event to play and the time since
// the clip's start. A segment embeds one; copies carry the position.
class ClipPlayer
{
public:
    ClipPlayer();
    virtual ~ClipPlayer();
    virtual void reset();
    virtual bool nextDue(const Clip& clip, uint32_t& index);
    virtual void advanceAndCollect(const Clip& clip, uint32_t ms, uint32_t& first, uint32_t& count);
    virtual void advance(uint32_t ms);
    virtual uint32_t time() const;

private:
    uint32_t m_nextIndex;
    uint32_t m_time;
};
