/*
 * Turns the lines of a text manifest into PNG files. Each line is split into a path, a kind, a
 * size and arguments; the kind selects a function from the painter table, which draws on a
 * transparent image of that size, and the result is saved under the output root. The constructor
 * fills the table with the painters defined here, then with the set from WidgetImagePainters. A
 * painter answers false for arguments it cannot use, and its image is then dropped. The first
 * failure ends the run, with the reason kept in m_error.
 */
#include "ImageGenerator.h"
#include "WidgetImagePainters.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextStream>

#include <cmath>

namespace {

// Limit for either side; a full 4096 x 4096 ARGB32 image already takes 64 MiB.
constexpr int MaxImageSide = 4096;
const double Pi = 3.14159265358979323846;

// Accepts just "#rrggbb". The length test is needed because QColor also reads other forms such as
// "#rgb" and "#aarrggbb". Seven characters with a bad digit, such as "#12345g", reach QColor and
// come out invalid, so out may be overwritten even when the answer is false.
bool parseColor(const QString& text, QColor& out)
{
    if (!text.startsWith(QLatin1Char('#')) || text.size() != 7)
        return false;
    out = QColor(text);
    return out.isValid();
}

// A white shape whose alpha runs along the radius: the stops are (fraction of
// the half-size, alpha 0..1).
void paintRadial(QImage& image, const QVector<QPair<double, double>>& stops)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(image.width() / 2.0, image.height() / 2.0);
    const double radius = image.width() / 2.0;
    QRadialGradient g(centre, radius);
    for (const auto& stop : stops)
        g.setColorAt(stop.first, QColor(255, 255, 255, qRound(stop.second * 255.0)));
    // The closing stop forces alpha 0 at the rim. The gradient pads outwards with that colour, so
    // the corners of a square image stay clear.
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(image.rect());
}

bool paintOrb(QImage& image, const QStringList& args)
{
    if (!args.isEmpty())
        return false;
    paintRadial(image, {{0.0, 1.0}, {0.25, 0.95}, {0.55, 0.55}, {0.85, 0.15}});
    return true;
}

bool paintGlow(QImage& image, const QStringList& args)
{
    if (!args.isEmpty())
        return false;
    // Roughly (1 - r)^2: a hot centre that leaves no visible edge when added up.
    QVector<QPair<double, double>> stops;
    // Ten stops from 0.0 to 0.9, r = 0.5 giving alpha 0.25; paintRadial supplies the last one at
    // 1.0.
    for (int i = 0; i < 10; ++i) {
        const double r = i / 10.0;
        stops.append({r, (1.0 - r) * (1.0 - r)});
    }
    paintRadial(image, stops);
    return true;
}

bool paintDisc(QImage& image, const QStringList& args)
{
    if (args.size() != 1)
        return false;
    bool ok = false;
    const double body = args[0].toDouble(&ok);
    if (!ok || body <= 0.0 || body >= 1.0)
        return false;
    // Solid to just inside the body's edge, a one-pixel-wide antialiased rim,
    // then a faint halo out to the quad's edge.
    const double edge = 1.5 / (image.width() / 2.0);
    // In an image 128 pixels wide, edge is 1.5 / 64 or about 0.023, so a body of 0.8 gets stops
    // near 0.777, 0.8 and 0.823.
    paintRadial(image, {{0.0, 1.0}, {body - edge, 1.0}, {body, 0.35}, {body + edge, 0.12}, {0.9, 0.02}});
    return true;
}

// The motif painters count on paintEffectIcon for the clip, the antialiasing and a painter without
// a pen. Here 33 points trace two full sine periods that swing 4% of the height around 0.62, and
// the outline is closed through the bottom corners to fill everything below it.
void paintWater(QPainter& p, const QRectF& r, const QColor& light)
{
    QPainterPath wave;
    wave.moveTo(r.left(), r.top() + r.height() * 0.62);
    for (int i = 0; i <= 32; ++i) {
        const double x = r.left() + r.width() * i / 32.0;
        const double y = r.top() + r.height() * (0.62 + 0.04 * std::sin(i / 32.0 * 4.0 * Pi));
        wave.lineTo(x, y);
    }
    wave.lineTo(r.bottomRight());
    wave.lineTo(r.bottomLeft());
    wave.closeSubpath();
    QColor water = light;
    water.setAlpha(170);
    p.setBrush(water);
    p.drawPath(wave);
    p.setBrush(light);
    const double d = r.width() * 0.09;
    p.drawEllipse(QPointF(r.center().x(), r.top() + r.height() * 0.22), d, d * 1.3);
    p.drawEllipse(QPointF(r.center().x() - r.width() * 0.04, r.top() + r.height() * 0.44), d * 0.8, d);
}

