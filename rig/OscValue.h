#pragma once

#include <cstdint>

// One received OSC parameter: what kind of value it holds and the value.
// A parameter that was never set (or was reset) holds None and reads as 0.
struct OscValue
{
    enum EnumType : int
    {
        None = 0,
        Integer = 1,
        ColorInteger = 2,
        Float = 3,
        Point = 4
    };

    int type = None;
    std::int32_t integer = 0;
    float real = 0.0f;
    float x = 0.0f;
    float y = 0.0f;

    static OscValue fromInteger(std::int32_t value);
    static OscValue fromColorInteger(std::int32_t value);
    static OscValue fromFloat(float value);
    static OscValue fromPoint(float px, float py);

    // Whether storing `other` over this value is a change.  Two unset values
    // never differ, so a reset block stays quiet.
    bool differs(const OscValue& other) const;
};
