#pragma once

#include "GlimUtils.h"
#include "OscValue.h"

#include <cstdint>

// The OSC parameters of one effect layer: sliders, start and end colour in
// several forms, effect choice and one touch point.  Values are stored on the
// OSC thread and latched and applied on the GUI thread, like OSCGlobal.
class OSCLayer
{
public:
    enum EnumParameter : int
    {
        Intensity = 0,
        Rate = 1,
        Size = 2,
        Friction = 3,
        StartColor = 4,
        StartRed = 5,
        StartGreen = 6,
        StartBlue = 7,
        StartAlpha = 8,
        StartHue = 9,
        StartSaturation = 10,
        StartValue = 11,
        EndColor = 12,
        EndRed = 13,
        EndGreen = 14,
        EndBlue = 15,
        EndAlpha = 16,
        EndHue = 17,
        EndSaturation = 18,
        EndValue = 19,
        Effect = 20,
        TouchMode = 21,
        TouchPoint = 22,
        TouchPointX = 23,
        TouchPointY = 24,
        ParameterCount = 25
    };

    // The parameters of one colour end, in table order: the packed integer,
    // red, green, blue, alpha, hue, saturation, value.
    struct sColorParameters
    {
        int color;
        int red;
        int hue;
        int saturation;
        int value;
    };

    OSCLayer(std::uint8_t layerIndex, bool notify);
    virtual ~OSCLayer();

    virtual void clear();
    virtual void reset();
    virtual void setValue(int parameter, const OscValue& value);
    virtual void latch();
    virtual bool apply();
    virtual void setPointX(int parameter, float x);
    virtual void setPointY(int parameter, float y);
    virtual bool isLatched(int bit) const;
    virtual void markChanged(int bit);
    virtual void applySlider0();
    virtual void applySlider1();
    virtual void applySlider2();
    virtual void applySlider3();
    virtual void applySlider(EnumSliders slider, int parameter);
    virtual void applyStartColor();
    virtual void applyEndColor();
    virtual void applyColor(bool start, const sColorParameters& parameters);
    virtual void applyEffect();
    virtual void sendTouch(std::uint8_t state);
    virtual void applyTouch();

    // Red in the top byte, alpha in the bottom one.
    static GlimUtils::sARGB colorFromInteger(std::uint32_t value);
    static std::uint8_t unitToByte(float x);
    static int unitToHue(float x);

    std::uint8_t layerIndex() const { return m_layerIndex; }
    bool isTouchDown() const { return m_touchDown; }

private:
    std::uint8_t m_layerIndex;
    bool m_notify;
    std::uint32_t m_pending = 0;
    OscValue m_values[ParameterCount];
    std::uint32_t m_latchedMask = 0;
    OscValue m_latched[ParameterCount];
    bool m_touchDown = false;
};
