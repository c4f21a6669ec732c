#pragma once

#include <QColor>

class NumberEntry;
class QString;
class QWidget;

// What the patch editor's two bars share: their gradient and the look of
// their number fields.
class PatchBarStyle
{
public:
    static const QColor kGradientTop;
    static const QColor kGradientBottom;
    static constexpr int kEntryPixelSize = 24;
    static constexpr int kMinimumTouchHeight = 40;
    // Keypads and pickers open above or below their control.
    static constexpr unsigned char kPopupSides = 5;
    static constexpr int kMinValue = 1;

    // A field of the bar: white text at 24 px, a fingertip tall, range
    // 1..maximum.
    static NumberEntry* createEntry(QWidget* bar, const QString& tooltip, int maximum, int value);
};
