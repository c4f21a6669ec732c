/*
 * Draws the pictures of the user interface: digit strips, the colour wheel, slider parts, bars,
 * icons, mode symbols, a bin and the logo. Each kind has a painter that checks its arguments,
 * draws on the image it is given and returns false when they do not fit; install() registers them
 * all with an ImageGenerator. Icons come from two name tables, one drawn in a unit square centred
 * in the image and one in pixels across the whole frame, over an optional plate. Lettering is
 * handled as font outlines scaled into a box. The small helpers share the painter's pen and brush,
 * so the order of calls inside a glyph matters.
 */
#include "WidgetImagePainters.h"

#include "GlimUtils.h"
#include "ImageGenerator.h"

#include <QFont>
#include <QLinearGradient>
#include <QMap>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <functional>

// Pixel columns of the ten digits. Each start is the previous start plus the previous width, such
// as 28 + 19 = 47 for digit 3, so changing one width moves every start after it. The strip ends at
// 159 + 18 = 177.
const int WidgetImagePainters::SmallGlyphX[DigitCount] = {0, 19, 28, 47, 65, 85, 103, 122, 140, 159};
const int WidgetImagePainters::SmallGlyphWidth[DigitCount] = {19, 9, 19, 18, 20, 18, 19, 18, 19, 18};
// Left and right edges as fractions of the image width, all multiples of 1/256. In an image 256
// pixels wide, digit 1 spans 28 to 41. Most cells touch, but one 256th is left free after digit 3
// and after digit 7, so an end cannot be replaced by the next start.
const double WidgetImagePainters::LargeGlyphX0[DigitCount] = {0,          0.109375,  0.16015625, 0.25390625,
                                                              0.35546875, 0.4609375, 0.55859375, 0.66015625,
                                                              0.75390625, 0.8515625};
const double WidgetImagePainters::LargeGlyphX1[DigitCount] = {0.109375,  0.16015625, 0.25390625, 0.3515625,
                                                              0.4609375, 0.55859375, 0.66015625, 0.75,
                                                              0.8515625, 0.953125};

namespace {

constexpr double Pi = 3.14159265358979323846;
const QColor Ink(200, 206, 216);       // the light glyph grey
const QColor PanelDark(27, 28, 30);    // panel gradient, left
const QColor PanelLight(55, 58, 61);   // panel gradient, right
const QColor Plum(74, 0, 62);          // bars of the patch editor and window bar
const QColor Accent(64, 106, 146);     // popup blue

// Just "#rrggbb" passes, which means the colours from the manifest are opaque. Names and the
// shorter or longer # forms that QColor would read are turned away by the length test. out may be
// changed even when the answer is false.
bool parseColour(const QString& text, QColor& out)
{
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7)
        return false;
    out = QColor(text);
    return out.isValid();
}

QFont glyphFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The size has no effect on how large text comes out, since textPath and digitPath divide by
    // the measured outline. It only has to be large enough for a finely shaped outline.
    font.setPixelSize(100);
    return font;
}

// The outline of `text` scaled to fit `box`, centred in it.
QPainterPath textPath(const QString& text, const QRectF& box, bool keepAspect = true)
{
    QPainterPath path;
    path.addText(0, 0, glyphFont(), text);
    const QRectF b = path.boundingRect();
    // Text without any outline, such as a space, has an empty box; returning here avoids dividing
    // by zero.
    if (b.isEmpty())
        return path;
    double sx = box.width() / b.width();
    double sy = box.height() / b.height();
    // The smaller factor wins, so the text fits both ways. An outline of 200 x 100 in a box of 0.8
    // x 0.5 gives 0.004 and 0.005; with 0.004 it becomes 0.8 x 0.4, centred with space above and
    // below.
    if (keepAspect)
        sx = sy = std::min(sx, sy);
    // QTransform applies the last call to the points first: the outline's centre moves to the
    // origin, is scaled there, and then moves to the centre of the box. Another order would scale
    // the offset as well.
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(sx, sy);
    t.translate(-b.center().x(), -b.center().y());
    return t.map(path);
}

// ---------------------------------------------------------------- digits

// A digit as tall as `box`, squeezed sideways only when wider than it, so
// all ten share one height and a narrow cell keeps a full-height glyph.
QPainterPath digitPath(int digit, const QRectF& box)
{
    QPainterPath path;
    path.addText(0, 0, glyphFont(), QString::number(digit));
    // The height of a full digit (all of them share it in this font).
    QPainterPath eight;
    eight.addText(0, 0, glyphFont(), QStringLiteral("8"));
    const QRectF b = path.boundingRect();
    const double height = eight.boundingRect().height();
    if (b.isEmpty() || height <= 0)
        return path;
    // The height sets the scale and the width can only reduce sx. With a box of 6 x 20, an 8 that
    // is 75 tall and a digit 40 wide, sy is 0.267 and sx drops to 0.15, so the digit is narrowed
    // but keeps its height.
    const double sy = box.height() / height;
    const double sx = std::min(sy, box.width() / b.width());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(sx, sy);
    // Sideways the digit is centred on its own outline, but vertically on that of the 8. Centring
    // each digit on its own height would make the ones with a different overshoot sit off the
    // common line.
    t.translate(-b.center().x(), -eight.boundingRect().center().y());
    return t.map(path);
}

bool paintDigitsSmall(QImage& image, const QStringList& args)
{
    using W = WidgetImagePainters;
    // The cells are fixed pixels and are not scaled to the image, so it has to be at least 177
    // wide and SmallGlyphHeight tall. A larger image keeps its extra area transparent on the right
    // and at the bottom.
    if (!args.isEmpty() || image.width() < W::SmallGlyphX[9] + W::SmallGlyphWidth[9] ||
        image.height() < W::SmallGlyphHeight)
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    for (int d = 0; d < W::DigitCount; ++d) {
        // Digit 1 has the cell 19 to 28, which leaves 20.5 to 26.5, six pixels, for its outline
        // after the margins below.
        const QRectF cell(W::SmallGlyphX[d], 0, W::SmallGlyphWidth[d], W::SmallGlyphHeight);
        // One pixel of air on each side keeps neighbours apart.
        p.drawPath(digitPath(d, cell.adjusted(1.5, 3, -1.5, -3)));
    }
    return true;
}

// Unlike the small strip, the cells scale with the image, so there is no minimum size to check.
// The glyph takes the middle 80% of the height. At a width of 256, digit 1 has the cell 28 to 41
// and is drawn between 29.5 and 39.5.
bool paintDigitsLarge(QImage& image, const QStringList& args)
{
    using W = WidgetImagePainters;
    if (!args.isEmpty())
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double w = image.width();
    const double h = image.height();
    for (int d = 0; d < W::DigitCount; ++d) {
        const QRectF cell(W::LargeGlyphX0[d] * w, 0, (W::LargeGlyphX1[d] - W::LargeGlyphX0[d]) * w, h);
        p.drawPath(digitPath(d, cell.adjusted(1.5, h * 0.1, -1.5, -h * 0.1)));
    }
    return true;
}

// ---------------------------------------------------------------- wheel

