/*
 * Cuts a strip image into ten tinted pixmaps when loaded, then composes numbers from them on each
 * draw. load() must succeed before draw() has digits to show.
 */
#include "DigitsQT.h"

#include <QImage>
#include <QPainter>

// Each left edge is the sum of the widths before it, so the two tables change together: digit 2
// starts at 19 + 9 = 28.
const int DigitsQT::GlyphX[DigitCount] = {0, 19, 28, 47, 65, 85, 103, 122, 140, 159};
const int DigitsQT::GlyphWidth[DigitCount] = {19, 9, 19, 18, 20, 18, 19, 18, 19, 18};

DigitsQT::DigitsQT() = default;

DigitsQT::~DigitsQT() = default;

void DigitsQT::load(const QString& path, const QColor& colour)
{
    QImage image(path);
    if (image.isNull()) {
        // A failed load drops earlier digits too, so height() then returns 0.
        for (QPixmap& digit : m_digits)
            digit = QPixmap();
        return;
    }
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The digits keep their alpha and take the colour.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    const QPixmap strip = QPixmap::fromImage(image);
    for (int i = 0; i < DigitCount; ++i)
        m_digits[i] = strip.copy(GlyphX[i], 0, GlyphWidth[i], GlyphHeight);
}

void DigitsQT::draw(QPainter* painter, unsigned int number, const QRect& rect)
{
    if (!painter)
        return;
    int digits[DigitCount];
    int count = 0;
    unsigned int rest = number;
    // Runs at least once so that 0 yields a digit. Digits come out last first, 205 as 5, 0, 2,
    // hence the drawing below moves leftwards.
    do {
        digits[count++] = int(rest % 10);
        rest /= 10;
    } while (rest != 0 && count < DigitCount);
    int total = 0;
    for (int i = 0; i < count; ++i)
        total += GlyphWidth[digits[i]];
    int x = rect.right() - (rect.width() - total) / 2;
    const int y = rect.top() + (rect.height() - height()) / 2;
    for (int i = 0; i < count; ++i) {
        x -= GlyphWidth[digits[i]];
        painter->drawPixmap(x, y, m_digits[digits[i]]);
    }
}

int DigitsQT::height() const
{
    return m_digits[0].height();
}
