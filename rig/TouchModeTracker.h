#pragma once

#include "GlimUtils.h"

#include <cstdint>

// Turns the touch-mode value a rig input layer receives into touch states,
// remembering whether the finger is down between values: release lifts a
// finger that is down, hold presses once and then moves, tap presses and
// releases at once (lifting a held finger first).
class TouchModeTracker
{
public:
    static constexpr int kRelease = 0;
    static constexpr int kHold = 1;
    static constexpr int kTap = 2;

    // send(state) is called once per touch state to send, in order; values
    // outside the three modes send nothing.
    template <typename Send>
    void apply(int mode, Send send)
    {
        switch (mode) {
        case kRelease:
            if (m_down) {
                send(std::uint8_t(GlimUtils::sTouch::Released));
                m_down = false;
            }
            break;
        case kHold:
            if (m_down) {
                send(std::uint8_t(GlimUtils::sTouch::Moved));
            } else {
                send(std::uint8_t(GlimUtils::sTouch::Pressed));
                m_down = true;
            }
            break;
        case kTap:
            if (m_down)
                send(std::uint8_t(GlimUtils::sTouch::Released));
            send(std::uint8_t(GlimUtils::sTouch::Pressed));
            send(std::uint8_t(GlimUtils::sTouch::Released));
            m_down = false;
            break;
        default:
            break;
        }
    }

    bool isDown() const { return m_down; }
    void lift() { m_down = false; }

private:
    bool m_down = false;
};
