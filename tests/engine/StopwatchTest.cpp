/*
 * Checks restart, elapsed and lap against a clock that moves only when a test sets it, then
 * against the system clock with a wide bound. Each test calls restart first, so later readings
 * have a known start.
 */
#include "Stopwatch.h"

#include <gtest/gtest.h>

namespace {

struct SteppedClock
{
    std::uint32_t ms = 0;
    Stopwatch::Clock clock()
    {
        // Captures this, so the SteppedClock must outlive the Stopwatch.
        return [this] { return ms; };
    }
};

TEST(Stopwatch, RestartElapsedAndLapOnInjectedClock)
{
    SteppedClock t;
    t.ms = 1000;
    Stopwatch watch(t.clock());
    EXPECT_EQ(1000u, watch.restart());

    t.ms = 1016;
    EXPECT_EQ(16u, watch.elapsed());
    EXPECT_EQ(16u, watch.elapsed()); // reading does not restart

    t.ms = 1020;
    EXPECT_EQ(20u, watch.lap());
    t.ms = 1050;
    EXPECT_EQ(30u, watch.lap()); // measured from the previous lap
    EXPECT_EQ(0u, watch.elapsed());
}

TEST(Stopwatch, DifferencesSurviveTheCounterWrap)
{
    SteppedClock t;
    t.ms = 0xFFFFFFF0u;
    Stopwatch watch(t.clock());
    watch.restart();

    // Unsigned subtraction wraps: 0x10 - 0xFFFFFFF0 is 0x20.
    t.ms = 0x10u;
    EXPECT_EQ(0x20u, watch.elapsed());
    EXPECT_EQ(0x20u, watch.lap());
    t.ms = 0x15u;
    EXPECT_EQ(5u, watch.elapsed());
}

TEST(Stopwatch, SystemClockDoesNotRunBackwards)
{
    Stopwatch watch;
    const std::uint32_t start = watch.restart();
    const std::uint32_t later = Stopwatch::now();
    // Wrap-safe: the difference is small and non-negative.
    EXPECT_LT(later - start, 60000u);
    EXPECT_LT(watch.elapsed(), 60000u);
}

} // namespace
