/*
 * Holds a clip's owned events in time order with a duration and a colour, and changes them by
 * loading, merging and trimming. Changes may leave the list untidy for a while; normalize() then
 * restores its rules in four passes: time never runs backwards, the first plug-in event leads if
 * there is one, one move per slider and millisecond remains, and touches of one id run from press
 * to release. load() and merge() normalise by themselves, while addEvent(), setDuration() and both
 * trims leave that to the caller. Passes that remove events build a second list and swap it in.
 */
#include "Clip.h"

#include <QDomDocument>
#include <QDomElement>

#include <map>
#include <set>

#include "ClipColorEvent.h"
#include "ClipEvent.h"
#include "ClipEventFilter.h"
#include "ClipPluginEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"
#include "GlimUtils.h"

namespace {

const QLatin1String DurationAttribute("Duration");
const QLatin1String ColorAttribute("Color");
const QLatin1String EventsTag("Events");
const int ColorBase = 16;

// Deletes the events `drop` selects and keeps the order of the others.
template <typename Drop>
void dropEvents(Clip::EventList& events, Drop drop)
{
    Clip::EventList kept;
    kept.reserve(events.size());
    for (ClipEvent* event : events) {
        // The predicate runs exactly once per event, in list order. Callers rely on this: one
        // counts its calls, others carry state from event to event.
        if (drop(event))
            delete event;
        else
            kept.push_back(event);
    }
    events.swap(kept);
}

} // namespace

Clip::Clip() : m_duration(0), m_color(0) {}

Clip::~Clip()
{
    // In a destructor the virtual call resolves to Clip::clear() itself, even where a subclass
    // overrides it.
    clear();
}

void Clip::clear()
{
    for (ClipEvent* event : m_events)
        delete event;
    // The pointers dangle after the loop above, so the list must be emptied before the clip is
    // used again.
    m_events.clear();
    m_duration = 0;
}

const Clip::EventList& Clip::events() const
{
    return m_events;
}

// Yields the first plug-in event in list order, or null when there is none. The clip keeps
// ownership, and foldLeadingEvents() writes through this pointer.
ClipPluginEvent* Clip::pluginEvent() const
{
    for (ClipEvent* event : m_events) {
        if (event->kind() == ClipEvent::Plugin)
            return static_cast<ClipPluginEvent*>(event);
    }
    return nullptr;
}

// Appends without checking time order or duration. An event earlier than its predecessor lasts
// only until the next normalize().
void Clip::addEvent(ClipEvent* event)
{
    if (event)
        m_events.push_back(event);
}

uint32_t Clip::duration() const
{
    return m_duration;
}

void Clip::setDuration(uint32_t duration)
{
    m_duration = duration;
}

uint32_t Clip::color() const
{
    return m_color;
}

void Clip::setColor(uint32_t color)
{
    m_color = color;
}

// ----------------------------------------------------------------- show file

bool Clip::save(ShowFile* file, QDomElement& clip)
{
    clip.setAttribute(DurationAttribute, QString::number(m_duration));
    // Written in base 16 and read back with the same base in load(); 16711680 becomes "ff0000".
    clip.setAttribute(ColorAttribute, QString::number(m_color, ColorBase));
    QDomDocument document = clip.ownerDocument();
    QDomElement events;
    if (!GlimUtils::appendChildElement(document, clip, EventsTag, events))
        return false;

    bool result = true;
    for (ClipEvent* event : m_events) {
        const QString name = ClipEvent::kindName(event->kind());
        QDomElement element;
        // A kind without an element name cannot be read back, so it counts as a failure, but the
        // remaining events are still written.
        if (name.isEmpty() || !GlimUtils::appendChildElement(document, events, name, element)) {
            result = false;
            continue;
        }
        // The call stands left of && so that an earlier failure does not stop this event from
        // being saved.
        result = event->save(file, element) && result;
    }
    return result;
}

