/*
 * Checks the label palette and the layers that show it: a chip paints one colour and takes clicks,
 * the selector arranges 30 chips and keeps at most one selected, and the popup passes the choice
 * on. Palette colours come from a global hue table, which the fixture builds before the first test
 * and frees after the last. Index 30, one past the last chip, stands for no selection throughout.
 */
#include "ColorChip.h"
#include "ColorLabelPopup.h"
#include "ColorLabelPopupContent.h"
#include "ColorLabelSelector.h"
#include "GlimUtils.h"
#include "PointerEvents.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

// The palette reads the program's hue table.
struct LabelFixture : ::testing::Test
{
    // Runs once for the whole suite, so the tests share the table and must not destroy it.
    static void SetUpTestSuite() { GlimUtils::createHueTable(); }
    static void TearDownTestSuite() { GlimUtils::destroyHueTable(); }
};

unsigned int hueEntry(int degrees)
{
    GlimUtils::sRGB rgb;
    // The half keeps rounding from slipping into a neighbouring entry: 13 degrees becomes 13.5 /
    // 359, about 0.0376.
    GlimUtils::hueTableColor((float(degrees) + 0.5f) / 359.0f, rgb); // the middle of the entry
    std::uint32_t v = 0;
    GlimUtils::rgbToUInt(rgb, v);
    return v;
}

TEST_F(LabelFixture, PaletteHuesAndGreys)
{
    // The hues run on from one row to the next in steps of 13 or 14 degrees and end at 327, short
    // of coming round to red again.
    const int hues[5][5] = {{0, 13, 27, 40, 54},
                            {68, 81, 95, 109, 122},
                            {136, 150, 163, 177, 190},
                            {204, 218, 231, 245, 259},
                            {272, 286, 300, 313, 327}};
    for (unsigned row = 0; row < 5; ++row)
        for (unsigned column = 0; column < 5; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(ColorLabelSelector::paletteColor(column, row), hueEntry(hues[row][column]));
        }
    const unsigned greys[5] = {102, 133, 163, 194, 224};
    for (unsigned column = 0; column < 5; ++column)
        EXPECT_EQ(ColorLabelSelector::paletteColor(column, 5),
                  0xFF000000u | (greys[column] << 16) | (greys[column] << 8) | greys[column]);
    // A column beyond the last one is held at column 4.
    EXPECT_EQ(ColorLabelSelector::paletteColor(7, 0), ColorLabelSelector::paletteColor(4, 0));
    EXPECT_EQ(ColorLabelSelector::defaultColor(), hueEntry(13));
}

TEST_F(LabelFixture, ChipsAreLaidOutInRowsAndClicksSelectAndReport)
{
    ColorLabelSelector selector;
    // Chips of 50 pixels stand 56 apart, so five columns take 4 * 56 + 50 = 274 and six rows take
    // 5 * 56 + 50 = 330.
    EXPECT_EQ(selector.size(), QSize(274, 330));
    ASSERT_EQ(selector.chips().size(), 30u);
    EXPECT_EQ(selector.selectedIndex(), 30u);
    // Index 25 is row 5, column 0, the first grey: 102 is 0x66, hence the 0xFF666666 expected
    // below.
    ColorChip* grey = selector.chips()[25];
    EXPECT_EQ(grey->geometry(), QRect(0, 5 * 56, 50, 50));
    EXPECT_EQ(grey->index(), 25u);

    QSignalSpy spy(&selector, SIGNAL(colorSelected(uint)));
    pointer::press(grey, {25, 25});
    pointer::release(grey, {25, 25});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 0xFF666666u);
    EXPECT_TRUE(grey->isSelected());

    ColorChip* other = selector.chips()[3];
    pointer::press(other, {25, 25});
    pointer::release(other, {25, 25});
    EXPECT_FALSE(grey->isSelected());
    EXPECT_TRUE(other->isSelected());
    EXPECT_EQ(selector.selectedIndex(), 3u);
}

TEST_F(LabelFixture, SelectingByColourAndIndex)
{
    ColorLabelSelector selector;
    // Counts the chips' own flags, so a chip left marked is noticed even when selectedIndex is
    // right.
    auto selected = [&] {
        int n = 0;
        for (ColorChip* chip : selector.chips())
            n += chip->isSelected();
        return n;
    };
    // Column 2 of row 3 is index 3 * 5 + 2 = 17.
    selector.selectColor(ColorLabelSelector::paletteColor(2, 3));
    EXPECT_EQ(selector.selectedIndex(), 17u);
    EXPECT_EQ(selected(), 1);
    selector.selectColor(0xFF123456u); // not in the palette
    EXPECT_EQ(selector.selectedIndex(), 30u);
    EXPECT_EQ(selected(), 0);
    // Selecting the same chip twice must not switch it off.
    selector.select(4);
    selector.select(4);
    EXPECT_EQ(selected(), 1);
    selector.select(30);
    EXPECT_EQ(selected(), 0);
    selector.select(1000); // beyond the chips: nothing selected, nothing broken
    EXPECT_EQ(selected(), 0);
    selector.select(2);
    EXPECT_EQ(selected(), 1);
}

TEST_F(LabelFixture, ChipPaintsItsGradientAndTheSelectionOutline)
{
    ColorChip chip(0xFF00C800u);
    chip.resize(50, 50);
    QImage plain = widgettest::render(chip);
    // Sampled just inside the top and bottom edges. If the top is 200, the bottom must stay below
    // 133.
    const QColor top = plain.pixelColor(25, 1);
    const QColor bottom = plain.pixelColor(25, 48);
    EXPECT_GT(top.green(), 180);
    EXPECT_LT(bottom.green(), top.green() * 2 / 3); // darker by the factor towards the bottom
    EXPECT_EQ(plain.pixelColor(0, 0).alpha(), 0);   // rounded corner

    chip.setSelected(true);
    QImage selected = widgettest::render(chip);
    EXPECT_EQ(selected.pixelColor(25, 2), QColor(255, 255, 255));
    // Green without red in the middle shows that the white outline does not cover the chip's face.
    EXPECT_GT(selected.pixelColor(25, 25).green(), 0);
    EXPECT_EQ(selected.pixelColor(25, 25).red(), 0);
}

TEST_F(LabelFixture, PopupForwardsTheSelection)
{
    QWidget owner;
    owner.setGeometry(200, 200, 100, 40);
    owner.show();
    ColorLabelPopup popup(PopupWindow::SideAbove | PopupWindow::SideBelow, &owner);
    // The selector's 274 x 330 and 4 more pixels each way.
    EXPECT_EQ(popup.content()->sizeHint(), QSize(278, 334));
    QSignalSpy spy(&popup, SIGNAL(colorSelected(uint)));
    // The spy is already listening, so the single signal counted later also proves that setting a
    // colour from code emits nothing.
    popup.setColor(ColorLabelSelector::defaultColor());
    ColorLabelSelector* selector = popup.content()->selector();
    EXPECT_EQ(selector->selectedIndex(), 1u);
    popup.show();
    EXPECT_EQ(popup.content()->geometry(), popup.contentRect());
    // The last chip is the lightest grey, 224 or 0xE0.
    ColorChip* chip = selector->chips()[29];
    pointer::press(chip, {10, 10});
    pointer::release(chip, {10, 10});
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 0xFFE0E0E0u);
    popup.clearSelection();
    EXPECT_EQ(selector->selectedIndex(), 30u);
    popup.hide();
}

} // namespace
