/*
 * Loads and saves a colour change as the base event's timestamp plus one base 16 "Color"
 * attribute, converted to and from the ARGB struct.
 */
#include "ClipColorEvent.h"

#include <QDomElement>

namespace {

const QLatin1String ColorAttribute("Color");
const int ColorBase = 16;

} // namespace

bool ClipColorEvent::load(ShowFile* file, const QDomElement& element)
{
    bool result = ClipEvent::load(file, element);
    uint32_t value = 0;
    // A missing or unreadable colour fails the load but leaves m_color as it was.
    if (GlimUtils::readUIntAttribute(element, ColorAttribute, value, ColorBase))
        GlimUtils::uintToARGB(value, m_color);
    else
        result = false;
    return result;
}

bool ClipColorEvent::save(ShowFile* file, QDomElement& element)
{
    const bool result = ClipEvent::save(file, element);
    uint32_t value = 0;
    GlimUtils::argbToUInt(m_color, value);
    element.setAttribute(ColorAttribute, QString::number(value, ColorBase));
    return result;
}
