#include "Clip.h"

#include "ClipEvent.h"
#include "ClipPluginEvent.h"

Clip::Clip() : m_duration(0), m_color(0) {}

Clip::~Clip()
{
    clear();
}

// Clips are not stored in shows yet.
bool Clip::load(ShowFile*, const QDomElement&)
{
    return false;
}

bool Clip::save(ShowFile*, QDomElement&)
{
    return false;
}

void Clip::clear()
{
    for (ClipEvent* event : m_events)
        delete event;
    m_events.clear();
    m_duration = 0;
}

const Clip::EventList& Clip::events() const
{
    return m_events;
}

ClipPluginEvent* Clip::pluginEvent() const
{
    for (ClipEvent* event : m_events) {
        if (event->kind() == ClipEvent::Plugin)
            return static_cast<ClipPluginEvent*>(event);
    }
    return nullptr;
}

void Clip::addEvent(ClipEvent* event)
{
    if (event)
        m_events.push_back(event);
}

uint32_t Clip::duration() const
{
    return m_duration;
}

void Clip::setDuration(uint32_t duration)
{
    m_duration = duration;
}

uint32_t Clip::color() const
{
    return m_color;
}

void Clip::setColor(uint32_t color)
{
    m_color = color;
}