// Hue counter-clockwise from red at the right, saturation from the centre to
// the rim: the very mapping the wheel widget uses to pick, pixel for pixel,
// when the wheel image is centred in it.
bool paintColourWheel(QImage& image, const QStringList& args)
{
    // The side must be even so that half is exact and the centre falls on pixel (half, half).
    if (!args.isEmpty() || image.width() != image.height() || image.width() % 2 != 0)
        return false;
    const int half = image.width() / 2;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - half;
            const int dy = y - half;
            const float a = std::atan2(float(dy), float(dx));
            const float distance = std::sqrt(float(dx * dx + dy * dy));
            // GlimUtils::clamp is called with the limits first, whereas std::clamp further down
            // takes the value first. Swapping the two conventions still compiles.
            const float d = GlimUtils::clamp(0.0f, 1.0f, distance / float(half));
            // Image rows grow downwards, so a pixel above the centre has a negative angle.
            // Straight up, a is -pi/2 and the hue 90; straight down, a is pi/2 and 2 pi - a gives
            // 270. On the axis to the right a is 0, which yields a full turn and not 0, so
            // hueSaturationToRgb has to cope with that end of the range.
            const int hue = int(GlimUtils::toDegrees(a < 0 ? -a : float(2.0 * Pi) - a));
            const std::uint8_t saturation = std::uint8_t(int(d * 255.0f + 0.5f));
            GlimUtils::sRGB rgb;
            GlimUtils::hueSaturationToRgb(hue, saturation, rgb);
            // The rim is smoothed over one pixel: full cover up to half - 0.5, none from half +
            // 0.5 on. A pixel exactly on the circle gets 0.5, which is alpha 128. The corners end
            // up fully transparent.
            const double coverage = std::clamp(double(half) - distance + 0.5, 0.0, 1.0);
            image.setPixelColor(x, y, QColor(rgb.red, rgb.green, rgb.blue, int(std::lround(coverage * 255))));
        }
    }
    return true;
}

// ---------------------------------------------------------------- slider

// A nine-part frame: the inner rectangle is the bar's colour (uniform down
// its height so it tiles), the borders a glow that depends only on the
// distance from the inner rectangle (uniform along the sides so they tile).
bool paintSliderBar(QImage& image, const QStringList& args)
{
    using W = WidgetImagePainters;
    QColor colour;
    if (args.size() != 1 || !parseColour(args[0], colour))
        return false;
    const int w = image.width();
    const int h = image.height();
    // Leaves at least two columns of bar between the side borders, and eight rows between the top
    // and bottom caps.
    if (w < 2 * W::SliderSide + 2 || h < W::SliderTopCap + W::SliderBottomCap + 8)
        return false;
    const QRect inner(W::SliderSide, W::SliderSide, w - 2 * W::SliderSide, h - 2 * W::SliderSide);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Distance in whole pixels to the inner rectangle along each axis, 0 when inside its
            // span. QRect::right() and bottom() name the last pixel inside, not the one after it,
            // so the first pixel outside counts as 1 on every side.
            const int ox = x < inner.left() ? inner.left() - x : (x > inner.right() ? x - inner.right() : 0);
            const int oy = y < inner.top() ? inner.top() - y : (y > inner.bottom() ? y - inner.bottom() : 0);
            if (ox == 0 && oy == 0) {
                // Lighter in the middle of the column, like a lit tube.
                const double t = double(x - inner.left()) / std::max(1, inner.width() - 1);
                // shine is 1.0 in the middle column and 0.6 at the edges, so the colour is
                // lightened to about 130% and 110%. It depends on x alone; any use of y here would
                // show seams once the middle is tiled.
                const double shine = 1.0 - std::abs(t - 0.5) * 0.8;
                QColor c = colour.lighter(int(80 + 50 * shine));
                image.setPixelColor(x, y, c);
                continue;
            }
            const double distance = std::sqrt(double(ox * ox + oy * oy));
            // Holds just for the direct neighbours of a side, where the distance is 1, and draws a
            // dark line one pixel wide. The diagonal corner pixel is at 1.41 and already belongs
            // to the glow.
            if (distance <= 1.0) {
                image.setPixelColor(x, y, colour.darker(140));
                continue;
            }
            // Falls to 0 at a distance of SliderSide, which is where the outermost rows and
            // columns of the image lie, so the glow ends without a visible edge. Halfway out glow
            // is 0.5 and alpha 150 * 0.25, rounded to 38.
            const double glow = std::max(0.0, 1.0 - distance / double(W::SliderSide));
            QColor c = colour;
            c.setAlpha(int(std::lround(150 * glow * glow)));
            image.setPixelColor(x, y, c);
        }
    }
    return true;
}

// The plate under a slider: a dark rounded block with a stripe of the
// slider's colour.
bool paintSliderHandle(QImage& image, const QStringList& args)
{
    QColor colour;
    if (args.size() != 1 || !parseColour(args[0], colour))
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the middle of the one-pixel pen on pixel centres, so the
    // border is sharp and is not cut off by the image edge.
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, PanelLight.lighter(130));
    g.setColorAt(1, PanelDark);
    p.setPen(QPen(QColor(0, 0, 0, 200), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The stripe has a fixed height and fixed margins of four pixels, so it keeps its thickness
    // whatever size the handle has.
    p.drawRoundedRect(QRectF(r.left() + 4, r.top() + 4, r.width() - 8, 4), 2, 2);
    return true;
}

// ---------------------------------------------------------------- bars

// The wedge of a value ramp: full height at the right, a fifth of it at the
// left.
QPainterPath rampPath(const QRectF& r)
{
    // The filled ramp and the empty track both use this outline, so the two line up when laid over
    // each other. With a height of 20, the left side is 4 tall.
    QPainterPath ramp;
    ramp.moveTo(r.bottomLeft());
    ramp.lineTo(r.bottomRight());
    ramp.lineTo(r.topRight());
    ramp.lineTo(r.left(), r.bottom() - r.height() * 0.2);
    ramp.closeSubpath();
    return ramp;
}

// A horizontal bar: rounded, shaded from `top` to `bottom`; "ramp" rises from
// left to right (a value ramp), "track" is an empty groove.
bool paintBar(QImage& image, const QStringList& args)
{
    QColor top, bottom;
    // The style word is args[0] but is not checked until the branches below; an unknown one
    // returns false after the painter has started, which is harmless as the caller then discards
    // the image.
    if (args.size() != 3 || !parseColour(args[1], top) || !parseColour(args[2], bottom))
        return false;
    const QString style = args[0];
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    // Half the height gives fully round ends on thin bars, 4.5 for a height of 9, and the cap of 6
    // keeps tall bars from turning into pills.
    const double radius = std::min(r.height() / 2, 6.0);
    if (style == QLatin1String("bar")) {
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(r, radius, radius);
        // A translucent white strip over the upper third acts as gloss on top of the shading.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(r.left() + 2, r.top() + 1, r.width() - 4, r.height() * 0.35), radius, radius);
    } else if (style == QLatin1String("ramp")) {
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(rampPath(r));
    } else if (style == QLatin1String("track")) {
        // The groove takes its colours flat: the first fills it and the second outlines it, so the
        // gradient prepared above is not used for this style.
        p.setPen(QPen(bottom, 1));
        p.setBrush(top);
        p.drawPath(rampPath(r));
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- glyphs

using Glyph = std::function<void(QPainter&, const QColor&)>;

// Widths are in the painter's units. In the unit square a width of 0.08 becomes about 2.6 pixels
// on an icon with a side of 32, so strokes grow with the icon.
QPen stroke(const QColor& c, double width = 0.08)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Leaves the painter without a pen and with this colour as its brush. A glyph that goes on to draw
// lines has to set its pen again, because lines without a pen do not show.
void fillPath(QPainter& p, const QColor& c, const QPainterPath& path)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    bool first = true;
    for (const QPointF& pt : points) {
        if (first)
            path.moveTo(pt);
        else
            path.lineTo(pt);
        first = false;
    }
    path.closeSubpath();
    return path;
}

// angle is the direction the arrow points in, with y downwards: 0 is right and -Pi / 2 is up. The
// two rear corners lie 0.5 radians, about 29 degrees, off the shaft. A tip at (0.64, 0.5) with the
// default size has them at x = 0.517 and y = 0.5 plus or minus 0.067. Ends in fillPath, so the pen
// is gone afterwards.
void arrowHead(QPainter& p, const QColor& c, QPointF tip, double angle, double size = 0.14)
{
    const QPointF a(tip.x() - size * std::cos(angle - 0.5), tip.y() - size * std::sin(angle - 0.5));
    const QPointF b(tip.x() - size * std::cos(angle + 0.5), tip.y() - size * std::sin(angle + 0.5));
    fillPath(p, c, polygon({tip, a, b}));
}

void doubleArrow(QPainter& p, const QColor& c, QPointF from, QPointF to)
{
    p.setPen(stroke(c, 0.07));
    // The shaft is drawn before the heads because arrowHead removes the pen. The second head uses
    // the same angle turned by Pi.
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    arrowHead(p, c, to, angle);
    arrowHead(p, c, from, angle + Pi);
}

void loopArrows(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 0.08));
    p.setBrush(Qt::NoBrush);
    const QRectF box(0.2, 0.3, 0.6, 0.4);
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from the right. These two cover
    // 100 to 260 degrees on the left and 280 to 440 on the right, leaving gaps of 20 degrees at
    // the top and the bottom.
    p.drawArc(box, 100 * 16, 160 * 16);
    p.drawArc(box, 280 * 16, 160 * 16);
    // The heads sit at the two gaps, pointing right at the top and left at the bottom, so the loop
    // reads as clockwise. They come last since they remove the pen.
    arrowHead(p, c, QPointF(0.47, 0.3), 0.0, 0.13);
    arrowHead(p, c, QPointF(0.53, 0.7), Pi, 0.13);
}

