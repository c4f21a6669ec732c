/*
 * Turns one layer's channel bytes into slider, colour, effect and touch commands. receive() stores
 * bytes and marks their group, latch() copies them and moves the marks over, and apply() sends
 * commands for the marked groups from that copy. Touch also depends on m_touchDown, which
 * remembers between calls whether a press is still open. The layer with index 0 additionally posts
 * stage notifications for sliders and colours.
 */
#include "DMXLayer.h"

#include "CommandMessage.h"
#include "DMXCommandTarget.h"
#include "GlimUtils.h"
#include "NotificationManager.h"

#include <algorithm>
#include <cstring>

namespace {

enum Channel
{
    ChSlider0 = 0,
    ChStartColor = 4,
    ChEndColor = 8,
    ChEffect = 12,
    ChTouchMode = 13,
    ChTouchXHigh = 14,
    ChTouchXLow = 15,
    ChTouchYHigh = 16,
    ChTouchYLow = 17
};

constexpr int kSliderCount = 4;
constexpr int kColorChannels = 4;
constexpr uint8_t kAllGroups = 0xFF;
constexpr double kByteMax = 255.0;
constexpr float kTouchMax = 65535.0f;
constexpr uint8_t kTouchId = 0;

// The bit of each channel position.
constexpr uint8_t kGroupOf[DMXLayer::kChannelCount] = {
    DMXLayer::GroupSlider0,    DMXLayer::GroupSlider1,    DMXLayer::GroupSlider2,    DMXLayer::GroupSlider3,
    DMXLayer::GroupStartColor, DMXLayer::GroupStartColor, DMXLayer::GroupStartColor, DMXLayer::GroupStartColor,
    DMXLayer::GroupEndColor,   DMXLayer::GroupEndColor,   DMXLayer::GroupEndColor,   DMXLayer::GroupEndColor,
    DMXLayer::GroupEffect,     DMXLayer::GroupTouch,      DMXLayer::GroupTouch,      DMXLayer::GroupTouch,
    DMXLayer::GroupTouch,      DMXLayer::GroupTouch,
};

float touchCoordinate(uint8_t high, uint8_t low)
{
    const unsigned raw = unsigned(high) << 8 | low;
    // Maps 0 to -1 and 65535 to 1; the middle value 32768 gives about 0.00002, not exactly 0.
    return float(raw) / kTouchMax * 2.0f - 1.0f;
}

} // namespace

DMXLayer::DMXLayer(uint8_t layerIndex) : m_layerIndex(layerIndex), m_notify(layerIndex == 0)
{
    std::memset(m_values, 0, sizeof m_values);
    std::memset(m_latched, 0, sizeof m_latched);
}

void DMXLayer::clear()
{
    std::memset(m_values, 0, sizeof m_values);
    // The next latch() and apply() will send every group with value 0.
    m_pending = kAllGroups;
}

void DMXLayer::reset()
{
    std::memset(m_values, 0, sizeof m_values);
    // Everything is marked pending only so that latch() copies the zeros; clearing the mask
    // afterwards keeps them from being sent.
    m_pending = kAllGroups;
    latch();
    m_latchedMask = 0;
}

unsigned DMXLayer::receive(const uint8_t* data, unsigned length)
{
    const unsigned count = std::min<unsigned>(length, kChannelCount);
    for (unsigned i = 0; i < count; ++i) {
        // Compares with the last stored byte, so a steady stream of equal packets leaves the layer
        // unmarked.
        if (m_values[i] != data[i]) {
            m_values[i] = data[i];
            markChanged(int(i));
        }
    }
    return count;
}

void DMXLayer::latch()
{
    if (m_pending == 0)
        return;
    std::memcpy(m_latched, m_values, sizeof m_latched);
    // Bits from an earlier latch that apply() has not handled yet stay set.
    m_latchedMask |= m_pending;
    m_pending = 0;
}

bool DMXLayer::apply(DMXCommandTarget& target)
{
    if (m_latchedMask == 0)
        return false;
    const uint8_t mask = m_latchedMask;
    // Cleared before sending, so each latched change is sent once.
    m_latchedMask = 0;
    for (int slider = 0; slider < kSliderCount; ++slider) {
        // The slider bits are consecutive: slider 2 tests 1 << 2 = 4, which is GroupSlider2.
        // Reordering the enum would break this.
        if (mask & (GroupSlider0 << slider))
            applySlider(target, slider);
    }
    if (mask & GroupStartColor)
        applyColor(target, true);
    if (mask & GroupEndColor)
        applyColor(target, false);
    if (mask & GroupEffect)
        applyEffect(target);
    if (mask & GroupTouch)
        applyTouch(target);
    return true;
}