void paintSparks(QPainter& p, const QRectF& r, const QColor& light)
{
    const QPointF c = r.center();
    for (int i = 0; i < 12; ++i) {
        const double a = i * 2.0 * Pi / 12.0;
        const double inner = r.width() * 0.10;
        const double outer = r.width() * (i % 2 ? 0.30 : 0.40);
        QPen pen(light, r.width() * 0.035, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(c.x() + inner * std::cos(a), c.y() + inner * std::sin(a)),
                   QPointF(c.x() + outer * std::cos(a), c.y() + outer * std::sin(a)));
    }
    // Without this the centre dot would get an outline from the last ray's pen.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, r.width() * 0.08, r.width() * 0.08);
}

void paintGlitter(QPainter& p, const QRectF& r, const QColor& light)
{
    p.setBrush(light);
    for (int i = 0; i < 9; ++i) {
        // The stars follow a parabola, x growing with t and y with t squared, while their size
        // shrinks from 0.07 to 0.02 of the width.
        const double t = i / 8.0;
        const QPointF at(r.left() + r.width() * (0.2 + 0.6 * t), r.top() + r.height() * (0.2 + 0.6 * t * t));
        const double s = r.width() * (0.07 - 0.05 * t);
        QPainterPath star;
        for (int k = 0; k < 8; ++k) {
            const double a = k * Pi / 4.0;
            const double len = k % 2 ? s * 0.35 : s;
            const QPointF pt(at.x() + len * std::cos(a), at.y() + len * std::sin(a));
            if (k == 0)
                star.moveTo(pt);
            else
                star.lineTo(pt);
        }
        star.closeSubpath();
        p.drawPath(star);
    }
}

void paintMeter(QPainter& p, const QRectF& r, const QColor& light)
{
    QColor floor = light;
    floor.setAlpha(200);
    p.setBrush(floor);
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.58, r.width(), r.height() * 0.42));
    p.setBrush(light);
    for (int i = 0; i < 5; ++i) {
        const double x = r.left() + r.width() * (0.18 + 0.16 * i);
        // (i * 3) % 4 yields 0, 3, 2, 1, 0, so the dots sit at 0.48, 0.24, 0.32, 0.40 and 0.48 of
        // the height, above the floor that starts at 0.58.
        const double y = r.top() + r.height() * (0.48 - 0.08 * ((i * 3) % 4));
        p.drawEllipse(QPointF(x, y), r.width() * 0.05, r.width() * 0.05);
    }
}

void paintBalls(QPainter& p, const QRectF& r, const QColor& light)
{
    QPen arc(QColor(255, 255, 255, 90), r.width() * 0.025, Qt::DashLine, Qt::RoundCap);
    p.setPen(arc);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.left() + r.width() * 0.12, r.top() + r.height() * 0.2, r.width() * 0.6, r.height() * 1.1),
              30 * 16, 120 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.72, r.top() + r.height() * 0.72), r.width() * 0.14,
                  r.width() * 0.14);
    p.drawEllipse(QPointF(r.left() + r.width() * 0.3, r.top() + r.height() * 0.3), r.width() * 0.09,
                  r.width() * 0.09);
}

void paintDust(QPainter& p, const QRectF& r, const QColor& light)
{
    p.setBrush(light);
    for (int i = 0; i < 11; ++i) {
        const double x = r.left() + r.width() * (0.12 + 0.076 * i);
        // 7 and 11 share no factor, so (i * 7) % 11 takes each value from 0 to 10 once and no two
        // dots share a height.
        const double y = r.top() + r.height() * (0.85 - 0.065 * ((i * 7) % 11));
        const double s = r.width() * (0.02 + 0.008 * (i % 4));
        p.drawEllipse(QPointF(x, y), s, s);
    }
    QPen wind(QColor(255, 255, 0, 200), r.width() * 0.03, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wind);
    p.drawLine(r.center(), QPointF(r.left() + r.width() * 0.8, r.top() + r.height() * 0.2));
}

