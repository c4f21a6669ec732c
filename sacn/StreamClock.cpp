/*
 * Reads the monotonic steady clock in milliseconds and keeps the low 32 bits, so the count wraps
 * after about 49.7 days.
 */
#include "StreamClock.h"

#include <chrono>

uint32_t SystemStreamClock::now() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

const IStreamClock* SystemStreamClock::instance()
{
    static const SystemStreamClock clock;
    return &clock;
}

bool beginTimePeriod()
{
    return true;
}

void endTimePeriod()
{
}