// Letters are filled as outlines and not drawn with a font on the painter, because inside the unit
// square a font size would have to be a fraction of one. textPath keeps the proportions, so the
// box is a limit and not the exact size.
void text(QPainter& p, const QColor& c, const QString& s, const QRectF& box = QRectF(0.1, 0.25, 0.8, 0.5))
{
    fillPath(p, c, textPath(s, box));
}

// Leaves its pen in place on return; "new-file" depends on that to draw its plus sign over the
// sheet.
void page(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 0.06));
    p.setBrush(Qt::NoBrush);
    QPainterPath sheet = polygon({{0.25, 0.12}, {0.62, 0.12}, {0.76, 0.26}, {0.76, 0.88}, {0.25, 0.88}});
    p.drawPath(sheet);
    p.drawLine(QPointF(0.62, 0.12), QPointF(0.62, 0.26));
    p.drawLine(QPointF(0.62, 0.26), QPointF(0.76, 0.26));
}

void folder(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 0.06));
    p.setBrush(Qt::NoBrush);
    p.drawPath(polygon({{0.12, 0.25}, {0.4, 0.25}, {0.48, 0.33}, {0.88, 0.33}, {0.88, 0.8}, {0.12, 0.8}}));
    // The front flap is the same colour at alpha 110, so the outline behind it shows through.
    QColor lid = c;
    lid.setAlpha(110);
    fillPath(p, lid, polygon({{0.2, 0.45}, {0.95, 0.45}, {0.85, 0.8}, {0.12, 0.8}}));
}

void cross(QPainter& p, const QColor& c, double inset = 0.25, double width = 0.1)
{
    p.setPen(stroke(c, width));
    p.drawLine(QPointF(inset, inset), QPointF(1 - inset, 1 - inset));
    p.drawLine(QPointF(1 - inset, inset), QPointF(inset, 1 - inset));
}

void check(QPainter& p, const QColor& c)
{
    p.setPen(stroke(c, 0.11));
    // drawPath also fills open paths, closing them for the purpose, so a brush left over from a
    // plate or an earlier shape would turn the tick into a solid triangle.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(0.22, 0.52);
    tick.lineTo(0.42, 0.72);
    tick.lineTo(0.78, 0.3);
    p.drawPath(tick);
}

void cursorArrow(QPainter& p, const QColor& c, const QPointF& at, double s)
{
    // The tip is the origin of this outline, so `at` is where the tip lands and s scales the rest
    // away from it. With (0.28, 0.1) and 0.85 the tail ends at y = 0.1 + 0.88 * 0.85, about 0.85.
    QPainterPath arrow = polygon({{0, 0}, {0, 0.75}, {0.2, 0.58}, {0.34, 0.88}, {0.46, 0.82}, {0.32, 0.53},
                                  {0.56, 0.53}});
    QTransform t;
    t.translate(at.x(), at.y());
    t.scale(s, s);
    fillPath(p, c, t.map(arrow));
    // The path is transformed and the painter is not, so this edge stays 0.03 wide whatever s is.
    // It keeps a light pointer visible on a light ground.
    p.setPen(QPen(QColor(0, 0, 0, 200), 0.03));
    p.setBrush(Qt::NoBrush);
    p.drawPath(t.map(arrow));
}

// A disc of the colour, solid out to `solidUntil` of its radius and fading
// to nothing at the rim.
void glowDisc(QPainter& p, const QColor& c, double radius, double solidUntil)
{
    QRadialGradient g(QPointF(0.5, 0.5), radius);
    // The rim uses the same colour with alpha 0 and not a transparent black, so it is the opacity
    // that fades and not the hue.
    QColor clear = c;
    clear.setAlpha(0);
    g.setColorAt(0, c);
    g.setColorAt(solidUntil, c);
    g.setColorAt(1, clear);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(0.5, 0.5), radius, radius);
}

// The mouse pointer with a round badge at its lower right carrying `label`.
void cursorWithBadge(QPainter& p, const QColor& c, const QColor& badge, const QString& label,
                     const QRectF& labelBox)
{
    // The pointer goes first so that the badge covers its lower part. The label box has to stay
    // inside the badge, a circle of radius 0.2 around (0.72, 0.7); both callers pass boxes centred
    // on that point.
    cursorArrow(p, c, QPointF(0.08, 0.05), 0.7);
    p.setPen(Qt::NoPen);
    p.setBrush(badge);
    p.drawEllipse(QPointF(0.72, 0.7), 0.2, 0.2);
    text(p, Qt::white, label, labelBox);
}

