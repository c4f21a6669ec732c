/*
 * Styles a number field from its page and pads it to the minimum touch height.
 */
#include "SettingsEntryStyle.h"

#include "NumberEntry.h"

#include <QFont>
#include <QFontMetrics>
#include <QPalette>

void SettingsEntryStyle::apply(NumberEntry* entry, const QWidget& page)
{
    QPalette palette = page.palette();
    palette.setColor(QPalette::WindowText, QColor(255, 255, 255, 255));
    entry->setPalette(palette);
    QFont font = page.font();
    font.setPixelSize(FontPixelSize);
    entry->setTextFont(font);
    const QMargins m = entry->textMargins();
    const int spare = MinimumTouchHeight - QFontMetrics(font).height();
    if (spare > 0) {
        // With a font height of 29 the spare 11 splits into 5 and 6, so an odd pixel is not lost.
        const int top = spare / 2;
        entry->setTextMargins(QMargins(m.left(), top, m.right(), spare - top));
    }
}
