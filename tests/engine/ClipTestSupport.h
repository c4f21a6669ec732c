/*
 * Turns clip events into one line of text each and builds events from short calls, so a test can
 * fill a clip and compare it with a list of strings. The builders return new events as bare
 * ClipEvent pointers, and fill() passes them to the clip without keeping or deleting them.
 * describe() for a clip goes through its events in stored order and relies on describe() for a
 * single event. TwoPlugins translates between plug-in names and indexes in both directions from
 * one fixed list.
 */
#pragma once

// Small helpers for the clip tests: events written and read as one line of
// text each, and a plug-in list that a show file can translate through.

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <ostream>

#include "Clip.h"
#include "ClipColorEvent.h"
#include "ClipEvent.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "QtPrinters.h"
#include "ShowFile.h"

namespace ClipText {

// The kind alone decides the static_cast, so an event's kind() has to agree with its real class. A
// slider event at 20 for slider 1 with value 0.5 gives "20 slider 1 0.5".
inline QString describe(const ClipEvent* event)
{
    const QString time = QString::number(event->timestamp());
    switch (event->kind()) {
    case ClipEvent::Touch: {
        const GlimUtils::sTouch& t = static_cast<const ClipTouchEvent*>(event)->touch();
        return QStringLiteral("%1 touch %2 %3 %4 %5")
            .arg(time)
            .arg(t.id)
            .arg(ClipTouchEvent::stateName(t.state))
            .arg(double(t.x))
            .arg(double(t.y));
    }
    case ClipEvent::Slider: {
        const ClipSliderEvent* s = static_cast<const ClipSliderEvent*>(event);
        return QStringLiteral("%1 slider %2 %3").arg(time).arg(s->slider()).arg(double(s->value()));
    }
    case ClipEvent::StartColor:
    case ClipEvent::EndColor: {
        // Colours print as hex without padding, so a packed value of 0x00FF0000 appears as
        // "ff0000", not "00ff0000".
        uint32_t value = 0;
        GlimUtils::argbToUInt(static_cast<const ClipColorEvent*>(event)->color(), value);
        return QStringLiteral("%1 %2 %3")
            .arg(time, event->kind() == ClipEvent::StartColor ? QStringLiteral("start") : QStringLiteral("end"))
            .arg(value, 0, 16);
    }
    case ClipEvent::Plugin: {
        const ClipPluginEvent* p = static_cast<const ClipPluginEvent*>(event);
        uint32_t start = 0;
        uint32_t end = 0;
        GlimUtils::argbToUInt(p->startColor(), start);
        GlimUtils::argbToUInt(p->endColor(), end);
        return QStringLiteral("%1 plugin %2 [%3 %4 %5 %6] %7 %8")
            .arg(time)
            .arg(p->pluginIndex())
            .arg(double(p->sliders()[0]))
            .arg(double(p->sliders()[1]))
            .arg(double(p->sliders()[2]))
            .arg(double(p->sliders()[3]))
            .arg(start, 0, 16)
            .arg(end, 0, 16);
    }
    // A kind without its own text still yields a line, with the kind as a number, so the line
    // count matches the event count.
    default:
        return QStringLiteral("%1 kind %2").arg(time).arg(event->kind());
    }
}

inline QStringList describe(const Clip& clip)
{
    QStringList lines;
    for (const ClipEvent* event : clip.events())
        lines << describe(event);
    return lines;
}

inline ClipEvent* touch(uint32_t time, uint8_t id, uint8_t state, float x = 0.0f, float y = 0.0f)
{
    return new ClipTouchEvent(time, GlimUtils::sTouch(id, state, x, y));
}

inline ClipEvent* slider(uint32_t time, int32_t index, float value)
{
    return new ClipSliderEvent(time, index, value);
}

inline ClipEvent* start(uint32_t time, uint32_t argb)
{
    GlimUtils::sARGB color;
    GlimUtils::uintToARGB(argb, color);
    return new ClipColorEvent(ClipEvent::StartColor, time, color);
}

inline ClipEvent* end(uint32_t time, uint32_t argb)
{
    GlimUtils::sARGB color;
    GlimUtils::uintToARGB(argb, color);
    return new ClipColorEvent(ClipEvent::EndColor, time, color);
}

inline ClipEvent* plugin(uint32_t time, int32_t index, float s0 = 0.0f, float s1 = 0.0f, float s2 = 0.0f,
                         float s3 = 0.0f)
{
    const float sliders[4] = {s0, s1, s2, s3};
    return new ClipPluginEvent(time, index, sliders, GlimUtils::sARGB(), GlimUtils::sARGB());
}

// The clip is emptied first, and the duration is set last so that adding the events cannot alter
// it afterwards.
inline void fill(Clip& clip, uint32_t duration, std::initializer_list<ClipEvent*> events)
{
    clip.clear();
    for (ClipEvent* event : events)
        clip.addEvent(event);
    clip.setDuration(duration);
}

// Two installed plug-ins, "A/A.so" (0) and "B/B.so" (1).
class TwoPlugins : public ShowFile::Client
{
public:
    bool pluginName(int index, QString& name) override
    {
        // An index outside the list leaves name as it was.
        if (index < 0 || index >= Names.size())
            return false;
        name = Names.at(index);
        return true;
    }
    bool pluginIndex(const QString& name, int& index) override
    {
        // indexOf() gives -1 for an unknown name, so index is overwritten even when the result is
        // false.
        index = Names.indexOf(name);
        return index >= 0;
    }

    // A name's position is its plug-in index, so reordering the list changes both translations.
    const QStringList Names{QStringLiteral("A/A.so"), QStringLiteral("B/B.so")};
};

} // namespace ClipText
