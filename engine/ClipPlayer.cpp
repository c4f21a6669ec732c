/*
 * Moves a position through a clip's event list. Callers either advance and then drain nextDue
 * until it returns false, or do both at once with advanceAndCollect; both rely on events sorted by
 * timestamp.
 */
#include "ClipPlayer.h"

#include "Clip.h"
#include "ClipEvent.h"

ClipPlayer::ClipPlayer() : m_nextIndex(0), m_time(0) {}

ClipPlayer::~ClipPlayer() = default;

void ClipPlayer::reset()
{
    m_nextIndex = 0;
    m_time = 0;
}

bool ClipPlayer::nextDue(const Clip& clip, uint32_t& index)
{
    const Clip::EventList& events = clip.events();
    if (m_nextIndex >= events.size() || events[m_nextIndex]->timestamp() > m_time)
        return false;
    index = m_nextIndex++;
    return true;
}

void ClipPlayer::advanceAndCollect(const Clip& clip, uint32_t ms, uint32_t& first, uint32_t& count)
{
    count = 0;
    // The check uses the time before the step, so the step that crosses the end still collects its
    // events.
    if (m_time >= clip.duration())
        return;
    m_time += ms;
    const Clip::EventList& events = clip.events();
    first = m_nextIndex;
    while (m_nextIndex < events.size() && events[m_nextIndex]->timestamp() <= m_time) {
        ++m_nextIndex;
        ++count;
    }
}

void ClipPlayer::advance(uint32_t ms)
{
    m_time += ms;
}

uint32_t ClipPlayer::time() const
{
    return m_time;
}