bool Clip::load(ShowFile* file, const QDomElement& clip)
{
    // Must come first: the order test below looks at the last event in the list, so leftovers
    // would make new events look late.
    clear();
    bool result = GlimUtils::readULongAttribute(clip, DurationAttribute, m_duration);
    result = GlimUtils::readUIntAttribute(clip, ColorAttribute, m_color, ColorBase) && result;

    for (QDomElement events = clip.firstChildElement(EventsTag); !events.isNull();
         events = events.nextSiblingElement(EventsTag)) {
        for (QDomElement element = events.firstChildElement(); !element.isNull();
             element = element.nextSiblingElement()) {
            // An unknown tag maps to NoKind, for which create() returns null. Such elements are
            // skipped without making the load fail.
            ClipEvent* event = ClipEvent::create(ClipEvent::kindFromName(element.tagName()));
            if (!event)
                continue;
            if (!event->load(file, element)) {
                delete event;
                result = false;
                continue;
            }
            // An event at exactly the duration is kept: normalising a take
            // keeps such events (a final Released touch, for one), and
            // dropping them here would lose them between a save and an open.
            const bool inside = event->timestamp() <= m_duration;
            // Compares with the last event kept, also across several Events elements. Events that
            // are late or outside the duration are dropped silently and leave the result
            // unchanged.
            const bool ordered = m_events.empty() || event->timestamp() >= m_events.back()->timestamp();
            if (inside && ordered)
                m_events.push_back(event);
            else
                delete event;
        }
    }
    normalize();
    return result;
}

// ------------------------------------------------------------- normalisation

void Clip::normalize()
{
    // The order matters. The later passes need sorted times, for cutting the tail from the back
    // and for finding equal times side by side. Touches come last because folding can delete a
    // press whose moves remain.
    dropUnorderedEvents();
    foldLeadingEvents();
    keepLastSliderEvent();
    fixTouchSequences();
}

void Clip::dropUnorderedEvents()
{
    bool first = true;
    uint32_t last = 0;
    // Compares with the last event kept, not the last one seen: times 0, 500, 300, 400, 600 leave
    // 0, 500, 600.
    dropEvents(m_events, [&](const ClipEvent* event) {
        if (!first && event->timestamp() < last)
            return true;
        first = false;
        last = event->timestamp();
        return false;
    });
}

// Folds what precedes the first plug-in event into that event, then cuts the tail beyond the
// duration. A move of slider 1 to 0.4 ahead of the plug-in event is handed over as setSlider(1,
// 0.4) and deleted. Without a plug-in event only the tail is cut.
void Clip::foldLeadingEvents()
{
    ClipPluginEvent* plugin = pluginEvent();
    if (plugin) {
        bool before = true;
        dropEvents(m_events, [&](const ClipEvent* event) {
            if (event == plugin)
                before = false;
            if (!before)
                return false;
            switch (event->kind()) {
            case ClipEvent::Slider: {
                const ClipSliderEvent* slider = static_cast<const ClipSliderEvent*>(event);
                plugin->setSlider(slider->slider(), slider->value());
                break;
            }
            case ClipEvent::StartColor:
                plugin->setStartColor(static_cast<const ClipColorEvent*>(event)->color());
                break;
            case ClipEvent::EndColor:
                plugin->setEndColor(static_cast<const ClipColorEvent*>(event)->color());
                break;
            // Other kinds, such as touches, have no place in the plug-in event and are simply
            // deleted.
            default:
                break;
            }
            return true;
        });
    }
    // An event exactly at the duration stays.
    while (!m_events.empty() && m_events.back()->timestamp() > m_duration) {
        delete m_events.back();
        m_events.pop_back();
    }
}

void Clip::keepLastSliderEvent()
{
    // Within one millisecond only the last move of each slider counts; moves
    // of different sliders in the same millisecond all stay.
    std::vector<bool> drop(m_events.size(), false);
    // The half-open range from runStart to runEnd covers the events of one timestamp. Equal times
    // are neighbours only because dropUnorderedEvents() ran before.
    size_t runStart = 0;
    while (runStart < m_events.size()) {
        const uint32_t time = m_events[runStart]->timestamp();
        size_t runEnd = runStart;
        while (runEnd < m_events.size() && m_events[runEnd]->timestamp() == time)
            ++runEnd;
        std::set<int32_t> seen;
        // Walks backwards so that the first move met for a slider is the last one played. If
        // slider 1 goes to 0.2 and then 0.5 at 40 ms, 0.5 enters `seen` first and 0.2 is marked
        // for dropping.
        for (size_t i = runEnd; i-- > runStart;) {
            if (m_events[i]->kind() != ClipEvent::Slider)
                continue;
            if (!seen.insert(static_cast<const ClipSliderEvent*>(m_events[i])->slider()).second)
                drop[i] = true;
        }
        runStart = runEnd;
    }
    size_t index = 0;
    // `index` keeps step with the list because dropEvents() asks about the events in order, once
    // each.
    dropEvents(m_events, [&](const ClipEvent*) { return drop[index++]; });
}

