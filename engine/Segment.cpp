#include "Segment.h"

#include "Engine.h"

namespace {

const uint32_t Unset = static_cast<uint32_t>(-1);

void postChanged(uint32_t id)
{
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::SegmentChanged, &id);
}

} // namespace

Segment::Segment() : Segment(Clip) {}

Segment::Segment(EnumMode mode)
    : m_mode(mode), m_id(Unset), m_track(Unset), m_source(Unset), m_offset(0), m_duration(0)
{
}

Segment::~Segment() = default;

// Segments are not stored in shows yet.
bool Segment::load(ShowFile*, const QDomElement&)
{
    return false;
}

bool Segment::save(ShowFile*, QDomElement&)
{
    return false;
}

void Segment::setOffset(uint32_t offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    postChanged(m_id);
}

void Segment::setDuration(uint32_t duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    postChanged(m_id);
}

void Segment::setSource(uint32_t source)
{
    if (source == m_source)
        return;
    m_source = source;
    postChanged(m_id);
}
