#pragma once

#include <cstdint>
#include <functional>

// Millisecond lap timer on a 32-bit millisecond count that wraps about every
// 49.7 days; differences are taken in unsigned 32-bit arithmetic so they stay
// right across the wrap. The clock is injectable so tests can step time.
// One thread per instance.
class Stopwatch
{
public:
    using Clock = std::function<std::uint32_t()>;

    // On the system clock (now()).
    Stopwatch();
    explicit Stopwatch(Clock clock);

    // The system's monotonic millisecond count, truncated to 32 bits.
    static std::uint32_t now();

    // Call before the first elapsed() or lap(). Returns the clock's reading.
    std::uint32_t restart();
    std::uint32_t elapsed() const;
    // Milliseconds since the last restart or lap; starts the next lap.
    std::uint32_t lap();

private:
    Clock m_clock;
    std::uint32_t m_start;
};
