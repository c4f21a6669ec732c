#pragma once

#include <QBrush>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSize>

// Backgrounds painted in code and cached by the panels until their next
// resize. Every function returns a new object the caller deletes, or null for
// an empty size or when painting cannot start.

// A transparent ARGB image filled with the brush through `painter`, which is
// left active on the image (the caller ends it).
QImage* createFilledImage(const QBrush& brush, const QSize& size, QPainter& painter);
QImage* createVerticalGradientImage(const QColor& top, const QColor& bottom, const QSize& size,
                                    QPainter& painter);
// For opaque brushes.
QPixmap* createFilledPixmap(const QBrush& brush, const QSize& size);
// Keeps the brush's transparency.
QPixmap* createFilledPixmapViaImage(const QBrush& brush, const QSize& size);
QPixmap* createVerticalGradientPixmap(const QColor& top, const QColor& bottom, const QSize& size);
QPixmap* createHorizontalGradientPixmap(const QColor& left, const QColor& right, const QSize& size);
// A checkerboard over the base colour; the cells of the first column start at
// the top, those of the next column one cell lower, and so on.
QPixmap* createFramePixmap(const QSize& size, int cellWidth, int cellHeight, const QColor& base,
                           const QColor& cell);
QPixmap* createGreyFramePixmap(const QSize& size);
QPixmap* createRoundedPanelPixmap(const QSize& size, int cornerRadius, float lineWidth,
                                  const QColor& outline, const QColor& fill);
QPixmap* createPopupPanelPixmap(const QSize& size);
