#pragma once

#include <cstdint>

#include "Clip.h"
#include "GlimUtils.h"
#include "Stopwatch.h"

class ClipColorEvent;
class ClipPluginEvent;
class ClipSliderEvent;
class ClipTouchEvent;

// Stamps the events of a take with the milliseconds since the take started.
// Its own event list stays empty: every operation works on the take clip it
// is given.
class ClipRecorder : public Clip
{
public:
    ClipRecorder();

    virtual void begin(Clip& clip);
    virtual void startClock();
    virtual bool isRunning() const;
    virtual void finish(Clip& clip);
    // Ignored until the take has its plug-in event, unless forced (an overdub).
    virtual ClipTouchEvent* recordTouch(Clip& clip, const GlimUtils::sTouch& touch, bool force);
    virtual ClipSliderEvent* recordSlider(Clip& clip, int slider, float value);
    virtual ClipColorEvent* recordStartColor(Clip& clip, GlimUtils::sARGB color);
    virtual ClipColorEvent* recordEndColor(Clip& clip, GlimUtils::sARGB color);
    virtual ClipPluginEvent* recordPlugin(Clip& clip, int pluginIndex, const float sliders[4],
                                          GlimUtils::sARGB start, GlimUtils::sARGB end);
    virtual uint32_t tick();

    // Tests step time through their own clock.
    void setClock(Stopwatch::Clock clock);

private:
    bool m_pluginSeen;
    bool m_running;
    uint32_t m_elapsed;
    Stopwatch m_clock;
};
