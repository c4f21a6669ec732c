#pragma once

#include "RopeTrailPluginData.h"

// Glittering dust trailed from the end of the rope, falling under a steady
// force and drawn with ordinary alpha blending (colours not premultiplied).
class FaeglintPluginData : public RopeTrailPluginData
{
public:
    // Downward acceleration of the dust, world units per second squared.
    static constexpr float FallForce = -60.0f;

    explicit FaeglintPluginData(float worldScale);

    void draw() override;
    void onColorsChanged() override;

protected:
    void applySize(float x) override;
};