// Built on the first call and kept for the rest of the run, so the reference stays valid. The
// lambdas capture nothing and draw in the unit square, taking the pen and brush from one another's
// helpers as they go. Callers must check that a name exists: looking up a missing one in this
// const map gives an empty function, and calling that throws.
const QMap<QString, Glyph>& glyphs()
{
    static const QMap<QString, Glyph> table = {
        {"app",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(Plum);
             p.drawRoundedRect(QRectF(0.04, 0.04, 0.92, 0.92), 0.18, 0.18);
             const QColor dots[] = {QColor(255, 70, 70), QColor(255, 180, 40), QColor(90, 220, 90),
                                    QColor(60, 200, 255), c, QColor(160, 90, 255),
                                    QColor(255, 90, 200), QColor(255, 240, 120), QColor(80, 140, 255)};
             // The dots fill a 3 x 3 grid row by row, i = 5 landing at (0.75, 0.5). The middle
             // one, i = 4, takes the requested colour and the other eight are fixed.
             for (int i = 0; i < 9; ++i) {
                 p.setBrush(dots[i]);
                 p.drawEllipse(QPointF(0.25 + 0.25 * (i % 3), 0.25 + 0.25 * (i / 3)), 0.09, 0.09);
             }
         }},
        {"none", [](QPainter&, const QColor&) {}},
        {"play", [](QPainter& p, const QColor& c) { fillPath(p, c, polygon({{0.3, 0.2}, {0.8, 0.5}, {0.3, 0.8}})); }},
        {"pause",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(0.28, 0.2, 0.15, 0.6));
             p.drawRect(QRectF(0.57, 0.2, 0.15, 0.6));
         }},
        {"rewind",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(0.18, 0.22, 0.08, 0.56));
             // The two triangles overlap by 0.02 between x = 0.52 and 0.54, so no gap opens
             // between them when the icon is small.
             fillPath(p, c, polygon({{0.27, 0.5}, {0.54, 0.22}, {0.54, 0.78}}));
             fillPath(p, c, polygon({{0.52, 0.5}, {0.8, 0.22}, {0.8, 0.78}}));
         }},
        {"plus",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.12));
             p.drawLine(QPointF(0.5, 0.2), QPointF(0.5, 0.8));
             p.drawLine(QPointF(0.2, 0.5), QPointF(0.8, 0.5));
         }},
        {"gear",
         [](QPainter& p, const QColor& c) {
             QPainterPath g;
             // Sixteen steps of 22.5 degrees alternate between the radii 0.4 and 0.3, which makes
             // eight teeth. Each step adds two points 0.18 radians either side of its angle, so
             // tips and valleys have width and the flanks between them are steep.
             for (int i = 0; i < 16; ++i) {
                 const double a = i * Pi / 8.0;
                 const double r = (i % 2) ? 0.3 : 0.4;
                 const QPointF a0(0.5 + r * std::cos(a - 0.18), 0.5 + r * std::sin(a - 0.18));
                 const QPointF a1(0.5 + r * std::cos(a + 0.18), 0.5 + r * std::sin(a + 0.18));
                 if (i == 0)
                     g.moveTo(a0);
                 else
                     g.lineTo(a0);
                 g.lineTo(a1);
             }
             g.closeSubpath();
             QPainterPath hole;
             hole.addEllipse(QPointF(0.5, 0.5), 0.12, 0.12);
             // The hole is cut out of the shape and not painted over, so the plate or the
             // transparent ground shows through it.
             fillPath(p, c, g.subtracted(hole));
         }},
        {"scissors",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.07));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(0.3, 0.72), 0.11, 0.11);
             p.drawEllipse(QPointF(0.7, 0.72), 0.11, 0.11);
             p.drawLine(QPointF(0.37, 0.63), QPointF(0.72, 0.15));
             p.drawLine(QPointF(0.63, 0.63), QPointF(0.28, 0.15));
         }},
        {"repeat", [](QPainter& p, const QColor& c) { loopArrows(p, c); }},
        {"interface",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(0.15, 0.25, 0.5, 0.12));
             p.drawRect(QRectF(0.35, 0.44, 0.5, 0.12));
             p.drawRect(QRectF(0.2, 0.63, 0.35, 0.12));
             p.setPen(stroke(c, 0.04));
             p.drawLine(QPointF(0.6, 0.15), QPointF(0.6, 0.85));
         }},
        {"fx", [](QPainter& p, const QColor& c) { text(p, c, QStringLiteral("FX")); }},
        {"osc", [](QPainter& p, const QColor& c) { text(p, c, QStringLiteral("OSC"), QRectF(0.06, 0.3, 0.88, 0.4)); }},
        {"sacn", [](QPainter& p, const QColor& c) { text(p, c, QStringLiteral("sACN"), QRectF(0.06, 0.3, 0.88, 0.4)); }},
        {"video",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(0.14, 0.2, 0.72, 0.48), 0.05, 0.05);
             p.drawLine(QPointF(0.5, 0.68), QPointF(0.5, 0.8));
             p.drawLine(QPointF(0.32, 0.82), QPointF(0.68, 0.82));
         }},
        {"input",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(0.45, 0.2, 0.4, 0.6), 0.05, 0.05);
             // The shaft stops at 0.6, short of the tip at 0.64, because its round cap adds
             // another 0.03 and would otherwise blunt the point. The other single arrows leave the
             // same kind of gap.
             p.drawLine(QPointF(0.12, 0.5), QPointF(0.6, 0.5));
             arrowHead(p, c, QPointF(0.64, 0.5), 0.0);
         }},
        {"new-file",
         [](QPainter& p, const QColor& c) {
             page(p, c);
             // Drawn with the pen that page() leaves behind, so nothing that changes the pen may
             // come between.
             p.drawLine(QPointF(0.5, 0.45), QPointF(0.5, 0.73));
             p.drawLine(QPointF(0.36, 0.59), QPointF(0.64, 0.59));
         }},
        {"open-file", [](QPainter& p, const QColor& c) { folder(p, c); }},
        {"save-file",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawPath(polygon({{0.18, 0.18}, {0.7, 0.18}, {0.82, 0.3}, {0.82, 0.82}, {0.18, 0.82}}));
             p.drawRect(QRectF(0.32, 0.18, 0.32, 0.2));
             p.drawRect(QRectF(0.3, 0.55, 0.4, 0.27));
         }},
        {"zoom",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.08));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(0.42, 0.42), 0.22, 0.22);
             // Starts at 0.58 on both axes, about 0.226 from the centre of the lens, so the handle
             // just meets the ring of radius 0.22.
             p.drawLine(QPointF(0.58, 0.58), QPointF(0.82, 0.82));
             p.setPen(stroke(c, 0.06));
             p.drawLine(QPointF(0.42, 0.32), QPointF(0.42, 0.52));
             p.drawLine(QPointF(0.32, 0.42), QPointF(0.52, 0.42));
         }},
        {"aspect",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.12, 0.25, 0.76, 0.5));
             doubleArrow(p, c, QPointF(0.28, 0.62), QPointF(0.72, 0.38));
         }},
        {"blur", [](QPainter& p, const QColor& c) { glowDisc(p, c, 0.4, 0.5); }},
        {"contrast",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(0.5, 0.5), 0.32, 0.32);
             QPainterPath half;
             half.moveTo(0.5, 0.18);
             // Starts at the top, where the path already stands, and turns 180 degrees clockwise
             // through the right side; closing the path draws the diameter. The right half is
             // filled.
             half.arcTo(QRectF(0.18, 0.18, 0.64, 0.64), 90, -180);
             half.closeSubpath();
             fillPath(p, c, half);
         }},
        {"brightness",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QPointF(0.5, 0.5), 0.17, 0.17);
             p.setPen(stroke(c, 0.06));
             // Eight rays 45 degrees apart run from radius 0.26 to 0.38, leaving a clear ring
             // around the core of 0.17.
             for (int i = 0; i < 8; ++i) {
                 const double a = i * Pi / 4.0;
                 p.drawLine(QPointF(0.5 + 0.26 * std::cos(a), 0.5 + 0.26 * std::sin(a)),
                            QPointF(0.5 + 0.38 * std::cos(a), 0.5 + 0.38 * std::sin(a)));
             }
         }},
        {"scale-x", [](QPainter& p, const QColor& c) { doubleArrow(p, c, QPointF(0.15, 0.5), QPointF(0.85, 0.5)); }},
        {"scale-y", [](QPainter& p, const QColor& c) { doubleArrow(p, c, QPointF(0.5, 0.15), QPointF(0.5, 0.85)); }},
        {"translate-x",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.05));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.12, 0.35, 0.3, 0.3));
             p.setPen(stroke(c, 0.07));
             p.drawLine(QPointF(0.48, 0.5), QPointF(0.8, 0.5));
             arrowHead(p, c, QPointF(0.86, 0.5), 0.0);
         }},
        {"translate-y",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.05));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.35, 0.58, 0.3, 0.3));
             p.setPen(stroke(c, 0.07));
             p.drawLine(QPointF(0.5, 0.52), QPointF(0.5, 0.2));
             // Up is -Pi / 2 because y grows downwards.
             arrowHead(p, c, QPointF(0.5, 0.14), -Pi / 2);
         }},
        {"rotate",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.08));
             p.setBrush(Qt::NoBrush);
             // The arc is counted counter-clockwise from 120 degrees over 270, but the head sits
             // at its start, near (0.35, 0.24), and points up and to the right. The icon therefore
             // reads as a clockwise turn.
             p.drawArc(QRectF(0.2, 0.2, 0.6, 0.6), 120 * 16, 270 * 16);
             arrowHead(p, c, QPointF(0.36, 0.22), -0.6, 0.15);
         }},
        {"layers",
         [](QPainter& p, const QColor& c) {
             // Counts down so that the front sheet is painted last: y = 0.58 at alpha 135, then
             // 0.44 at 195, then 0.30 fully opaque.
             for (int i = 2; i >= 0; --i) {
                 QColor layer = c;
                 layer.setAlpha(255 - i * 60);
                 const double y = 0.3 + i * 0.14;
                 fillPath(p, layer, polygon({{0.5, y - 0.14}, {0.85, y}, {0.5, y + 0.14}, {0.15, y}}));
             }
         }},
        {"track",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(0.1, 0.38, 0.8, 0.24), 0.05, 0.05);
             p.setBrush(Accent);
             // The square block covers the rounded left corners of the bar beneath it.
             p.drawRect(QRectF(0.1, 0.38, 0.18, 0.24));
         }},
        {"repeat-track",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(0.1, 0.2, 0.8, 0.14));
             // Shifts the loop down to 0.45 to 0.85, clear of the bar that ends at 0.34. The save
             // and restore pair keeps the shift out of later drawing.
             p.save();
             p.translate(0, 0.15);
             loopArrows(p, c);
             p.restore();
         }},
        {"timeline-repeat",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.05));
             p.drawLine(QPointF(0.12, 0.2), QPointF(0.12, 0.8));
             p.drawLine(QPointF(0.88, 0.2), QPointF(0.88, 0.8));
             // Comes after the two end lines because it leaves the painter without a pen.
             loopArrows(p, c);
         }},
        {"repeat-all",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.drawLine(QPointF(0.2, 0.25), QPointF(0.2, 0.75));
             p.drawLine(QPointF(0.2, 0.5), QPointF(0.75, 0.5));
             arrowHead(p, c, QPointF(0.82, 0.5), 0.0);
         }},
        {"add-track",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(0.08, 0.4, 0.5, 0.2), 0.04, 0.04);
             p.setPen(stroke(c, 0.09));
             p.drawLine(QPointF(0.76, 0.32), QPointF(0.76, 0.68));
             p.drawLine(QPointF(0.58, 0.5), QPointF(0.94, 0.5));
         }},
        {"segment",
         [](QPainter& p, const QColor& c) {
             p.setPen(QPen(c, 0.05));
             // The fill is a see-through version of the outline colour, so one call draws both the
             // frame and a paler inside.
             QColor fill = c;
             fill.setAlpha(90);
             p.setBrush(fill);
             p.drawRoundedRect(QRectF(0.12, 0.3, 0.76, 0.4), 0.06, 0.06);
         }},
        {"clip",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.05));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.15, 0.25, 0.7, 0.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // Five holes per edge, 0.13 apart; the last spans 0.71 to 0.78 and stays inside the
             // frame that ends at 0.85.
             for (int i = 0; i < 5; ++i) {
                 p.drawRect(QRectF(0.19 + i * 0.13, 0.28, 0.07, 0.06));
                 p.drawRect(QRectF(0.19 + i * 0.13, 0.66, 0.07, 0.06));
             }
         }},
        {"record",
         [](QPainter& p, const QColor& c) {
             p.setPen(QPen(QColor(0, 0, 0, 160), 0.04));
             p.setBrush(c);
             p.drawEllipse(QPointF(0.5, 0.5), 0.3, 0.3);
         }},
        {"record-glow", [](QPainter& p, const QColor& c) { glowDisc(p, c, 0.5, 0.6); }},
        {"cancel",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.07));
             p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(0.5, 0.5), 0.32, 0.32);
             cross(p, c, 0.36, 0.08);
         }},
        {"windowed",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.18, 0.25, 0.64, 0.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRect(QRectF(0.18, 0.25, 0.64, 0.1));
         }},
        {"fullscreen",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.07));
             p.setBrush(Qt::NoBrush);
             // The low bit of i picks left or right and the high bit top or bottom, and the legs
             // point inwards. For i = 3 the corner is (0.82, 0.82), with legs to (0.62, 0.82) and
             // (0.82, 0.62).
             for (int i = 0; i < 4; ++i) {
                 const double x = (i % 2) ? 0.82 : 0.18;
                 const double y = (i / 2) ? 0.82 : 0.18;
                 const double sx = (i % 2) ? -0.2 : 0.2;
                 const double sy = (i / 2) ? -0.2 : 0.2;
                 p.drawLine(QPointF(x, y), QPointF(x + sx, y));
                 p.drawLine(QPointF(x, y), QPointF(x, y + sy));
             }
         }},
        {"mouse-info",
         [](QPainter& p, const QColor& c) {
             cursorWithBadge(p, c, Accent, QStringLiteral("i"), QRectF(0.62, 0.56, 0.2, 0.28));
         }},
        {"mouse-info-ex",
         [](QPainter& p, const QColor& c) {
             cursorWithBadge(p, c, Plum.lighter(200), QStringLiteral("+"), QRectF(0.6, 0.58, 0.24, 0.24));
         }},
        {"arrow-cursor", [](QPainter& p, const QColor& c) { cursorArrow(p, c, QPointF(0.28, 0.1), 0.85); }},
        {"hand-cursor",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // The first finger starts 0.12 lower than the other three. All four run into the
             // palm, which begins at 0.45; with an opaque colour the overlap does not show.
             for (int i = 0; i < 4; ++i)
                 p.drawRoundedRect(QRectF(0.28 + i * 0.12, 0.18 + (i == 0 ? 0.12 : 0.0), 0.1, 0.4), 0.05, 0.05);
             p.drawRoundedRect(QRectF(0.28, 0.45, 0.46, 0.38), 0.1, 0.1);
             p.drawRoundedRect(QRectF(0.14, 0.45, 0.2, 0.1), 0.05, 0.05);
         }},
        {"grid-resize",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.04));
             // Three lines each way enclose 2 x 2 cells in the upper left, and the arrow takes the
             // lower right.
             for (int i = 0; i < 3; ++i) {
                 p.drawLine(QPointF(0.15 + i * 0.15, 0.15), QPointF(0.15 + i * 0.15, 0.45));
                 p.drawLine(QPointF(0.15, 0.15 + i * 0.15), QPointF(0.45, 0.15 + i * 0.15));
             }
             doubleArrow(p, c, QPointF(0.5, 0.5), QPointF(0.85, 0.85));
         }},
        {"x", [](QPainter& p, const QColor& c) { cross(p, c, 0.25, 0.12); }},
        {"close",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(QColor(160, 40, 40));
             p.drawEllipse(QPointF(0.5, 0.5), 0.38, 0.38);
             // The disc has its own fixed red, so the colour from the manifest affects just the
             // cross.
             cross(p, c, 0.34, 0.09);
         }},
        {"priority",
         [](QPainter& p, const QColor& c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // Each bar is placed by its height so that all of them stand on y = 0.78; the last
             // one is 0.6 tall and starts at 0.18.
             for (int i = 0; i < 4; ++i)
                 p.drawRect(QRectF(0.16 + i * 0.18, 0.78 - (i + 1) * 0.15, 0.12, (i + 1) * 0.15));
         }},
        {"check", [](QPainter& p, const QColor& c) { check(p, c); }},
        {"question", [](QPainter& p, const QColor& c) { text(p, c, QStringLiteral("?"), QRectF(0.2, 0.12, 0.6, 0.76)); }},
        {"exit",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.06));
             p.setBrush(Qt::NoBrush);
             p.drawPath(polygon({{0.45, 0.18}, {0.18, 0.18}, {0.18, 0.82}, {0.45, 0.82}}));
             p.drawLine(QPointF(0.38, 0.5), QPointF(0.78, 0.5));
             arrowHead(p, c, QPointF(0.86, 0.5), 0.0, 0.16);
         }},
        {"page", [](QPainter& p, const QColor& c) { page(p, c); }},
        {"minimize",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.1));
             p.drawLine(QPointF(0.3, 0.68), QPointF(0.7, 0.68));
         }},
        {"maximize",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.08));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(0.3, 0.3, 0.4, 0.4));
         }},
        {"quit", [](QPainter& p, const QColor& c) { cross(p, c, 0.32, 0.09); }},
        {"lamp",
         [](QPainter& p, const QColor& c) {
             // The gradient's centre lies up and left of the disc's, which places the highlight
             // there and makes the lamp look round.
             QRadialGradient g(QPointF(0.45, 0.42), 0.4);
             g.setColorAt(0, c.lighter(160));
             g.setColorAt(1, c);
             p.setPen(QPen(QColor(0, 0, 0, 180), 0.05));
             p.setBrush(g);
             p.drawEllipse(QPointF(0.5, 0.5), 0.36, 0.36);
         }},
        {"resize-grip",
         [](QPainter& p, const QColor& c) {
             p.setPen(stroke(c, 0.08));
             // Each d gives a diagonal that cuts off the lower right corner, 0.3 running from
             // (0.9, 0.6) to (0.6, 0.9).
             for (double d : {0.3, 0.55, 0.8})
                 p.drawLine(QPointF(0.9, 0.9 - d), QPointF(0.9 - d, 0.9));
         }},
        {"scrub",
         [](QPainter& p, const QColor& c) {
             fillPath(p, c, polygon({{0.15, 0.05}, {0.85, 0.05}, {0.85, 0.3}, {0.5, 0.55}, {0.15, 0.3}}));
             p.setPen(stroke(c, 0.06));
             // Starts inside the head, whose point is at 0.55, so the two join, and runs on to the
             // bottom of the square.
             p.drawLine(QPointF(0.5, 0.5), QPointF(0.5, 1.0));
         }},
    };
    return table;
}

