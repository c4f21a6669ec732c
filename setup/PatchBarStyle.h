#pragma once

#include <QColor>

// What the two bars of the patch editor share: their gradient and the look
// of their number fields.
namespace PatchBarStyle
{
const QColor kGradientTop(74, 0, 62, 255);
const QColor kGradientBottom(37, 0, 31, 255);
const QColor kEntryText(255, 255, 255, 255);
constexpr int kEntryPixelSize = 24;
// The keypad of a field opens above or below it.
constexpr unsigned char kPopupSides = 5;
} // namespace PatchBarStyle
