/*
 * Builds a grid of chips from a computed palette and keeps at most one selected. Clicks and
 * selection by colour both end in select, which unmarks the old chip before marking the new one;
 * only the click path emits colorSelected. An index equal to the number of chips means no
 * selection.
 */
#include "ColorLabelSelector.h"

#include "ColorChip.h"
#include "GlimUtils.h"

#include <algorithm>

namespace {
constexpr unsigned int HueRows = 5;
constexpr float HueSteps = 25.0f;
// Keeps the last hue short of wrapping round to red.
constexpr float HueSpan = 0.95f;
constexpr float GreyFloor = 0.4f;
constexpr float GreySpan = 0.6f;
}

ColorLabelSelector::ColorLabelSelector(QWidget* parent) : GlimWidget(parent)
{
    for (int row = 0; row < Rows; ++row) {
        for (int column = 0; column < Columns; ++column) {
            ColorChip* chip = new ColorChip(paletteColor(unsigned(column), unsigned(row)), this);
            chip->setGeometry(column * ChipPitch, row * ChipPitch, ChipSize, ChipSize);
            connect(chip, &ColorChip::colorClicked, this, &ColorLabelSelector::onColorChipClicked);
            // The size before the push is the chip's own position: row 2, column 3 gives 13.
            chip->setIndex(m_chips.size());
            m_chips.push_back(chip);
        }
    }
    // The initial 0 would make select(0) return early and leave the first chip unmarked.
    m_selectedIndex = m_chips.size();
    resize(Columns * ChipPitch - (ChipPitch - ChipSize), Rows * ChipPitch - (ChipPitch - ChipSize));
}

unsigned int ColorLabelSelector::paletteColor(unsigned int column, unsigned int row)
{
    column = std::min(column, unsigned(Columns - 1));
    std::uint32_t out = 0;
    if (row < HueRows) {
        // Numbers the hue chips 0 to 24 across the rows, so the last one gets 24 / 25 * 0.95 =
        // 0.912.
        const float x = float(column + Columns * row) / HueSteps * HueSpan;
        GlimUtils::sRGB rgb;
        GlimUtils::hueTableColor(x, rgb);
        GlimUtils::rgbToUInt(rgb, out);
    } else {
        // The greys run from 0.4, byte 102, in the first column to 0.4 + 0.6 * 4 / 5 = 0.88, byte
        // 224, in the last.
        const auto g = static_cast<std::uint8_t>(
            int((GreyFloor + GreySpan * float(column) / float(Columns)) * 255.0f + 0.5f));
        GlimUtils::componentsToUInt(g, g, g, out);
    }
    return out;
}

unsigned int ColorLabelSelector::defaultColor()
{
    return paletteColor(1, 0);
}

void ColorLabelSelector::selectColor(unsigned int color)
{
    for (ColorChip* chip : m_chips) {
        // Needs an exact match of the whole value; a colour outside the palette clears the
        // selection instead of picking the nearest chip.
        if (chip->color() == color) {
            select(chip->index());
            return;
        }
    }
    clearSelection();
}

void ColorLabelSelector::clearSelection()
{
    select(m_chips.size());
}

void ColorLabelSelector::select(size_t index)
{
    if (index == m_selectedIndex)
        return;
    if (m_selectedIndex < m_chips.size())
        m_chips[m_selectedIndex]->setSelected(false);
    m_selectedIndex = index;
    if (m_selectedIndex < m_chips.size())
        m_chips[m_selectedIndex]->setSelected(true);
}

void ColorLabelSelector::onColorChipClicked(size_t index)
{
    if (index >= m_chips.size())
        return;
    select(index);
    emit colorSelected(m_chips[index]->color());
}
