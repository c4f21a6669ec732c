#pragma once

#include "GlimWidget.h"

#include <QBrush>
#include <QPen>

// A small round indicator that fills clockwise from 12 o'clock as its value
// goes from 0 to 1.
class PieProgressBar : public GlimWidget
{
    Q_OBJECT

public:
    explicit PieProgressBar(QWidget* parent = nullptr);

    // Stored only: the pie is always painted fully opaque.
    void setOpacity(float opacity) override;

    void setBrush(const QBrush& brush);
    void setPen(const QPen& pen);
    void setValue(float value);
    float value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

    float m_value = 0.0f;
    float m_opacity = 1.0f;
    QPen m_pen;
    QBrush m_brush;
};
