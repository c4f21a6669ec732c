/*
 * Builds the bars' number fields from each bar's own palette and font, changing copies so that the
 * bar keeps its own.
 */
#include "PatchBarStyle.h"

#include "NumberEntry.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>

const QColor PatchBarStyle::kGradientTop(74, 0, 62, 255);
const QColor PatchBarStyle::kGradientBottom(37, 0, 31, 255);

NumberEntry* PatchBarStyle::createEntry(QWidget* bar, const QString& tooltip, int maximum, int value)
{
    NumberEntry* entry = new NumberEntry(kPopupSides, bar);
    entry->setToolTip(tooltip);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 255));
    entry->setPalette(palette);
    QFont font = bar->font();
    font.setPixelSize(kEntryPixelSize);
    entry->setTextFont(font);
    const QMargins m = entry->textMargins();
    const int spare = kMinimumTouchHeight - QFontMetrics(font).height();
    // Pads short text to the touch height, with an odd pixel going below: a 29 px font leaves 11,
    // split 5 above and 6 below.
    if (spare > 0)
        entry->setTextMargins(QMargins(m.left(), spare / 2, m.right(), spare - spare / 2));
    NumberEntry::sRange range;
    range.min = kMinValue;
    range.max = maximum;
    entry->setRange(range);
    entry->setValue(value);
    return entry;
}
