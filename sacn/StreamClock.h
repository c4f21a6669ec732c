#pragma once

#include <cstdint>

// The transport's millisecond clock: a 32-bit unsigned count that wraps, read
// by every timer of the sender and the receiver. Components take one so tests
// can step time instead of sleeping.
class IStreamClock
{
public:
    virtual ~IStreamClock() = default;
    virtual uint32_t now() const = 0;
};

// Monotonic milliseconds since an arbitrary start, truncated to 32 bits.
class SystemStreamClock : public IStreamClock
{
public:
    uint32_t now() const override;
    // The shared instance used when a component is given no clock.
    static const IStreamClock* instance();
};

// A clock that only moves when told to; for tests and tools.
class ManualStreamClock : public IStreamClock
{
public:
    explicit ManualStreamClock(uint32_t start = 0) : m_now(start) {}
    uint32_t now() const override { return m_now; }
    void set(uint32_t ms) { m_now = ms; }
    void advance(uint32_t ms) { m_now += ms; }

private:
    uint32_t m_now;
};

// The system timer resolution requests of the original platform. Linux timers
// are already fine-grained, so these only report success.
bool beginTimePeriod();
void endTimePeriod();