// Drawings made for one frame that is not square (separators, a grip, a
// switch, a word): painted in pixels across the whole image, where a glyph
// of the unit square would shrink to the middle of it.
using FrameGlyph = std::function<void(QPainter&, const QColor&, const QSizeF&)>;

// Kept like glyphs(), but the painter has no scaling here: coordinates and pen widths are pixels,
// and positions come from the size passed in. Minimum widths keep thin parts visible in small
// images. paintIcon asks this table first, so a name found in both would be drawn from here.
const QMap<QString, FrameGlyph>& frameGlyphs()
{
    static const QMap<QString, FrameGlyph> table = {
        {"divider",
         [](QPainter& p, const QColor& c, const QSizeF& size) {
             // A full-height line that fades out at both ends.
             const double line = std::max(2.0, size.width() * 0.3);
             QLinearGradient g(0, 0, 0, size.height());
             QColor clear = c;
             clear.setAlpha(0);
             g.setColorAt(0, clear);
             g.setColorAt(0.5, c);
             g.setColorAt(1, clear);
             p.setPen(Qt::NoPen);
             p.setBrush(g);
             // The bar is 30% of the width but at least 2 pixels, centred; the gradient runs over
             // the full height and is strongest halfway down.
             p.drawRect(QRectF((size.width() - line) / 2.0, 0, line, size.height()));
         }},
        {"grip",
         [](QPainter& p, const QColor& c, const QSizeF& size) {
             // A pill as tall as the row with three ridges across its middle.
             const QRectF pill(size.width() * 0.15, size.height() * 0.04, size.width() * 0.7, size.height() * 0.92);
             const double radius = pill.width() * 0.4;
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(pill, radius, radius);
             // The ridges are painted in the dark panel colour to look like grooves in the pill,
             // and are at least one pixel wide.
             p.setPen(QPen(PanelDark, std::max(1.0, size.width() * 0.1), Qt::SolidLine, Qt::RoundCap));
             const double ridge = pill.width() * 0.28;
             for (double y : {0.4, 0.5, 0.6})
                 p.drawLine(QPointF(pill.center().x() - ridge, size.height() * y),
                            QPointF(pill.center().x() + ridge, size.height() * y));
         }},
        {"switch-on",
         [](QPainter& p, const QColor& c, const QSizeF& size) {
             const QRectF track(size.width() * 0.03, size.height() * 0.1, size.width() * 0.94, size.height() * 0.8);
             const double radius = track.height() / 2.0;
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(track, radius, radius);
             p.setBrush(Qt::white);
             const double knob = radius * 0.78;
             // The knob's centre is one radius in from the end, so it shares the centre of the
             // rounded end. In a 60 x 30 image the track is 24 high and ends at 58.2, which puts a
             // knob of radius 9.36 at x = 46.2.
             p.drawEllipse(QPointF(track.right() - radius, track.center().y()), knob, knob);
         }},
        {"switch-off",
         [](QPainter& p, const QColor& c, const QSizeF& size) {
             // The same track and knob measures as "switch-on", to be changed together; otherwise
             // the switch would jump when the two images are exchanged.
             const QRectF track(size.width() * 0.03, size.height() * 0.1, size.width() * 0.94, size.height() * 0.8);
             const double radius = track.height() / 2.0;
             p.setPen(QPen(c, std::max(1.0, size.height() * 0.05)));
             p.setBrush(PanelDark);
             p.drawRoundedRect(track, radius, radius);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             const double knob = radius * 0.78;
             p.drawEllipse(QPointF(track.left() + radius, track.center().y()), knob, knob);
         }},
        {"wordmark",
         [](QPainter& p, const QColor& c, const QSizeF& size) {
             fillPath(p, c,
                      textPath(QStringLiteral("lumaTile"),
                               QRectF(size.width() * 0.04, size.height() * 0.15, size.width() * 0.92,
                                      size.height() * 0.7)));
         }},
    };
    return table;
}