// A rounded tile in the effect's dark colour with a motif in its light colour.
bool paintEffectIcon(QImage& image, const QStringList& args)
{
    using Motif = void (*)(QPainter&, const QRectF&, const QColor&);
    static const QMap<QString, Motif> motifs = {
        {QStringLiteral("water"), paintWater},   {QStringLiteral("sparks"), paintSparks},
        {QStringLiteral("glitter"), paintGlitter}, {QStringLiteral("meter"), paintMeter},
        {QStringLiteral("balls"), paintBalls},   {QStringLiteral("dust"), paintDust},
    };
    QColor dark;
    QColor light;
    if (args.size() != 3 || !motifs.contains(args[0]) || !parseColor(args[1], dark) || !parseColor(args[2], light))
        return false;

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(image.rect()).adjusted(1, 1, -1, -1);
    const double corner = tile.width() * 0.18;
    QLinearGradient g(tile.topLeft(), tile.bottomLeft());
    g.setColorAt(0.0, dark.lighter(150));
    g.setColorAt(1.0, dark);
    QPainterPath clip;
    clip.addRoundedRect(tile, corner, corner);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(clip);
    // The motif is clipped to the rounded tile because shapes such as the water reach into the
    // corners. Clipping ends before the outline is drawn, since half of that line's width lies
    // outside the path.
    p.setClipPath(clip);
    motifs[args[0]](p, tile, light);
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(tile, corner, corner);
    return true;
}

} // namespace

// The names are what a manifest line gives as its second field. install() goes through addPainter,
// which replaces an existing entry, so a kind registered there under one of these four names would
// take its place.
ImageGenerator::ImageGenerator()
{
    m_painters.insert(QStringLiteral("orb"), paintOrb);
    m_painters.insert(QStringLiteral("glow"), paintGlow);
    m_painters.insert(QStringLiteral("disc"), paintDisc);
    m_painters.insert(QStringLiteral("effect-icon"), paintEffectIcon);
    WidgetImagePainters::install(*this);
}

bool ImageGenerator::generate(const QString& manifestPath, const QString& outputRoot)
{
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_error = QStringLiteral("cannot read %1").arg(manifestPath);
        return false;
    }
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Counted before the skip, so blank and comment lines are included and the number matches
        // the manifest's real line.
        ++lineNumber;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (!generateLine(line, outputRoot)) {
            // generateLine sets m_error on each of its failing paths, and here the position is put
            // in front of it, as in "manifest:12: unknown kind foo". Images from earlier lines
            // stay on disk.
            m_error = QStringLiteral("%1:%2: %3").arg(manifestPath).arg(lineNumber).arg(m_error);
            return false;
        }
    }
    return true;
}

bool ImageGenerator::generateLine(const QString& line, const QString& outputRoot)
{
    const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (fields.size() < 4) {
        m_error = QStringLiteral("expected <path> <kind> <width> <height> [<argument>...]");
        return false;
    }
    // cleanPath folds inner ".." parts first, so "icons/../../x.png" becomes "../x.png" and meets
    // the prefix test. Absolute paths are refused too, because QDir::filePath below would return
    // them unchanged and ignore outputRoot.
    const QString relative = QDir::cleanPath(fields[0]);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..") ||
        relative.startsWith(QLatin1String("../"))) {
        m_error = QStringLiteral("%1 lies outside the assets folder").arg(fields[0]);
        return false;
    }
    const auto painter = m_painters.constFind(fields[1]);
    if (painter == m_painters.constEnd()) {
        m_error = QStringLiteral("unknown kind %1").arg(fields[1]);
        return false;
    }
    bool widthOk = false;
    bool heightOk = false;
    const int width = fields[2].toInt(&widthOk);
    const int height = fields[3].toInt(&heightOk);
    if (!widthOk || !heightOk || width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide) {
        m_error = QStringLiteral("bad size %1 x %2").arg(fields[2], fields[3]);
        return false;
    }

    QImage image(width, height, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, and the painters leave parts of it untouched.
    image.fill(Qt::transparent);
    // mid(4) is an empty list for a line of exactly four fields, which is what kinds without
    // arguments require.
    if (!(*painter)(image, fields.mid(4))) {
        m_error = QStringLiteral("bad arguments for %1").arg(fields[1]);
        return false;
    }

    const QString path = QDir(outputRoot).filePath(relative);
    // The format is PNG whatever extension the path has. mkpath also succeeds when the folder
    // already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !image.save(path, "PNG")) {
        m_error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    ++m_written;
    return true;
}
