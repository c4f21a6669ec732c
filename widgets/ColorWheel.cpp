/*
 * Shows a hue and saturation disc and turns positions on it into colours and back. m_hueColor
 * carries hue and saturation, m_brightness scales it, and m_color is the result with alpha, the
 * one reported. Picking and setBrightness derive m_color from the other two, while setColor works
 * backwards from a full colour and emits nothing. paintEvent shows alpha and brightness by
 * stacking layers cut to the disc's outline, so the wheel image itself is not recomputed.
 */
#include "ColorWheel.h"

#include "PaintedPixmaps.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <functional>

namespace {
const QColor CrossHairColour(64, 93, 122, 128);
constexpr int CrossHairWidth = 3;
constexpr float TwoPi = 6.28318530718f;
constexpr float ByteMax = 255.0f;

// The wheel's silhouette filled by `fill`.
QPixmap* cutToWheel(const QPixmap& wheel, const std::function<void(QPainter&)>& fill)
{
    QImage image(wheel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, wheel);
    // SourceIn keeps new pixels only where the wheel already has alpha, so the wheel has to be
    // drawn first.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    fill(painter);
    painter.end();
    return new QPixmap(QPixmap::fromImage(image));
}

void registerColorTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<GlimUtils::sARGB>("GlimUtils::sARGB");
        return true;
    }();
    (void)registered;
}
}

ColorWheel::ColorWheel(const QString& wheelImage, QWidget* parent) : GlimWidget(parent)
{
    registerColorTypes();
    m_wheelImage = QPixmap(wheelImage);
    setAttribute(Qt::WA_AcceptTouchEvents);
    // Without an image both layers stay null, which paintEvent checks for.
    if (m_wheelImage.isNull())
        return;
    m_backdrop = cutToWheel(m_wheelImage, [this](QPainter& p) {
        QPixmap* grey = createGreyFramePixmap(m_wheelImage.size());
        if (grey)
            p.drawPixmap(0, 0, *grey);
        delete grey;
    });
    m_shade = cutToWheel(m_wheelImage, [this](QPainter& p) {
        p.fillRect(QRect(QPoint(0, 0), m_wheelImage.size()), QColor(0, 0, 0, 255));
    });
}

ColorWheel::~ColorWheel()
{
    // Pixmaps are not QObjects and have no parent to delete them; deleting null is harmless when
    // the image did not load.
    delete m_backdrop;
    delete m_shade;
}

void ColorWheel::setColor(const GlimUtils::sARGB& color)
{
    if (color == m_color)
        return;
    m_color = color;
    const GlimUtils::sRGB rgb(color.red, color.green, color.blue);
    GlimUtils::rgbToValue(rgb, m_brightness);
    // Black has no hue: keep the one under the marker (or white) so that
    // raising the brightness afterwards shows a colour again.
    if (rgb != GlimUtils::sRGB())
        m_hueColor = rgb;
    else if (m_hueColor == GlimUtils::sRGB())
        m_hueColor = GlimUtils::sRGB(255, 255, 255);
    updateMarker();
}

void ColorWheel::setAlpha(std::uint8_t alpha)
{
    if (alpha == m_color.alpha)
        return;
    m_color.alpha = alpha;
    emit colorChanged(m_color);
    update();
}

void ColorWheel::setBrightness(std::uint8_t brightness)
{
    if (brightness == m_brightness)
        return;
    m_brightness = brightness;
    // Starts from the kept hue colour and not from m_color, which loses its hue as it darkens, so
    // dimming to 0 and back brings the colour back.
    GlimUtils::sRGB rgb = m_hueColor;
    GlimUtils::scaleToValue(brightness, rgb);
    m_color.red = rgb.red;
    m_color.green = rgb.green;
    m_color.blue = rgb.blue;
    emit colorChanged(m_color);
    update();
}

std::uint8_t ColorWheel::brightness() const
{
    return m_brightness;
}

void ColorWheel::updateMarker()
{
    markerPos(m_hueColor, m_marker);
    update();
}

