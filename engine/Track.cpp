/*
 * Stores a track's segments as a map from offset to segment identifier, its effect instances by
 * plug-in index, and what is playing now. It keeps no rule between these: inserting, moving or
 * removing a segment changes neither the end nor the current segment and instance, which the
 * caller has to update. Loading and saving cover just the repeat flag.
 */
#include "Track.h"

#include <QDomElement>

#include <new>

#include "GlimUtils.h"

namespace {
const int32_t NoSegment = -1;
const QLatin1String RepeatAttribute("Repeat");
}

Track::Track()
    : m_id(-1), m_end(0), m_repeat(false), m_currentSegment(NoSegment), m_current(nullptr)
{
}

Track::~Track() = default;

bool Track::load(ShowFile*, const QDomElement& element)
{
    // An unreadable flag keeps its value.
    uint32_t value = 0;
    if (!GlimUtils::readULongAttribute(element, RepeatAttribute, value))
        return false;
    m_repeat = value != 0;
    return true;
}

bool Track::save(ShowFile*, QDomElement& element)
{
    element.setAttribute(RepeatAttribute, QString::number(m_repeat ? 1 : 0));
    return true;
}

int32_t Track::id() const
{
    return m_id;
}

void Track::setId(int32_t id)
{
    m_id = id;
}

Track::SegmentMap& Track::segmentMap()
{
    return m_segments;
}

void Track::insertSegment(uint32_t offset, uint32_t segmentId)
{
    // An entry already at this offset stays and the new one is dropped, so callers check first
    // that the offset is free.
    m_segments.emplace(offset, segmentId);
}

bool Track::removeSegment(uint32_t segmentId)
{
    // The map is keyed by offset, so finding an identifier means walking it.
    for (auto it = m_segments.begin(); it != m_segments.end(); ++it) {
        if (it->second == segmentId) {
            m_segments.erase(it);
            return true;
        }
    }
    return false;
}

bool Track::moveSegment(uint32_t segmentId, uint32_t oldOffset, uint32_t newOffset)
{
    if (oldOffset == newOffset)
        return false;
    const auto it = m_segments.find(oldOffset);
    if (it == m_segments.end() || it->second != segmentId)
        return false;
    // The old entry goes before the new one is tried, so newOffset must be free or the segment
    // loses its place.
    m_segments.erase(it);
    insertSegment(newOffset, segmentId);
    return true;
}

bool Track::addInstance(uint32_t pluginIndex, EffectInstance* instance)
{
    try {
        // Also false when the plug-in already has an instance; the one kept so far stays.
        return m_instances.emplace(pluginIndex, instance).second;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void Track::selectInstance(uint32_t pluginIndex)
{
    const auto it = m_instances.find(pluginIndex);
    // A plug-in without an instance leaves the track with no current one, not with the previous
    // one.
    m_current = it == m_instances.end() ? nullptr : it->second;
}

void Track::clearCurrent()
{
    m_current = nullptr;
}

EffectInstance* Track::current() const
{
    return m_current;
}

int32_t Track::currentIndex() const
{
    return m_currentSegment;
}

void Track::setCurrentIndex(int32_t segmentId)
{
    m_currentSegment = segmentId;
}

uint32_t Track::end() const
{
    return m_end;
}

void Track::setEnd(uint32_t end)
{
    m_end = end;
}

bool Track::repeat() const
{
    return m_repeat;
}

void Track::setRepeat(bool repeat)
{
    m_repeat = repeat;
}

Track::InstanceMap& Track::instances()
{
    return m_instances;
}
