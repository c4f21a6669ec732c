/*
 * Sets neutral defaults (zero effects, no shift, unit scale, no rotation) and compares settings
 * exactly, float by float, so a NaN never equals itself.
 */
#include "FxSettings.h"

FxTransform::FxTransform() : translate(0.0f, 0.0f), scale(1.0f, 1.0f), rotate(0.0f) {}

bool FxTransform::operator==(const FxTransform& other) const
{
    return translate == other.translate && scale == other.scale && rotate == other.rotate;
}

FxSettings::FxSettings() : blur(0.0f), contrast(0.0f), brightness(0.0f) {}

bool FxSettings::operator==(const FxSettings& other) const
{
    return blur == other.blur && contrast == other.contrast && brightness == other.brightness &&
           transform == other.transform;
}
