#pragma once

#include <cstdint>
#include <set>

class ClipEvent;

// The keys that the running overdub has recorded: replay of the old clip
// skips them.
class ClipEventFilter
{
public:
    virtual ~ClipEventFilter() = default;
    virtual void clear();
    virtual void add(const ClipEvent* event);
    virtual bool isNew(uint16_t key) const;
    virtual bool accepts(const ClipEvent* event) const;

    // (sub << 8) | kind; false for events without a key (plug-in events).
    static bool keyOf(const ClipEvent* event, uint16_t& key);

private:
    std::set<uint16_t> m_keys;
};
