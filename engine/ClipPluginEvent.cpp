/*
 * Reads and writes a plug-in event as an XML element with one child per slider and one per colour.
 * The children go through the slider and colour event classes, which are used here only as
 * temporary carriers of a value.
 */
#include "ClipPluginEvent.h"

#include <QDomDocument>
#include <QDomElement>

#include "ClipColorEvent.h"
#include "ClipSliderEvent.h"
#include "ShowFile.h"

namespace {

const QLatin1String PluginAttribute("Plugin");

// Appends `event` as a child named after its kind and lets it write itself.
bool saveChild(ShowFile* file, QDomElement& parent, ClipEvent& event)
{
    // A QDomDocument is a handle to shared data, so this copy still creates nodes in the parent's
    // own document.
    QDomDocument document = parent.ownerDocument();
    QDomElement child;
    if (!GlimUtils::appendChildElement(document, parent, ClipEvent::kindName(event.kind()), child))
        return false;
    return event.save(file, child);
}

} // namespace

bool ClipPluginEvent::load(ShowFile* file, const QDomElement& element)
{
    bool result = ClipEvent::load(file, element);
    int index = 0;
    // An unknown plug-in makes the load fail but keeps the old index, and the children below are
    // still read.
    if (file && file->pluginIndex(element.attribute(PluginAttribute), index))
        m_pluginIndex = index;
    else
        result = false;

    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        switch (ClipEvent::kindFromName(child.tagName())) {
        case Slider: {
            ClipSliderEvent slider;
            // A child that fails to load is skipped without changing the result, so its slider
            // keeps its present value. setSlider also drops an index outside the four.
            if (slider.load(file, child))
                setSlider(slider.slider(), slider.value());
            break;
        }
        case StartColor: {
            ClipColorEvent color(StartColor);
            if (color.load(file, child))
                m_startColor = color.color();
            break;
        }
        case EndColor: {
            ClipColorEvent color(EndColor);
            if (color.load(file, child))
                m_endColor = color.color();
            break;
        }
        default:
            break;
        }
    }
    return result;
}

bool ClipPluginEvent::save(ShowFile* file, QDomElement& element)
{
    bool result = ClipEvent::save(file, element);
    QString name;
    if (file && m_pluginIndex >= 0 && file->pluginName(m_pluginIndex, name))
        element.setAttribute(PluginAttribute, name);
    else
        result = false;

    // Children repeat this event's timestamp, though load ignores it. saveChild stands left of &&
    // so that every child is attempted even after an earlier failure.
    for (int i = 0; i < SliderCount; ++i) {
        ClipSliderEvent slider(timestamp(), i, m_sliders[i]);
        result = saveChild(file, element, slider) && result;
    }
    ClipColorEvent start(StartColor, timestamp(), m_startColor);
    result = saveChild(file, element, start) && result;
    ClipColorEvent end(EndColor, timestamp(), m_endColor);
    result = saveChild(file, element, end) && result;
    return result;
}
