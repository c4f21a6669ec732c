#pragma once

#include <cstdint>

class DMXCommandTarget;

// The 11 global channels of the rig input: playback, timeline position and
// the FX values.  receive() runs on the receiver's thread and latch() under
// the DMXInterface's lock; apply() turns the latched changes into commands on
// the GUI thread.
class DMXGlobal
{
public:
    static constexpr int kChannelCount = 11;

    enum EnumGroup : uint8_t
    {
        GroupPlayback = 1,
        GroupPosition = 2,
        GroupFx = 4
    };

    // Playback channel values.
    static constexpr uint8_t kPause = 0;
    static constexpr uint8_t kPlayRepeat = 1;
    static constexpr uint8_t kPlayOnce = 2;

    DMXGlobal();
    virtual ~DMXGlobal() = default;

    virtual void reset();
    // Takes the first min(length, 11) bytes; returns how many it took.
    virtual unsigned receive(const uint8_t* data, unsigned length);
    virtual void latch();
    // False when nothing was latched.
    virtual bool apply(DMXCommandTarget& target);
    virtual void markChanged(int channel);

protected:
    virtual void applyPlayback(DMXCommandTarget& target);
    virtual void applyPosition(DMXCommandTarget& target);
    virtual void applyFx(DMXCommandTarget& target);

private:
    uint8_t m_values[kChannelCount];
    uint8_t m_pending = 0;
    uint8_t m_latchedMask = 0;
    uint8_t m_latched[kChannelCount];
};