// Tracks the open touch ids in `pressed`. For one id the states Moved, Pressed, Moved, Released,
// Released become Pressed, Moved, Released. A touch still down at the end gets no release added.
void Clip::fixTouchSequences()
{
    std::set<uint8_t> pressed;
    for (size_t i = 0; i < m_events.size(); ++i) {
        if (m_events[i]->kind() != ClipEvent::Touch)
            continue;
        ClipTouchEvent* event = static_cast<ClipTouchEvent*>(m_events[i]);
        GlimUtils::sTouch touch = event->touch();
        const bool isPressed = pressed.count(touch.id) != 0;
        bool drop = false;
        switch (touch.state) {
        case GlimUtils::sTouch::Pressed:
            drop = isPressed;
            pressed.insert(touch.id);
            break;
        case GlimUtils::sTouch::Moved:
            // A move whose press is gone becomes the press itself, so the touch starts at the
            // position of that move.
            if (!isPressed) {
                touch.state = GlimUtils::sTouch::Pressed;
                event->setTouch(touch);
                pressed.insert(touch.id);
            }
            break;
        case GlimUtils::sTouch::Released:
            drop = !isPressed;
            pressed.erase(touch.id);
            break;
        default:
            drop = true;
            break;
        }
        if (drop) {
            // Only the slot is nulled, which keeps the indexes valid during the loop. The
            // dropEvents() call below removes the empty slots; deleting null does nothing.
            delete event;
            m_events[i] = nullptr;
        }
    }
    dropEvents(m_events, [](const ClipEvent* event) { return event == nullptr; });
}

// ------------------------------------------------------------------ trimming

bool Clip::trimEnd(uint32_t ms)
{
    // A cut that would leave nothing is refused, so a successful trim never yields duration 0.
    // Events beyond the new end stay until normalize() removes them.
    if (ms == 0 || ms >= m_duration)
        return false;
    m_duration -= ms;
    return true;
}