void DMXLayer::markChanged(int channel)
{
    // The range check guards the table lookup. Several channels share one bit, so a new red and a
    // new green value lead to a single colour command.
    if (channel >= 0 && channel < kChannelCount)
        m_pending |= kGroupOf[channel];
}

void DMXLayer::applySlider(DMXCommandTarget& target, int slider)
{
    CommandMessage::sLayerSlider value;
    value.layer = m_layerIndex;
    value.slider.slider = uint8_t(slider);
    // Scales the byte to 0..1; 128 gives about 0.502.
    value.slider.value = float(m_latched[ChSlider0 + slider] / kByteMax);
    target.process(CommandMessage::createSetLayerSlider(value));
    // The notification follows the command, so the change has been handed over before listeners
    // hear of it.
    if (m_notify) {
        const uint32_t which = uint32_t(slider);
        target.post(NotificationManager::SliderChanged, &which);
    }
}

void DMXLayer::applyColor(DMXCommandTarget& target, bool start)
{
    const uint8_t* c = m_latched + (start ? ChStartColor : ChEndColor);
    CommandMessage::sLayerColor color;
    color.layer = m_layerIndex;
    // The channels arrive as red, green, blue, alpha, while the constructor takes alpha first,
    // hence c[3] in front.
    color.color = GlimUtils::sARGB(c[3], c[0], c[1], c[2]);
    static_assert(kColorChannels == 4, "red, green, blue, alpha");
    target.process(start ? CommandMessage::createSetLayerStartColor(color)
                         : CommandMessage::createSetLayerEndColor(color));
    if (m_notify)
        target.post(start ? NotificationManager::StartColorChanged : NotificationManager::EndColorChanged, nullptr);
}

void DMXLayer::applyEffect(DMXCommandTarget& target)
{
    // Value 0 selects no effect: plug-in index -1, all bits set.
    const uint32_t pluginIndex = uint32_t(int32_t(m_latched[ChEffect]) - 1);
    // Value 1 selects plug-in index 0 and value 255 index 254.
    target.process(CommandMessage::createSetLayerEffect(m_layerIndex, pluginIndex));
}

void DMXLayer::sendTouch(DMXCommandTarget& target, uint8_t state)
{
    CommandMessage::sLayerTouch touch;
    touch.layer = m_layerIndex;
    // The same touch id is used for every event, so a layer has one touch point at a time.
    touch.touch = GlimUtils::sTouch(kTouchId, state, touchCoordinate(m_latched[ChTouchXHigh], m_latched[ChTouchXLow]),
                                    touchCoordinate(m_latched[ChTouchYHigh], m_latched[ChTouchYLow]));
    target.process(CommandMessage::createLayerTouch(touch));
}

void DMXLayer::applyTouch(DMXCommandTarget& target)
{
    // Runs when the mode or a coordinate changed, so the same mode can come round again with a new
    // position.
    switch (m_latched[ChTouchMode]) {
    case kTouchRelease:
        // A release is sent only for an open press; otherwise the change is ignored.
        if (m_touchDown) {
            sendTouch(target, GlimUtils::sTouch::Released);
            m_touchDown = false;
        }
        break;
    case kTouchDown:
        // The first pass with this mode presses; later ones, caused by changed coordinates, move
        // the open touch.
        if (m_touchDown) {
            sendTouch(target, GlimUtils::sTouch::Moved);
        } else {
            sendTouch(target, GlimUtils::sTouch::Pressed);
            m_touchDown = true;
        }
        break;
    case kTouchTap:
        // An open press is ended first, so that presses and releases stay paired. While the mode
        // stays at tap, each latched coordinate change taps again.
        if (m_touchDown)
            sendTouch(target, GlimUtils::sTouch::Released);
        sendTouch(target, GlimUtils::sTouch::Pressed);
        sendTouch(target, GlimUtils::sTouch::Released);
        m_touchDown = false;
        break;
    // Other mode values send nothing and leave an open press open.
    default:
        break;
    }
}
