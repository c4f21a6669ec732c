#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"

#include <QPixmap>
#include <QPoint>

// A colour disc: hue by the angle (red at the right, counter-clockwise),
// saturation by the distance from the centre. A press or drag picks the
// colour under the pointer; a brightness and an alpha scale it.
class ColorWheel : public GlimWidget
{
    Q_OBJECT

public:
    // Room around the image for the cross-hair's ends.
    static constexpr int Margin = 40;

    ColorWheel(const QString& wheelImage, QWidget* parent = nullptr);
    ~ColorWheel() override;

    virtual void setColor(const GlimUtils::sARGB& color);
    virtual void setAlpha(std::uint8_t alpha);
    virtual void setBrightness(std::uint8_t brightness);
    virtual std::uint8_t brightness() const;
    virtual void updateMarker();
    virtual void colorAt(const QPoint& point, GlimUtils::sRGB& out) const;
    virtual void markerPos(const GlimUtils::sRGB& color, QPoint& out) const;
    virtual void pickAt(const QPoint& point);

    QSize sizeHint() const override;

    GlimUtils::sARGB color() const { return m_color; }
    GlimUtils::sRGB hueColor() const { return m_hueColor; }
    QPoint marker() const { return m_marker; }
    // Where the wheel image is drawn.
    QRect imageRect() const;

signals:
    void colorChanged(const GlimUtils::sARGB& color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QPixmap m_wheelImage;
    QPixmap* m_backdrop = nullptr;
    QPixmap* m_shade = nullptr;
    GlimUtils::sARGB m_color;
    GlimUtils::sRGB m_hueColor;
    std::uint8_t m_brightness = 0;
    QPoint m_marker;
};
