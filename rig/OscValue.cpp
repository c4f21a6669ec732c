/*
 * Builds typed values and compares them; each factory fills the fields of its type and leaves the
 * others at 0.
 */
#include "OscValue.h"

OscValue OscValue::fromInteger(std::int32_t value)
{
    OscValue v;
    v.type = Integer;
    v.integer = value;
    return v;
}

OscValue OscValue::fromColorInteger(std::int32_t value)
{
    OscValue v;
    v.type = ColorInteger;
    v.integer = value;
    return v;
}

OscValue OscValue::fromFloat(float value)
{
    OscValue v;
    v.type = Float;
    v.real = value;
    return v;
}

OscValue OscValue::fromPoint(float px, float py)
{
    OscValue v;
    v.type = Point;
    v.x = px;
    v.y = py;
    return v;
}

// A change of type counts even if the number is the same, so integer 0 stored over an unset value
// is a change. Otherwise only the fields of that type are compared.
bool OscValue::differs(const OscValue& other) const
{
    if (type != other.type)
        return true;
    switch (type) {
    case Integer:
    case ColorInteger: return integer != other.integer;
    case Float: return real != other.real;
    case Point: return x != other.x || y != other.y;
    default: return false;
    }
}