// Plates behind a glyph: "none", "key" (a keypad key), "button" and
// "button-down" (raised and sunk push buttons), "window" and "window-hot"
// (window-bar buttons), "tile" (a dark rounded square).
bool paintPlate(QPainter& p, const QRectF& r, const QString& plate)
{
    if (plate == QLatin1String("none"))
        return true;
    // The caller's pen, brush and hints are restored on the way out, including on the path for an
    // unknown name, so each save has its restore.
    p.save();
    const double radius = std::min(r.width(), r.height()) * 0.18;
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    if (plate == QLatin1String("key") || plate == QLatin1String("button")) {
        g.setColorAt(0, QColor(84, 90, 96));
        g.setColorAt(1, QColor(40, 42, 45));
        p.setPen(QPen(QColor(0, 0, 0, 220), 1.0));
    } else if (plate == QLatin1String("button-down")) {
        g.setColorAt(0, QColor(30, 32, 34));
        g.setColorAt(1, QColor(60, 64, 68));
        p.setPen(QPen(QColor(0, 0, 0, 220), 1.0));
    } else if (plate == QLatin1String("window")) {
        // Two equal stops make a flat colour, which lets this style share the gradient brush set
        // below.
        g.setColorAt(0, Plum);
        g.setColorAt(1, Plum);
        p.setPen(Qt::NoPen);
    } else if (plate == QLatin1String("window-hot")) {
        g.setColorAt(0, Plum.lighter(190));
        g.setColorAt(1, Plum.lighter(140));
        p.setPen(Qt::NoPen);
    } else if (plate == QLatin1String("tile")) {
        g.setColorAt(0, PanelLight);
        g.setColorAt(1, PanelDark);
        p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
    } else {
        p.restore();
        return false;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(g);
    // Both window styles cover the rectangle to its edges with square corners, so neighbouring
    // buttons join without a gap. The others are rounded and inset by half a pixel for a sharp
    // one-pixel border.
    const bool window = plate.startsWith(QLatin1String("window"));
    if (window)
        p.drawRect(r);
    else
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p.restore();
    return true;
}

// Glyph coordinates run 0..1 across the largest square centred in the image.
void toCentredUnitSquare(QPainter& p, const QImage& image)
{
    // A 60 x 40 image has side 40, is shifted by (10, 0) and then scaled by 40, so (0.5, 0.5)
    // lands on (30, 20). The shift must come before the scale because it is given in pixels.
    const double side = std::min(image.width(), image.height());
    p.translate((image.width() - side) / 2.0, (image.height() - side) / 2.0);
    p.scale(side, side);
}

// icon <glyph> <colour> [<plate>]: the glyph in the colour, drawn in the
// largest centred square (or, for a drawing made for its frame, across the
// whole image), over an optional plate of the whole image.
bool paintIcon(QImage& image, const QStringList& args)
{
    QColor colour;
    // value(0) yields an empty string for an empty list, where args[0] would be out of range. The
    // number of arguments is not checked until the next statement.
    const bool framed = frameGlyphs().contains(args.value(0));
    if (args.size() < 2 || args.size() > 3 || !(framed || glyphs().contains(args[0])) ||
        !parseColour(args[1], colour))
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The plate is painted before the switch to the unit square since its rectangle is in image
    // pixels. An unknown plate name makes the whole line fail.
    if (!paintPlate(p, QRectF(image.rect()), args.size() == 3 ? args[2] : QStringLiteral("none")))
        return false;
    if (framed) {
        frameGlyphs()[args[0]](p, colour, QSizeF(image.size()));
        return true;
    }
    toCentredUnitSquare(p, image);
    glyphs()[args[0]](p, colour);
    return true;
}

// lamp-mode <mode>: the colour cells a fixture of that mode drives; "16"
// modes carry a second row (the fine bytes).
bool paintLampMode(QImage& image, const QStringList& args)
{
    static const QMap<QString, QVector<QColor>> modes = {
        {"dimmer", {QColor(230, 230, 230)}},
        {"rgb", {QColor(255, 40, 40), QColor(40, 220, 40), QColor(50, 90, 255)}},
        {"cmy", {QColor(0, 220, 230), QColor(230, 0, 200), QColor(250, 230, 0)}},
        {"cym", {QColor(0, 220, 230), QColor(250, 230, 0), QColor(230, 0, 200)}},
        {"7color",
         {QColor(255, 40, 40), QColor(255, 150, 0), QColor(250, 230, 0), QColor(40, 220, 40), QColor(0, 220, 230),
          QColor(50, 90, 255), QColor(200, 60, 255)}},
    };
    if (args.size() < 1 || args.size() > 2)
        return false;
    // A second argument is optional, but when present it must be "16".
    const bool fine = args.size() == 2;
    if (fine && args[1] != QLatin1String("16"))
        return false;
    const auto mode = modes.constFind(args[0]);
    if (mode == modes.constEnd())
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPlate(p, QRectF(image.rect()), QStringLiteral("tile"));
    const QVector<QColor>& cells = *mode;
    const double w = image.width();
    const double h = image.height();
    constexpr int PerRow = 4;
    const int n = cells.size();
    const int columns = std::min(n, PerRow);
    // Rounds up: seven colours with four to a row need (7 + 3) / 4 = 2 rows.
    const int rows = (n + PerRow - 1) / PerRow;
    // The tighter of the two directions sets the cell. In a 64 x 64 image, "rgb" gives 51.2 / 3 =
    // 17.1 against 44.8, so 17.1. "7color" with "16" gives 12.8 against 20.48 / 2, so 10.24.
    const double cell = std::min((w * 0.8) / columns, h * (fine ? 0.32 : 0.7) / rows);
    const double top = fine ? h * 0.16 : (h - cell * rows) / 2.0;
    for (int i = 0; i < n; ++i) {
        const int row = i / PerRow;
        // Number of discs in this row, used to centre a short one: the second row of seven holds 7
        // - 4 = 3.
        const int inRow = std::min(PerRow, n - row * PerRow);
        const double left = (w - cell * inRow) / 2.0;
        p.setPen(QPen(QColor(0, 0, 0, 200), 1.0));
        p.setBrush(cells[i]);
        p.drawEllipse(QRectF(left + (i % PerRow) * cell + 1, top + row * cell + 1, cell - 2, cell - 2));
    }
    if (fine) {
        // With the label, the discs start at 0.16 of the height and take at most 0.32, ending by
        // 0.48, so the text from 0.58 on stays clear of them.
        const QPainterPath label = textPath(QStringLiteral("16"), QRectF(w * 0.25, h * 0.58, w * 0.5, h * 0.28));
        fillPath(p, Ink, label);
    }
    return true;
}

// address-mode <TL|TR|BR|BL> <ZZ|SN> <H|V>: the order in which fixtures of a
// grid are numbered - starting corner, zigzag (every line the same way) or
// snake (every other line back), along rows or columns.
bool paintAddressMode(QImage& image, const QStringList& args)
{
    static const QStringList corners = {"TL", "TR", "BR", "BL"};
    // The length is tested first because the other conditions index into the list.
    if (args.size() != 3 || !corners.contains(args[0]) ||
        (args[1] != QLatin1String("ZZ") && args[1] != QLatin1String("SN")) ||
        (args[2] != QLatin1String("H") && args[2] != QLatin1String("V")))
        return false;
    const bool right = args[0] == QLatin1String("TR") || args[0] == QLatin1String("BR");
    const bool bottom = args[0] == QLatin1String("BR") || args[0] == QLatin1String("BL");
    const bool snake = args[1] == QLatin1String("SN");
    const bool vertical = args[2] == QLatin1String("V");
    constexpr int N = 3;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPlate(p, QRectF(image.rect()), QStringLiteral("tile"));
    toCentredUnitSquare(p, image);
    auto at = [&](int line, int step) {
        int col = vertical ? line : step;
        int row = vertical ? step : line;
        if (right)
            col = N - 1 - col;
        if (bottom)
            row = N - 1 - row;
        return QPointF(0.2 + 0.3 * col, 0.2 + 0.3 * row);
    };
    QPainterPath route;
    for (int line = 0; line < N; ++line) {
        for (int i = 0; i < N; ++i) {
            const int step = (snake && line % 2) ? N - 1 - i : i;
            const QPointF pt = at(line, step);
            if (line == 0 && i == 0)
                route.moveTo(pt);
            else
                route.lineTo(pt);
        }
    }
    p.setPen(stroke(Accent.lighter(150), 0.05));
    p.setBrush(Qt::NoBrush);
    // Drawn before the dots so that they cover the line where it passes through them.
    p.drawPath(route);
    p.setPen(Qt::NoPen);
    for (int line = 0; line < N; ++line)
        for (int step = 0; step < N; ++step) {
            p.setBrush(line == 0 && step == 0 ? QColor(90, 230, 90) : Ink);
            p.drawEllipse(at(line, step), 0.07, 0.07);
        }
    const QPointF end = route.currentPosition();
    // The route has nine points, so there is always one before the last. Its direction turns the
    // head the right way: "TL SN H" ends going from (0.5, 0.8) to (0.8, 0.8), an angle of 0.
    const QPointF before = route.elementAt(route.elementCount() - 2);
    arrowHead(p, Accent.lighter(150), end, std::atan2(end.y() - before.y(), end.x() - before.x()), 0.12);
    return true;
}

// A bin body and its lid: the lid's bottom-left corner sits on the body's
// top-left corner, so both share the width.
bool paintTrash(QImage& image, const QStringList& args)
{
    if (args.size() != 1)
        return false;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    // Shaded across the width, light in the middle, so the flat shapes look like a round metal
    // can. Bin and lid use the same stops and match when their images have the same width.
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(110, 116, 122));
    g.setColorAt(0.5, QColor(170, 176, 182));
    g.setColorAt(1, QColor(90, 95, 100));
    p.setPen(QPen(QColor(20, 20, 22), 1.2));
    p.setBrush(g);
    if (args[0] == QLatin1String("bin")) {
        // Each side leans in by 8% of the width towards the bottom.
        const double inset = r.width() * 0.08;
        p.drawPath(polygon({r.topLeft(), r.topRight(), {r.right() - inset, r.bottom()},
                            {r.left() + inset, r.bottom()}}));
        p.setPen(QPen(QColor(60, 64, 68), 2.0, Qt::SolidLine, Qt::RoundCap));
        for (int i = 1; i <= 3; ++i) {
            const double x = r.left() + r.width() * i / 4.0;
            p.drawLine(QPointF(x, r.top() + 5), QPointF(x, r.bottom() - 5));
        }
    } else if (args[0] == QLatin1String("lid")) {
        const double knob = r.width() * 0.25;
        p.drawRoundedRect(QRectF(r.left(), r.top() + r.height() * 0.4, r.width(), r.height() * 0.6), 2, 2);
        // Drawn after the plate and reaching down to half the height, so the knob overlaps the
        // plate that begins at 0.4 and no gap shows between them.
        p.drawRoundedRect(QRectF(r.center().x() - knob / 2, r.top(), knob, r.height() * 0.5), 2, 2);
    } else {
        return false;
    }
    return true;
}

