#pragma once

#include "RopeTrailPluginData.h"

// Glowing sparks sprayed in all directions from the end of the rope, shrinking
// and fading from the start to the end colour, drawn additively.
class DazivaPluginData : public RopeTrailPluginData
{
public:
    explicit DazivaPluginData(float worldScale);

    void draw() override;
    void onColorsChanged() override;

protected:
    void applySize(float x) override;
};
