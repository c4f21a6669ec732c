#pragma once

class NumberEntry;
class QWidget;

// The look every number field of the settings pages shares: the page's
// palette with white text, the page's font at 24 px, and a box at least as
// tall as a fingertip.
class SettingsEntryStyle
{
public:
    static constexpr int FontPixelSize = 24;
    static constexpr int MinimumTouchHeight = 40;

    static void apply(NumberEntry* entry, const QWidget& page);
};
