/*
 * Builds timed events during a take and adds them to the clip passed in. begin empties the clip,
 * recordPlugin opens the way for touches, and the first accepted touch starts the clock unless
 * startClock already has. Until then events are stamped 0; finish stores the elapsed time as the
 * clip's duration.
 */
#include "ClipRecorder.h"

#include "ClipColorEvent.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"

ClipRecorder::ClipRecorder() : m_pluginSeen(false), m_running(false), m_elapsed(0) {}

void ClipRecorder::setClock(Stopwatch::Clock clock)
{
    m_clock = Stopwatch(std::move(clock));
}

void ClipRecorder::begin(Clip& clip)
{
    clip.clear();
    m_pluginSeen = false;
    // m_elapsed needs no reset here, because tick sets it to 0 while the clock is stopped.
    m_running = false;
}

void ClipRecorder::startClock()
{
    // A second call must not restart a running take, or later stamps would fall behind earlier
    // ones.
    if (m_running)
        return;
    m_clock.restart();
    m_elapsed = 0;
    m_running = true;
}

bool ClipRecorder::isRunning() const
{
    return m_running;
}

uint32_t ClipRecorder::tick()
{
    // Laps are added up: laps of 10 and 15 give stamps 10 and 25.
    if (m_running)
        m_elapsed += m_clock.lap();
    else
        m_elapsed = 0;
    return m_elapsed;
}

void ClipRecorder::finish(Clip& clip)
{
    tick();
    clip.setDuration(m_elapsed);
}

ClipTouchEvent* ClipRecorder::recordTouch(Clip& clip, const GlimUtils::sTouch& touch, bool force)
{
    if (!m_pluginSeen && !force)
        return nullptr;
    // The touch that starts the clock is stamped 0, since startClock clears m_elapsed.
    if (m_running)
        tick();
    else
        startClock();
    ClipTouchEvent* event = new ClipTouchEvent(m_elapsed, touch);
    clip.addEvent(event);
    return event;
}

ClipSliderEvent* ClipRecorder::recordSlider(Clip& clip, int slider, float value)
{
    tick();
    ClipSliderEvent* event = new ClipSliderEvent(m_elapsed, slider, value);
    clip.addEvent(event);
    return event;
}

ClipColorEvent* ClipRecorder::recordStartColor(Clip& clip, GlimUtils::sARGB color)
{
    tick();
    ClipColorEvent* event = new ClipColorEvent(ClipEvent::StartColor, m_elapsed, color);
    clip.addEvent(event);
    return event;
}

ClipColorEvent* ClipRecorder::recordEndColor(Clip& clip, GlimUtils::sARGB color)
{
    tick();
    ClipColorEvent* event = new ClipColorEvent(ClipEvent::EndColor, m_elapsed, color);
    clip.addEvent(event);
    return event;
}

ClipPluginEvent* ClipRecorder::recordPlugin(Clip& clip, int pluginIndex, const float sliders[4],
                                            GlimUtils::sARGB start, GlimUtils::sARGB end)
{
    tick();
    ClipPluginEvent* event = new ClipPluginEvent(m_elapsed, pluginIndex, sliders, start, end);
    clip.addEvent(event);
    m_pluginSeen = true;
    return event;
}
