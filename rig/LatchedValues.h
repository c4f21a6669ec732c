#pragma once

#include <algorithm>
#include <iterator>

// The values of one block of rig input as the receiving thread stores them,
// the copy taken at the last latch, and which groups changed in between.
// Storing and latching run under the owning interface's lock; the latched copy
// is read on the GUI thread after the lock is released, so a late receive
// never tears a half-applied change.
template <typename Value, int Count, typename Mask>
class LatchedValues
{
public:
    LatchedValues()
    {
        std::fill(std::begin(m_values), std::end(m_values), Value());
        std::fill(std::begin(m_latched), std::end(m_latched), Value());
    }

    // Values back to their defaults and the given groups pending, without a
    // latch.
    void clear(Mask groups)
    {
        std::fill(std::begin(m_values), std::end(m_values), Value());
        m_pending = groups;
    }

    // As clear(), latched at once and nothing left to apply: the latched copy
    // matches the cleared values without sending anything.
    void reset(Mask groups)
    {
        clear(groups);
        latch();
        m_latchedMask = 0;
    }

    // Stores the first min(length, Count) values and calls changed(index) for
    // each one that differs from what was stored; returns how many it took.
    template <typename Changed>
    unsigned receive(const Value* data, unsigned length, Changed changed)
    {
        const unsigned count = std::min<unsigned>(length, unsigned(Count));
        for (unsigned i = 0; i < count; ++i) {
            if (m_values[i] != data[i]) {
                m_values[i] = data[i];
                changed(int(i));
            }
        }
        return count;
    }

    Value& value(int index) { return m_values[index]; }
    const Value& latched(int index) const { return m_latched[index]; }
    const Value* latched() const { return m_latched; }

    void markPending(Mask groups) { m_pending |= groups; }

    // Copies the values when anything changed since the last latch.  Groups
    // already latched and not yet applied stay latched.
    void latch()
    {
        if (m_pending == 0)
            return;
        std::copy(std::begin(m_values), std::end(m_values), std::begin(m_latched));
        m_latchedMask |= m_pending;
        m_pending = 0;
    }

    Mask latchedMask() const { return m_latchedMask; }
    bool isLatched(int bit) const { return (m_latchedMask >> bit) & 1u; }
    void clearLatched() { m_latchedMask = 0; }

private:
    Value m_values[Count];
    Mask m_pending = 0;
    Mask m_latchedMask = 0;
    Value m_latched[Count];
};
