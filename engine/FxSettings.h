#pragma once

#include "GlimUtils.h"

// Placement of the output picture on the rig.
struct FxTransform
{
    GlimUtils::sPoint translate;
    GlimUtils::sPoint scale;
    float rotate;

    FxTransform();
    bool operator==(const FxTransform& other) const;
    bool operator!=(const FxTransform& other) const { return !(*this == other); }
};

// The post-processing values applied to the off-screen picture.
struct FxSettings
{
    float blur;
    float contrast;
    float brightness;
    FxTransform transform;

    FxSettings();
    bool operator==(const FxSettings& other) const;
    bool operator!=(const FxSettings& other) const { return !(*this == other); }
};