void ColorWheel::colorAt(const QPoint& point, GlimUtils::sRGB& out) const
{
    const int dx = point.x() - width() / 2;
    const int dy = point.y() - height() / 2;
    const float a = std::atan2(float(dy), float(dx));
    const int radius = m_wheelImage.width() / 2;
    const float distance = std::sqrt(float(dx * dx + dy * dy));
    // A point beyond the rim counts as full saturation, so a drag may leave the disc. A radius of
    // 0 also gives 1 instead of a division by zero.
    const float d = radius > 0 ? GlimUtils::clamp(0.0f, 1.0f, distance / float(radius)) : 1.0f;
    // Screen y grows downwards, so atan2 counts clockwise and the sign is turned. Straight above
    // the centre a is -pi / 2, a hue of about 90; straight below it is pi / 2, about 270.
    const int hue = int(GlimUtils::toDegrees(a < 0.0f ? -a : TwoPi - a));
    const auto saturation = static_cast<std::uint8_t>(int(d * ByteMax + 0.5f));
    GlimUtils::hueSaturationToRgb(hue, saturation, out);
}

void ColorWheel::markerPos(const GlimUtils::sRGB& color, QPoint& out) const
{
    int hue = 0;
    std::uint8_t saturation = 0;
    GlimUtils::rgbToHueSaturation(color, hue, saturation);
    const float a = GlimUtils::toRadians(float(hue));
    // The inverse of colorAt: with a wheel 200 pixels wide, saturation 51 lies 100 * 51 / 255 = 20
    // pixels from the centre.
    const float r = float(m_wheelImage.width() / 2) * float(saturation) / ByteMax;
    out = QPoint(int(std::cos(a) * r + float(width() / 2)), int(float(height() / 2) - r * std::sin(a)));
}

void ColorWheel::pickAt(const QPoint& point)
{
    GlimUtils::sRGB c;
    colorAt(point, c);
    if (c == m_hueColor)
        return;
    // Saved before the scaling, which overwrites c; the hue colour must stay free of the
    // brightness.
    m_hueColor = c;
    GlimUtils::scaleToValue(m_brightness, c);
    m_color.red = c.red;
    m_color.green = c.green;
    m_color.blue = c.blue;
    emit colorChanged(m_color);
    updateMarker();
}

QSize ColorWheel::sizeHint() const
{
    return m_wheelImage.size() + QSize(Margin, Margin);
}

QRect ColorWheel::imageRect() const
{
    return QRect((width() - m_wheelImage.width()) / 2, (height() - m_wheelImage.height()) / 2,
                 m_wheelImage.width(), m_wheelImage.height());
}

void ColorWheel::mousePressEvent(QMouseEvent* event)
{
    pickAt(event->pos());
    event->accept();
}

void ColorWheel::mouseMoveEvent(QMouseEvent* event)
{
    pickAt(event->pos());
    event->accept();
}

void ColorWheel::resizeEvent(QResizeEvent* event)
{
    // The marker is measured from the widget's centre, so it has to be worked out again for the
    // new size.
    updateMarker();
    GlimWidget::resizeEvent(event);
}

void ColorWheel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = imageRect();
    if (m_backdrop)
        painter.drawPixmap(r.topLeft(), *m_backdrop);
    // A lower alpha lets more of the grey backdrop drawn beneath show through.
    painter.setOpacity(m_color.alpha / ByteMax);
    painter.drawPixmap(r.topLeft(), m_wheelImage);
    if (m_brightness != 255 && m_shade) {
        // The darker the colour, the stronger the black layer: brightness 51 gives an opacity of
        // 0.8.
        painter.setOpacity(1.0f - m_brightness / ByteMax);
        painter.drawPixmap(r.topLeft(), *m_shade);
    }
    painter.setOpacity(1.0);
    painter.setPen(QPen(CrossHairColour, CrossHairWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // The image is centred, so its top offset is also the room below it and the line ends at the
    // lower edge.
    painter.drawLine(m_marker.x(), r.top(), m_marker.x(), height() - r.top());
    painter.drawLine(r.left(), m_marker.y(), width() - r.left(), m_marker.y());
}
