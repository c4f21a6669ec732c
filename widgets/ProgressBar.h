#pragma once

#include "GlimWidget.h"

#include <QString>

class QImage;
class QPixmap;

// A horizontal bar painted from an image, shown up to a fraction of its
// width, optionally with a soft fading front edge. Enabled, it is a value bar:
// a press or drag sets the fraction from the pointer, optionally snapped to
// steps, and reports it with percentChanged().
class ProgressBar : public GlimWidget
{
    Q_OBJECT

public:
    static constexpr float DefaultFadeWidth = 0.025f;
    // A pointer this close to a step (in px) lands on it.
    static constexpr int SnapReach = 10;

    ProgressBar(const QString& barImage, bool gradient, QWidget* parent = nullptr);
    ProgressBar(const QString& barImage, const QString& backgroundImage, bool gradient,
                QWidget* parent = nullptr);
    ~ProgressBar() override;

    void setOpacity(float opacity) override;
    virtual void init(const QString& barImage, const QString* backgroundImage, bool gradient);
    virtual void setValueFromMouse(QMouseEvent* event);

    void setPercent(float percent);
    float percent() const;
    // The step is a fraction of the current width.
    void setSnapStep(float fraction);
    void setFadeWidth(float fadeWidth);

    int snapStep() const { return m_snapStep; }
    float fadeWidth() const { return m_fadeWidth; }
    float opacity() const { return m_opacity; }

signals:
    void percentChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QPixmap* m_barImage = nullptr;
    QPixmap* m_backgroundImage = nullptr;
    QImage* m_fadeBuffer = nullptr;
    float m_percent = 0.0f;
    float m_opacity = 1.0f;
    int m_snapStep = 0;
    float m_fadeWidth = DefaultFadeWidth;
};
