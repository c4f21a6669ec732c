/*
 * Reduces an event to a channel key and remembers the keys added, so that an old event is refused
 * once its channel has been recorded. Touches count per id, sliders per index, and each of the two
 * colours as a single channel.
 */
#include "ClipEventFilter.h"

#include "ClipEvent.h"
#include "ClipSliderEvent.h"
#include "ClipTouchEvent.h"

namespace {
const int KindBits = 8;
}

bool ClipEventFilter::keyOf(const ClipEvent* event, uint16_t& key)
{
    if (!event)
        return false;
    uint32_t sub = 0;
    switch (event->kind()) {
    case ClipEvent::Touch:
        sub = static_cast<const ClipTouchEvent*>(event)->touch().id;
        break;
    case ClipEvent::Slider:
        sub = static_cast<uint32_t>(static_cast<const ClipSliderEvent*>(event)->slider());
        break;
    case ClipEvent::StartColor:
    case ClipEvent::EndColor:
        break;
    default:
        return false;
    }
    // The kind fills the low 8 bits: slider 2, kind 1, gives 2 * 256 + 1 = 513.
    key = static_cast<uint16_t>((sub << KindBits) | static_cast<uint32_t>(event->kind()));
    return true;
}

void ClipEventFilter::clear()
{
    m_keys.clear();
}

void ClipEventFilter::add(const ClipEvent* event)
{
    uint16_t key = 0;
    if (keyOf(event, key))
        m_keys.insert(key);
}

bool ClipEventFilter::isNew(uint16_t key) const
{
    return m_keys.find(key) == m_keys.end();
}

bool ClipEventFilter::accepts(const ClipEvent* event) const
{
    uint16_t key = 0;
    // Events without a key belong to no channel and always pass.
    if (!keyOf(event, key))
        return true;
    return isNew(key);
}