// A grimy texture for the intro: speckles and smears of grey on
// transparency, from a fixed seed so every build paints the same.
bool paintDirt(QImage& image, const QStringList& args)
{
    if (!args.isEmpty())
        return false;
    std::uint32_t seed = 12345u;
    // A linear congruential generator. Unsigned arithmetic wraps at 32 bits by definition, so the
    // sequence is the same everywhere. The result is taken from bits 16 to 30, 0 to 32767, because
    // the low bits of such a generator repeat after short cycles.
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 900; ++i) {
        // Every speckle uses five numbers in a fixed order: x, y, radius, alpha and flattening.
        // Adding, dropping or reordering a call changes all that follows. The modulo needs a size
        // of at least 1, which generateLine checks before painting.
        const double x = next() % image.width();
        const double y = next() % image.height();
        const double r = 0.5 + (next() % 30) / 10.0;
        // Alpha runs from 8 to 47, so single speckles are faint and darker smears come from
        // overlaps. The radius is 0.5 to 3.4 and the height 0.5 to 1.4 times that.
        p.setBrush(QColor(200, 200, 200, 8 + next() % 40));
        p.drawEllipse(QPointF(x, y), r, r * (0.5 + (next() % 10) / 10.0));
    }
    return true;
}

// logo <plain|glow>: the product's name; the glow is a soft halo of it.
bool paintLogo(QImage& image, const QStringList& args)
{
    if (args.size() != 1)
        return false;
    // Both variants are laid out from the same box, so images of equal size lie exactly on top of
    // each other.
    const QRectF box(image.width() * 0.06, image.height() * 0.28, image.width() * 0.88, image.height() * 0.44);
    const QPainterPath name = textPath(QStringLiteral("lumaTile"), box);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (args[0] == QLatin1String("plain")) {
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(190, 150, 230));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPath(name);
    } else if (args[0] == QLatin1String("glow")) {
        // Five strokes of width 14, 11, 8, 5 and 2 follow the outline at alpha 28. Near the
        // outline all five add up to about 44% opacity, while 6 or 7 pixels away just the widest
        // remains, at 11%, which gives a soft fall-off without a blur.
        for (int w = 14; w >= 2; w -= 3) {
            p.setPen(QPen(QColor(200, 120, 255, 28), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPath(name);
        }
    } else {
        return false;
    }
    return true;
}

} // namespace

// The strings are the kind names a manifest line uses in its second field, so renaming one breaks
// the lines that mention it. Called from the ImageGenerator constructor after that has added its
// own kinds. The painters are plain functions without state, so nothing has to outlive the call.
void WidgetImagePainters::install(ImageGenerator& generator)
{
    generator.addPainter(QStringLiteral("digits-small"), paintDigitsSmall);
    generator.addPainter(QStringLiteral("digits-large"), paintDigitsLarge);
    generator.addPainter(QStringLiteral("color-wheel"), paintColourWheel);
    generator.addPainter(QStringLiteral("slider-bar"), paintSliderBar);
    generator.addPainter(QStringLiteral("slider-handle"), paintSliderHandle);
    generator.addPainter(QStringLiteral("bar"), paintBar);
    generator.addPainter(QStringLiteral("icon"), paintIcon);
    generator.addPainter(QStringLiteral("lamp-mode"), paintLampMode);
    generator.addPainter(QStringLiteral("address-mode"), paintAddressMode);
    generator.addPainter(QStringLiteral("trash"), paintTrash);
    generator.addPainter(QStringLiteral("dirt"), paintDirt);
    generator.addPainter(QStringLiteral("logo"), paintLogo);
}
