/*
 * Ties a colour wheel to two sliders and keeps the last known colour. A moved slider is turned
 * into a byte and given to the wheel, the wheel updates its colour and emits it, and
 * onColorChanged stores and re-emits that. setColor goes the other way and fills the wheel and the
 * sliders from a given colour.
 */
#include "ColorPopupContent.h"

#include "ColorWheel.h"
#include "Slider.h"

namespace {
const QColor DigitColour(64, 106, 146, 255);
// Height of the sliders when there is no wheel to match.
constexpr int SliderHeightWithoutWheel = 40;

std::uint8_t toByte(float v)
{
    // Adding 0.5 before the cut rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. The value
    // must lie in 0 to 1, as nothing is clamped here.
    return static_cast<std::uint8_t>(int(v * 255.0f + 0.5f));
}
}

ColorPopupContent::ColorPopupContent(const sImagePathSix& images, QWidget* parent) : GlimWidget(parent)
{
    m_wheel = new ColorWheel(images.path1, this);
    connect(m_wheel, &ColorWheel::colorChanged, this, &ColorPopupContent::onColorChanged);
    m_brightnessSlider = new Slider(static_cast<EnumSliders>(BrightnessSliderId), 1.0f, images.path2,
                                    images.path3, images.path6, DigitColour, this);
    m_brightnessSlider->setToolTip(tr("Brightness"));
    m_opacitySlider = new Slider(static_cast<EnumSliders>(OpacitySliderId), 1.0f, images.path4, images.path5,
                                 images.path6, DigitColour, this);
    m_opacitySlider->setToolTip(tr("Opacity"));
    connect(m_brightnessSlider, &Slider::ValueChanged, this, &ColorPopupContent::onSliderChanged);
    connect(m_opacitySlider, &Slider::ValueChanged, this, &ColorPopupContent::onSliderChanged);
}

void ColorPopupContent::setColor(const GlimUtils::sARGB& color)
{
    // Stored before the children are touched, so a report of this same colour would be dropped by
    // onColorChanged.
    m_color = color;
    if (m_wheel) {
        m_wheel->setColor(color);
        // The wheel works out the brightness in its setColor, so it can be read only after that
        // call.
        if (m_brightnessSlider)
            m_brightnessSlider->setValueQuiet(m_wheel->brightness() / 255.0f);
    }
    if (m_opacitySlider)
        m_opacitySlider->setValueQuiet(color.alpha / 255.0f);
}

QSize ColorPopupContent::sizeHint() const
{
    return QSize(4, 4) + m_wheel->sizeHint() + QSize(m_brightnessSlider->width() + m_opacitySlider->width(), 0);
}

void ColorPopupContent::onColorChanged(const GlimUtils::sARGB& color)
{
    // The wheel reports each new hue picked, even if scaling by the brightness leaves the colour
    // as it was; such repeats end here.
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged(color);
}

void ColorPopupContent::onSliderChanged(EnumSliders id)
{
    if (int(id) == BrightnessSliderId)
        m_wheel->setBrightness(toByte(m_brightnessSlider->value()));
    else if (int(id) == OpacitySliderId)
        m_wheel->setAlpha(toByte(m_opacitySlider->value()));
}

void ColorPopupContent::resizeEvent(QResizeEvent* event)
{
    GlimWidget::resizeEvent(event);
    const int used = (m_wheel ? m_wheel->sizeHint().width() : 0) + m_brightnessSlider->width()
        + m_opacitySlider->width();
    const int gap = (width() - used) / 3;
    int x = gap;
    int sliderHeight = SliderHeightWithoutWheel;
    if (m_wheel) {
        m_wheel->resize(m_wheel->sizeHint());
        m_wheel->move(gap, (height() - m_wheel->height()) / 2);
        // QRect::right() is left + width - 1, so the next free column is one further.
        x = m_wheel->geometry().right() + 1;
        sliderHeight = m_wheel->height();
    }
    for (Slider* slider : {m_brightnessSlider, m_opacitySlider}) {
        slider->resize(slider->width(), sliderHeight);
        slider->move(x, (height() - sliderHeight) / 2);
        x = slider->geometry().right() + 1;
    }
}
