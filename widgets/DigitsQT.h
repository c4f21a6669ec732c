#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QPainter;

// Draws whole numbers from a strip image of the ten digits, tinted to one
// colour. The digits are proportional: each has its own cell in the strip.
class DigitsQT
{
public:
    static constexpr int DigitCount = 10;
    static constexpr int GlyphHeight = 24;
    // The cells of the strip, left edge and width per digit, all at y 0.
    static const int GlyphX[DigitCount];
    static const int GlyphWidth[DigitCount];

    DigitsQT();
    virtual ~DigitsQT();

    void load(const QString& path, const QColor& colour);
    // Centred in `rect`.
    void draw(QPainter* painter, unsigned int number, const QRect& rect);
    int height() const;

private:
    QPixmap m_digits[DigitCount];
};
