/*
 * Paints gradients, checkerboards and rounded panels into newly allocated images and pixmaps. The
 * gradient functions choose between two fill paths: opaque colours are painted straight onto a
 * pixmap, while translucent ones go through a cleared ARGB image that keeps their alpha. Each
 * failure path frees what was allocated before it returns null, so callers need only a null test.
 */
#include "PaintedPixmaps.h"

#include <QLinearGradient>
#include <QPainterPath>

#include <algorithm>

namespace {

const QColor FrameBase(102, 102, 102, 255);
const QColor FrameCell(153, 153, 153, 255);
constexpr int FrameCellSize = 10;
const QColor PopupOutline(55, 58, 61, 255);
const QColor PopupFill(74, 0, 62, 255);
constexpr double PopupCornerFraction = 0.1;
constexpr float PopupLineWidth = 2.0f;

// A gradient between two opaque colours is opaque throughout, so its two ends decide for the whole
// fill. One end with alpha 254 is enough to choose the image path.
bool isOpaque(const QColor& a, const QColor& b)
{
    return a.alpha() == 255 && b.alpha() == 255;
}

QPixmap* gradientPixmap(const QLinearGradient& gradient, bool opaque, const QSize& size)
{
    return opaque ? createFilledPixmap(QBrush(gradient), size)
                  : createFilledPixmapViaImage(QBrush(gradient), size);
}

} // namespace

// On success the painter is still active on the image and must be ended before the image is
// deleted. It must come in inactive, since begin fails on a painter already in use and the result
// is then null.
QImage* createFilledImage(const QBrush& brush, const QSize& size, QPainter& painter)
{
    if (size.isEmpty())
        return nullptr;
    QImage* image = new QImage(size, QImage::Format_ARGB32);
    if (image->isNull()) {
        delete image;
        return nullptr;
    }
    // A new QImage holds undefined pixels, and a translucent brush would blend with them.
    image->fill(Qt::transparent);
    if (!painter.begin(image)) {
        delete image;
        return nullptr;
    }
    painter.fillRect(image->rect(), brush);
    return image;
}

QImage* createVerticalGradientImage(const QColor& top, const QColor& bottom, const QSize& size,
                                    QPainter& painter)
{
    // The gradient spans the full height, so the last row comes close to the bottom colour. An
    // empty size is caught in createFilledImage.
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return createFilledImage(QBrush(gradient), size, painter);
}

QPixmap* createFilledPixmap(const QBrush& brush, const QSize& size)
{
    if (size.isEmpty())
        return nullptr;
    QPixmap* pixmap = new QPixmap(size);
    if (pixmap->isNull()) {
        delete pixmap;
        return nullptr;
    }
    QPainter painter;
    if (!painter.begin(pixmap)) {
        delete pixmap;
        return nullptr;
    }
    // The pixmap is not cleared first, so it is the opaque brush that defines every pixel.
    painter.fillRect(pixmap->rect(), brush);
    painter.end();
    return pixmap;
}

QPixmap* createFilledPixmapViaImage(const QBrush& brush, const QSize& size)
{
    QPainter painter;
    QImage* image = createFilledImage(brush, size, painter);
    if (!image)
        return nullptr;
    // The painter has to let go of the image before the image is converted and deleted; a paint
    // device must outlive its active painter.
    painter.end();
    QPixmap* pixmap = new QPixmap(QPixmap::fromImage(*image));
    delete image;
    if (pixmap->isNull()) {
        delete pixmap;
        return nullptr;
    }
    return pixmap;
}

QPixmap* createVerticalGradientPixmap(const QColor& top, const QColor& bottom, const QSize& size)
{
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradientPixmap(gradient, isOpaque(top, bottom), size);
}

QPixmap* createHorizontalGradientPixmap(const QColor& left, const QColor& right, const QSize& size)
{
    // The end point moves along x only, so each column has a single colour.
    QLinearGradient gradient(0, 0, size.width(), 0);
    gradient.setColorAt(0, left);
    gradient.setColorAt(1, right);
    return gradientPixmap(gradient, isOpaque(left, right), size);
}

QPixmap* createFramePixmap(const QSize& size, int cellWidth, int cellHeight, const QColor& base,
                           const QColor& cell)
{
    // A cell edge of 0 or less would never advance.
    if (size.isEmpty() || cellWidth <= 0 || cellHeight <= 0)
        return nullptr;
    QPixmap* pixmap = new QPixmap(size);
    if (pixmap->isNull()) {
        delete pixmap;
        return nullptr;
    }
    QPainter painter;
    if (!painter.begin(pixmap)) {
        delete pixmap;
        return nullptr;
    }
    painter.fillRect(pixmap->rect(), base);
    int column = 0;
    for (int x = 0; x < size.width(); x += cellWidth, ++column) {
        // Even columns start at the top and odd ones a cell lower, both stepping two cells. With
        // 10 px cells on 25 x 25, column 0 has cells at y 0 and 20, column 1 at y 10; cells that
        // cross the edge are clipped.
        for (int y = (column % 2) ? cellHeight : 0; y < size.height(); y += 2 * cellHeight)
            painter.fillRect(x, y, cellWidth, cellHeight, cell);
    }
    painter.end();
    return pixmap;
}

QPixmap* createGreyFramePixmap(const QSize& size)
{
    return createFramePixmap(size, FrameCellSize, FrameCellSize, FrameBase, FrameCell);
}

QPixmap* createRoundedPanelPixmap(const QSize& size, int cornerRadius, float lineWidth,
                                  const QColor& outline, const QColor& fill)
{
    if (size.isEmpty())
        return nullptr;
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;
    image.fill(Qt::transparent);
    QPainter painter;
    if (!painter.begin(&image))
        return nullptr;
    painter.setRenderHint(QPainter::Antialiasing, true);
    const qreal h = lineWidth / 2.0;
    // The path is inset by half the pen because a stroke is centred on its path. A width of 2 on a
    // 100 px image gives a path from 1 to 99 and a stroke from 0 to 100, so nothing is cut off.
    QPainterPath path;
    path.addRoundedRect(QRectF(h, h, image.width() - 1 - h, image.height() - 1 - h), cornerRadius,
                        cornerRadius, Qt::AbsoluteSize);
    painter.setPen(QPen(QBrush(outline), lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QBrush(fill));
    painter.drawPath(path);
    painter.end();
    // Converted only after the painter has ended; the corners outside the path keep the
    // transparent fill.
    QPixmap* pixmap = new QPixmap(QPixmap::fromImage(image));
    if (pixmap->isNull()) {
        delete pixmap;
        return nullptr;
    }
    return pixmap;
}

QPixmap* createPopupPanelPixmap(const QSize& size)
{
    // The shorter side sets the radius, cut to whole pixels: 200 x 85 gives 8. An empty size still
    // ends in null, through the check in createRoundedPanelPixmap.
    const int radius = int(std::min(size.width(), size.height()) * PopupCornerFraction);
    return createRoundedPanelPixmap(size, radius, PopupLineWidth, PopupOutline, PopupFill);
}
