#pragma once

#include <cstdint>

class IStreamClock;

// A millisecond timer on the transport's wrapping clock. It expires when the
// signed difference of now and its due time is above 0, which stays right
// across the wrap of the 32-bit count.
class CStreamTimer
{
public:
    // A null clock means the system clock.
    explicit CStreamTimer(const IStreamClock* clock = nullptr);

    void setClock(const IStreamClock* clock);
    void setInterval(int ms);
    int interval() const { return m_interval; }
    void reset();
    bool isExpired() const;
    uint32_t due() const { return m_due; }

private:
    const IStreamClock* m_clock;
    int m_interval;
    uint32_t m_due;
};
