#pragma once

#include "GlimWidget.h"

#include <cstddef>
#include <vector>

class ColorChip;

// The fixed palette of clip colour labels as 30 chips: five rows of five
// hues and one row of five greys. A click selects a chip and reports its
// colour.
class ColorLabelSelector : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr int Columns = 5;
    static constexpr int Rows = 6;
    static constexpr int ChipSize = 50;
    static constexpr int ChipPitch = 56;

    explicit ColorLabelSelector(QWidget* parent = nullptr);

    // Opaque 0xAARRGGBB; columns beyond the last are taken as the last.
    static unsigned int paletteColor(unsigned int column, unsigned int row);
    static unsigned int defaultColor();

    virtual void selectColor(unsigned int color);
    virtual void clearSelection();
    virtual void select(size_t index);

    size_t selectedIndex() const { return m_selectedIndex; }
    const std::vector<ColorChip*>& chips() const { return m_chips; }

signals:
    void colorSelected(unsigned int color);

public slots:
    void onColorChipClicked(size_t index);

protected:
    std::vector<ColorChip*> m_chips;
    size_t m_selectedIndex = 0;
};
