/*
 * Times laps by subtracting a stored start reading from the current reading of a replaceable
 * clock.
 */
#include "Stopwatch.h"

#include <chrono>
#include <utility>

Stopwatch::Stopwatch() : m_clock(&Stopwatch::now), m_start(0) {}

Stopwatch::Stopwatch(Clock clock) : m_clock(std::move(clock)), m_start(0)
{
    // Calling an empty std::function would throw, so the system clock takes its place.
    if (!m_clock)
        m_clock = &Stopwatch::now;
}

std::uint32_t Stopwatch::now()
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    // Keep only the low 32 bits, as the millisecond counter callers expect.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms));
}

std::uint32_t Stopwatch::restart()
{
    m_start = m_clock();
    return m_start;
}

std::uint32_t Stopwatch::elapsed() const
{
    // Across the wrap, a start of 0xFFFFFFF0 and a reading of 0x10 give 0x20, or 32 ms.
    return m_clock() - m_start;
}

std::uint32_t Stopwatch::lap()
{
    // A single reading ends this lap and starts the next, so no time is lost between them.
    const std::uint32_t t = m_clock();
    const std::uint32_t d = t - m_start;
    m_start = t;
    return d;
}
