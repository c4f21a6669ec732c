/*
 * Converts a touch event to and from XML attributes: the touch id, its state as a word, and its
 * position. Both directions carry on after a bad field and report the failure at the end, so the
 * remaining fields are still handled.
 */
#include "ClipTouchEvent.h"

#include <QDomElement>

namespace {

const QLatin1String IdAttribute("Id");
const QLatin1String StateAttribute("State");
const QLatin1String XAttribute("X");
const QLatin1String YAttribute("Y");
// The position in this array is the state's number, so reordering the names would change the
// meaning of stored touches. StateCount must match its length.
const char* const StateNames[] = {"Pressed", "Moved", "Released"};
const uint8_t StateCount = 3;
const int DecimalBase = 10;
// Qt's default text of a single-precision float.
const int FloatDigits = 6;

} // namespace

QString ClipTouchEvent::stateName(uint8_t state)
{
    if (state >= StateCount)
        return QString();
    return QString::fromLatin1(StateNames[state]);
}

uint8_t ClipTouchEvent::stateFromName(const QString& name)
{
    if (name.isEmpty())
        return NoState;
    for (uint8_t state = 0; state < StateCount; ++state) {
        if (name.compare(QLatin1String(StateNames[state]), Qt::CaseInsensitive) == 0)
            return state;
    }
    return NoState;
}

bool ClipTouchEvent::load(ShowFile* file, const QDomElement& element)
{
    bool result = ClipEvent::load(file, element);
    // The read stands left of && so that it runs even when an earlier step failed.
    result = GlimUtils::readByteAttribute(element, IdAttribute, m_touch.id, DecimalBase) && result;
    const uint8_t state = stateFromName(element.attribute(StateAttribute));
    // An unknown state name leaves the old state in place; NoState itself is never stored here.
    if (state == NoState)
        result = false;
    else
        m_touch.state = state;
    result = GlimUtils::readFloatAttribute(element, XAttribute, m_touch.x) && result;
    result = GlimUtils::readFloatAttribute(element, YAttribute, m_touch.y) && result;
    return result;
}

bool ClipTouchEvent::save(ShowFile* file, QDomElement& element)
{
    bool result = ClipEvent::save(file, element);
    element.setAttribute(IdAttribute, QString::number(m_touch.id));
    const QString state = stateName(m_touch.state);
    // A state of 3 or more has no name, so the attribute is left out and the save reports failure.
    if (state.isEmpty())
        result = false;
    else
        element.setAttribute(StateAttribute, state);
    element.setAttribute(XAttribute, QString::number(double(m_touch.x), 'g', FloatDigits));
    element.setAttribute(YAttribute, QString::number(double(m_touch.y), 'g', FloatDigits));
    return result;
}
