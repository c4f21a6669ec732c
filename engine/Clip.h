#pragma once

#include <cstdint>
#include <vector>

#include "ShowData.h"

class ClipEvent;
class ClipPluginEvent;

// A recorded performance of layer 0: its events in playing order and its
// length.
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
    virtual void clear();
    virtual const EventList& events() const;
    virtual ClipPluginEvent* pluginEvent() const;
    // Takes ownership; null is ignored.
    virtual void addEvent(ClipEvent* event);
    virtual uint32_t duration() const;
    virtual void setDuration(uint32_t duration);
    virtual uint32_t color() const;
    virtual void setColor(uint32_t color);

private:
    EventList m_events;
    uint32_t m_duration;
    uint32_t m_color;
};
