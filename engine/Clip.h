#pragma once

#include <cstdint>
#include <vector>

#include "ShowData.h"

class ClipEvent;
class ClipPluginEvent;

// A recorded performance of layer 0: its events in playing order, its length
// and its colour label. Owns its events.
class Clip : public ShowData
{
public:
    typedef std::vector<ClipEvent*> EventList;

    Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    bool load(ShowFile* file, const QDomElement& clip) override;
    bool save(ShowFile* file, QDomElement& clip) override;
    virtual ~Clip();
    // Events and duration; the colour stays.
    virtual void clear();
    virtual const EventList& events() const;
    virtual ClipPluginEvent* pluginEvent() const;
    // Takes ownership; null is ignored.
    virtual void addEvent(ClipEvent* event);
    // Merges a new take: from the moment the take first played a channel, the
    // old events of that channel give way. With `limit` the clip ends with
    // the take when that is shorter.
    virtual void merge(const Clip& recording, bool limit);
    virtual uint32_t duration() const;
    virtual void setDuration(uint32_t duration);
    virtual void normalize();
    virtual bool trimStart(uint32_t ms);
    virtual bool trimEnd(uint32_t ms);
    virtual uint32_t color() const;
    virtual void setColor(uint32_t color);
    virtual void dropUnorderedEvents();
    virtual void foldLeadingEvents();
    virtual void keepLastSliderEvent();
    virtual void fixTouchSequences();

private:
    EventList m_events;
    uint32_t m_duration;
    uint32_t m_color;
};
