/*
 * Keeps a due time on a clock that may be injected; a change of interval rearms it from now.
 */
#include "CStreamTimer.h"

#include "StreamClock.h"

CStreamTimer::CStreamTimer(const IStreamClock* clock)
    : m_clock(clock ? clock : SystemStreamClock::instance()), m_interval(0), m_due(0)
{
    reset();
}

void CStreamTimer::setClock(const IStreamClock* clock)
{
    m_clock = clock ? clock : SystemStreamClock::instance();
}

void CStreamTimer::setInterval(int ms)
{
    m_interval = ms;
    reset();
}

void CStreamTimer::reset()
{
    m_due = m_clock->now() + uint32_t(m_interval);
}

bool CStreamTimer::isExpired() const
{
    // Strictly above 0: armed at 1000 for 100 ms, it expires at 1101.
    return int32_t(m_clock->now() - m_due) > 0;
}
