/*
 * Stores one slider's number and value as the attributes of an XML element, with the slider
 * written by name.
 */
#include "ClipSliderEvent.h"

#include <QDomElement>

namespace {

const QLatin1String ModeAttribute("Mode");
const QLatin1String PercentAttribute("Percent");
const int FractionDigits = 4;

} // namespace

bool ClipSliderEvent::load(ShowFile* file, const QDomElement& element)
{
    bool result = ClipEvent::load(file, element);
    const EnumSliders slider = GlimUtils::sliderFromName(element.attribute(ModeAttribute));
    if (slider == SliderNone)
        result = false;
    else
        m_slider = slider;
    // Starts from the present value, and m_value changes only when the attribute could be read.
    float value = m_value;
    if (GlimUtils::readFloatAttribute(element, PercentAttribute, value))
        // Effects take slider values as fractions; a file cannot push them
        // past the ends a slider can reach.
        m_value = GlimUtils::clamp(0.0f, 1.0f, value);
    else
        result = false;
    return result;
}

bool ClipSliderEvent::save(ShowFile* file, QDomElement& element)
{
    bool result = ClipEvent::save(file, element);
    const char* name = GlimUtils::sliderName(static_cast<EnumSliders>(m_slider));
    if (name)
        element.setAttribute(ModeAttribute, QString::fromLatin1(name));
    else
        result = false;
    // Fixed notation with four decimals: 0.33333 is written as 0.3333, so a saved value can come
    // back slightly rounded. It is written even when the slider has no name.
    element.setAttribute(PercentAttribute, QString::number(double(m_value), 'f', FractionDigits));
    return result;
}
