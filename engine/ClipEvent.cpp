/*
 * Maps event kinds to concrete classes and to show-file element names, and stores the timestamp
 * that the kinds share. When loading, a tag goes through kindFromName() to create(), and the new
 * object then reads its own attributes; saving takes the name from kindName(). A new kind has to
 * be added to create(), clone() and the name table alike.
 */
#include "ClipEvent.h"

#include <QDomElement>

#include "ClipColorEvent.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "GlimUtils.h"

namespace {

const QLatin1String TimestampAttribute("Timestamp");
// Indexed by kind, so the order must follow the enum values 0 to 4, and KindCount must match the
// length.
const char* const KindNames[] = {"TouchEvent", "SliderEvent", "StartColorEvent", "EndColorEvent", "PluginEvent"};
const int32_t KindCount = 5;

} // namespace

bool ClipEvent::load(ShowFile*, const QDomElement& element)
{
    return GlimUtils::readULongAttribute(element, TimestampAttribute, m_timestamp);
}

bool ClipEvent::save(ShowFile*, QDomElement& element)
{
    element.setAttribute(TimestampAttribute, QString::number(m_timestamp));
    return true;
}

ClipEvent* ClipEvent::create(int32_t kind)
{
    switch (kind) {
    case Touch:
        return new ClipTouchEvent;
    case Slider:
        return new ClipSliderEvent;
    case StartColor:
    case EndColor:
        return new ClipColorEvent(kind);
    case Plugin:
        return new ClipPluginEvent;
    default:
        return nullptr;
    }
}

ClipEvent* ClipEvent::clone(const ClipEvent* event)
{
    if (!event)
        return nullptr;
    // The casts rely on kind() matching the real class; a wrong kind would copy through the wrong
    // type.
    switch (event->kind()) {
    case Touch:
        return new ClipTouchEvent(*static_cast<const ClipTouchEvent*>(event));
    case Slider:
        return new ClipSliderEvent(*static_cast<const ClipSliderEvent*>(event));
    case StartColor:
    case EndColor:
        return new ClipColorEvent(*static_cast<const ClipColorEvent*>(event));
    case Plugin:
        return new ClipPluginEvent(*static_cast<const ClipPluginEvent*>(event));
    default:
        return nullptr;
    }
}

QString ClipEvent::kindName(int32_t kind)
{
    if (kind < 0 || kind >= KindCount)
        return QString();
    return QString::fromLatin1(KindNames[kind]);
}

int32_t ClipEvent::kindFromName(const QString& name)
{
    // NoKind lies outside the table, so kindName() gives an empty string for it and create() gives
    // null.
    if (name.isEmpty())
        return NoKind;
    for (int32_t kind = 0; kind < KindCount; ++kind) {
        if (name.compare(QLatin1String(KindNames[kind]), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return NoKind;
}
