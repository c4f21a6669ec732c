#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"
#include "ImagePaths.h"

class ColorWheel;
class Slider;

// A colour wheel with a brightness and an opacity slider beside it. Every
// change is reported at once as a colour.
class ColorPopupContent : public GlimWidget
{
    Q_OBJECT

public:
    // Slider ids inside the popup.
    static constexpr int BrightnessSliderId = 0;
    static constexpr int OpacitySliderId = 1;

    // images: wheel; brightness bar; brightness base; opacity bar; opacity base; digits.
    ColorPopupContent(const sImagePathSix& images, QWidget* parent = nullptr);

    virtual void setColor(const GlimUtils::sARGB& color);

    QSize sizeHint() const override;

    ColorWheel* wheel() const { return m_wheel; }
    Slider* brightnessSlider() const { return m_brightnessSlider; }
    Slider* opacitySlider() const { return m_opacitySlider; }
    GlimUtils::sARGB color() const { return m_color; }

signals:
    void colorChanged(const GlimUtils::sARGB& color);

public slots:
    void onColorChanged(const GlimUtils::sARGB& color);
    void onSliderChanged(EnumSliders id);

protected:
    void resizeEvent(QResizeEvent* event) override;

    GlimUtils::sARGB m_color;
    ColorWheel* m_wheel = nullptr;
    Slider* m_brightnessSlider = nullptr;
    Slider* m_opacitySlider = nullptr;
};
