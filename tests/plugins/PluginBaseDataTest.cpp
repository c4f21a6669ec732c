/*
 * Checks the state PluginBaseData keeps for an effect and how it converts what the setters
 * receive. The constructor's argument is the world size of one stage unit, so with 100 an extent
 * of 0.5 becomes 50. Intensity and colour changes are passed on through virtual hooks, which
 * HookCounter counts. Touches are scaled by the main viewport's extent, so that has to be set
 * before they are converted.
 */
#include <gtest/gtest.h>

#include "PluginBaseData.h"

namespace {

class HookCounter : public PluginBaseData
{
public:
    HookCounter() : PluginBaseData(100.0f) {}
    int intensityChanges = 0;
    int colorChanges = 0;
    void onIntensityChanged() override { ++intensityChanges; }
    void onColorsChanged() override { ++colorChanges; }
};

TEST(PluginBaseData, StartsEmpty)
{
    PluginBaseData data(100.0f);
    EXPECT_EQ(data.viewport().width, 0);
    EXPECT_EQ(data.viewport().extent, QVector2D(0, 0));
    EXPECT_FLOAT_EQ(data.intensity(), 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.startColor()[i], 0);
        EXPECT_EQ(data.endColor()[i], 0);
    }
}

TEST(PluginBaseData, OnlySliderZeroIsIntensity)
{
    HookCounter data;
    EXPECT_EQ(data.setSlider(0, 0.5f), 0);
    EXPECT_FLOAT_EQ(data.intensity(), 0.5f);
    EXPECT_EQ(data.intensityChanges, 1);
    for (int index : {1, 2, 3}) {
        // The index comes back for these sliders too, but the intensity and its hook stay
        // untouched.
        EXPECT_EQ(data.setSlider(index, 0.9f), index);
        EXPECT_FLOAT_EQ(data.intensity(), 0.5f);
    }
    EXPECT_EQ(data.intensityChanges, 1);
}

TEST(PluginBaseData, ColoursArriveAlphaFirstAndAreKeptRgba)
{
    HookCounter data;
    data.setStartColor(10, 20, 30, 40);
    data.setEndColor(255, 1, 2, 3);
    const std::uint8_t start[] = {20, 30, 40, 10};
    const std::uint8_t end[] = {1, 2, 3, 255};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.startColor()[i], start[i]) << i;
        EXPECT_EQ(data.endColor()[i], end[i]) << i;
    }
    // Each colour setter calls the hook once, so setting both reports two changes.
    EXPECT_EQ(data.colorChanges, 2);
}

TEST(PluginBaseData, ViewportsAreInWorldUnitsAndTouchesMapIntoTheMainOne)
{
    PluginBaseData data(100.0f);
    data.setViewport(512, 256, 1.0f, 0.5f);
    // The overlay gets different extents on purpose of the check below: a touch at 0.5 scaled by
    // it would give 60 instead of 50.
    data.setOverlayViewport(1024, 768, 1.2f, 0.9f);
    EXPECT_EQ(data.viewport().width, 512);
    EXPECT_EQ(data.viewport().height, 256);
    EXPECT_EQ(data.viewport().extent, QVector2D(100, 50));
    EXPECT_EQ(data.overlayViewport().width, 1024);
    EXPECT_FLOAT_EQ(data.overlayViewport().extent.x(), 120.0f);
    EXPECT_FLOAT_EQ(data.overlayViewport().extent.y(), 90.0f);

    const struct {
        float x, y, worldX, worldY;
    } cases[] = {{0.5f, -1.0f, 50.0f, -50.0f}, {0, 0, 0, 0}, {-1.0f, 1.0f, -100.0f, 50.0f},
                 // Beside the fitted picture, the bars lie beyond the picture's edge.
                 {1.5f, 0.0f, 150.0f, 0.0f}};
    // Each axis is scaled by its own extent: y = -1 gives -1 x 50 = -50. Nothing is clamped, so x
    // = 1.5 gives 150.
    for (const auto& c : cases) {
        const GlimUtils::sTouch touch(0, GlimUtils::sTouch::Pressed, c.x, c.y);
        QVector2D world;
        data.touchToWorld(&touch, world);
        EXPECT_FLOAT_EQ(world.x(), c.worldX);
        EXPECT_FLOAT_EQ(world.y(), c.worldY);
    }
}

} // namespace
