#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"

#include <QColor>
#include <QString>

class DigitsQT;
class QPixmap;

// The vertical level control: a fixed-width column in which a framed bar
// grows from the bottom to the value (0..1), with the value as a percentage in
// tinted digits just above the bar. A drag changes the value relative to where
// the press began; a tap without movement resets it to its default.
class Slider : public GlimWidget
{
    Q_OBJECT

public:
    // Space kept above the bar for the read-out, at least.
    static constexpr int MinimumTopMargin = 19;
    // Height below the bar that the travel leaves out (base and frame).
    static constexpr int TravelReserve = 42;
    // Height of the base under the bar.
    static constexpr int BaseHeight = 40;
    // Width of the bar image's side columns and the caps of its nine parts.
    static constexpr int FrameSide = 19;

    Slider(EnumSliders id, float initialValue, const QString& barImagePath, const QString& baseImagePath,
           const QString& digitsImagePath, const QColor& digitColor, QWidget* parent = nullptr);
    ~Slider() override;

    void setOpacity(float opacity) override;
    virtual EnumSliders sliderId() const;
    virtual void setValue(float value, bool emitChange);
    virtual void setValueQuiet(float value);
    virtual float value() const;
    virtual void tilePixmap(QPainter* painter, const QPixmap* pixmap, const QRect& target, int sourceX,
                            int sourceY, int sourceWidth, int sourceHeight);

    float defaultValue() const { return m_defaultValue; }
    float opacity() const { return m_opacity; }
    int topMargin() const { return m_topMargin; }
    // The pixel distance of a full sweep from 0 to 1.
    int travel() const { return height() - m_topMargin - TravelReserve; }

signals:
    void ValueChanged(EnumSliders id);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    EnumSliders m_id;
    QPixmap* m_barImage = nullptr;
    QPixmap* m_baseImage = nullptr;
    DigitsQT* m_digits = nullptr;
    float m_defaultValue = 0.0f;
    float m_value = 0.0f;
    float m_opacity = 1.0f;
    bool m_dragging = false;
    bool m_moved = false;
    float m_pressValue = 0.0f;
    int m_pressY = 0;
    int m_topMargin = MinimumTopMargin;
};