// Cuts the first `ms` milliseconds but carries over the state reached by then: plug-in, sliders,
// colours and held touches are gathered from the cut events and put back as new events at time 0.
bool Clip::trimStart(uint32_t ms)
{
    if (ms == 0 || ms >= m_duration)
        return false;
    m_duration -= ms;

    // Position of a touch that is down at the cut. `closed` is set once the first later event of
    // that id has been seen, after which the position is final.
    struct sHeld
    {
        float x;
        float y;
        bool closed;
    };
    bool pluginSeen = false;
    int32_t pluginIndex = 0;
    float sliders[ClipPluginEvent::SliderCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    GlimUtils::sARGB start;
    GlimUtils::sARGB end;
    std::map<uint8_t, sHeld> held;

    EventList kept;
    kept.reserve(m_events.size());
    for (ClipEvent* event : m_events) {
        // The cut itself is included: with ms 1000, an event at 1000 goes into the state, while
        // one at 1250 stays and moves to 250.
        if (event->timestamp() <= ms) {
            switch (event->kind()) {
            case ClipEvent::Plugin: {
                const ClipPluginEvent* plugin = static_cast<const ClipPluginEvent*>(event);
                pluginSeen = true;
                pluginIndex = plugin->pluginIndex();
                for (int i = 0; i < ClipPluginEvent::SliderCount; ++i)
                    sliders[i] = plugin->sliders()[i];
                start = plugin->startColor();
                end = plugin->endColor();
                break;
            }
            case ClipEvent::Slider: {
                const ClipSliderEvent* slider = static_cast<const ClipSliderEvent*>(event);
                // The index may come from a show file, so it is checked before it is used on the
                // fixed-size array.
                if (slider->slider() >= 0 && slider->slider() < ClipPluginEvent::SliderCount)
                    sliders[slider->slider()] = slider->value();
                break;
            }
            case ClipEvent::StartColor:
                start = static_cast<const ClipColorEvent*>(event)->color();
                break;
            case ClipEvent::EndColor:
                end = static_cast<const ClipColorEvent*>(event)->color();
                break;
            case ClipEvent::Touch: {
                const GlimUtils::sTouch& touch = static_cast<const ClipTouchEvent*>(event)->touch();
                if (touch.state == GlimUtils::sTouch::Released)
                    held.erase(touch.id);
                else
                    held[touch.id] = sHeld{touch.x, touch.y, false};
                break;
            }
            default:
                break;
            }
            delete event;
            continue;
        }
        event->setTimestamp(event->timestamp() - ms);
        if (event->kind() == ClipEvent::Touch) {
            const GlimUtils::sTouch& touch = static_cast<const ClipTouchEvent*>(event)->touch();
            const auto it = held.find(touch.id);
            // The new press takes the position of the touch's next event, unless that is a
            // release. A touch held at x 0.1 whose next move goes to 0.3 starts at 0.3; if it is
            // released next, it starts at 0.1.
            if (it != held.end() && !it->second.closed) {
                if (touch.state != GlimUtils::sTouch::Released) {
                    it->second.x = touch.x;
                    it->second.y = touch.y;
                }
                it->second.closed = true;
            }
        }
        kept.push_back(event);
    }

    // The state is put back only if a plug-in event was among the cut events, since the new one
    // needs its plug-in index.
    if (pluginSeen) {
        EventList front;
        front.push_back(new ClipPluginEvent(0, pluginIndex, sliders, start, end));
        // Descending identifiers, as inserting each at the front in
        // ascending order leaves them.
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            const GlimUtils::sTouch touch(it->first, GlimUtils::sTouch::Pressed, it->second.x, it->second.y);
            front.push_back(new ClipTouchEvent(0, touch));
        }
        // The plug-in event must stand ahead of the touches, because foldLeadingEvents() deletes
        // touches that precede it.
        kept.insert(kept.begin(), front.begin(), front.end());
    }
    m_events.swap(kept);
    return true;
}

// ------------------------------------------------------------------- merging

void Clip::merge(const Clip& recording, bool limit)
{
    m_color = recording.color();
    const uint32_t oldDuration = m_duration;
    // The clip never grows. With 8000 ms here and a take of 5000, `limit` gives 5000; without it,
    // or with a take of 9000, the result is 8000.
    const uint32_t newDuration =
        limit && recording.duration() < m_duration ? recording.duration() : m_duration;

    ClipEventFilter filter;
    EventList merged;
    merged.reserve(m_events.size() + recording.events().size());
    // Both sources are cloned: the take keeps its own events, and the old list is deleted as a
    // whole below.
    const auto copy = [&merged](const ClipEvent* event) {
        if (ClipEvent* cloned = ClipEvent::clone(event))
            merged.push_back(cloned);
    };
    size_t old = 0;
    for (const ClipEvent* recorded : recording.events()) {
        // On equal times the recorded event goes first and has entered the filter by the time the
        // old one is tested. If the take first moves slider 2 at 500, old moves of slider 2 before
        // 500 stay and those from 500 on are dropped.
        while (old < m_events.size() && m_events[old]->timestamp() < recorded->timestamp()) {
            if (filter.accepts(m_events[old]))
                copy(m_events[old]);
            ++old;
        }
        copy(recorded);
        filter.add(recorded);
    }
    for (; old < m_events.size(); ++old) {
        if (m_events[old]->timestamp() > oldDuration)
            break;
        if (filter.accepts(m_events[old]))
            copy(m_events[old]);
    }

    for (ClipEvent* event : m_events)
        delete event;
    m_events.swap(merged);
    m_duration = newDuration;
    // Needs the new duration set above, as it cuts the events beyond it, including those of a take
    // longer than the clip.
    normalize();
}
