#pragma once

#include "OscValue.h"

#include <cstdint>

// The global OSC parameters: playback and FX.  The OSC thread stores values
// (under the OSCInterface lock); the GUI thread latches them under the same
// lock and turns the latched changes into commands outside it.
class OSCGlobal
{
public:
    enum EnumParameter : int
    {
        PlaybackMode = 0,
        PlaybackOffset = 1,
        FxBlur = 2,
        FxContrast = 3,
        FxBrightness = 4,
        FxScale = 5,
        FxScaleX = 6,
        FxScaleY = 7,
        FxTranslate = 8,
        FxTranslateX = 9,
        FxTranslateY = 10,
        FxRotate = 11,
        ParameterCount = 12
    };

    OSCGlobal();
    virtual ~OSCGlobal();

    virtual void reset();
    // Parameters outside the table are ignored.
    virtual void setValue(int parameter, const OscValue& value);
    virtual void latch();
    // Sends the commands for the latched changes; false when there were none.
    virtual bool apply();
    virtual bool isLatched(int bit) const;
    virtual void markChanged(int bit);
    virtual void applyPlaybackMode();
    virtual void applyPlaybackOffset();
    virtual void applyFx();

private:
    std::uint32_t m_pending = 0;
    OscValue m_values[ParameterCount];
    std::uint32_t m_latchedMask = 0;
    OscValue m_latched[ParameterCount];
};
