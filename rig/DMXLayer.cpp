#include "DMXLayer.h"

#include "CommandMessage.h"
#include "DMXCommandTarget.h"
#include "GlimUtils.h"
#include "NotificationManager.h"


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
    return float(raw) / kTouchMax * 2.0f - 1.0f;
}

} // namespace

DMXLayer::DMXLayer(uint8_t layerIndex) : m_layerIndex(layerIndex), m_notify(layerIndex == 0)
{
}

void DMXLayer::clear()
{
    m_block.clear(kAllGroups);
}

void DMXLayer::reset()
{
    m_block.reset(kAllGroups);
}

unsigned DMXLayer::receive(const uint8_t* data, unsigned length)
{
    return m_block.receive(data, length, [this](int channel) { markChanged(channel); });
}

void DMXLayer::latch()
{
    m_block.latch();
}

bool DMXLayer::apply(DMXCommandTarget& target)
{
    const uint8_t mask = m_block.latchedMask();
    if (mask == 0)
        return false;
    m_block.clearLatched();
    for (int slider = 0; slider < kSliderCount; ++slider) {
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
    if (channel >= 0 && channel < kChannelCount)
        m_block.markPending(kGroupOf[channel]);
}

void DMXLayer::applySlider(DMXCommandTarget& target, int slider)
{
    CommandMessage::sLayerSlider value;
    value.layer = m_layerIndex;
    value.slider.slider = uint8_t(slider);
    value.slider.value = float(m_block.latched(ChSlider0 + slider) / kByteMax);
    target.process(CommandMessage::createSetLayerSlider(value));
    if (m_notify) {
        const uint32_t which = uint32_t(slider);
        target.post(NotificationManager::SliderChanged, &which);
    }
}

void DMXLayer::applyColor(DMXCommandTarget& target, bool start)
{
    const uint8_t* c = m_block.latched() + (start ? ChStartColor : ChEndColor);
    CommandMessage::sLayerColor color;
    color.layer = m_layerIndex;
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
    const uint32_t pluginIndex = uint32_t(int32_t(m_block.latched(ChEffect)) - 1);
    target.process(CommandMessage::createSetLayerEffect(m_layerIndex, pluginIndex));
}

void DMXLayer::sendTouch(DMXCommandTarget& target, uint8_t state)
{
    CommandMessage::sLayerTouch touch;
    touch.layer = m_layerIndex;
    const float x = touchCoordinate(m_block.latched(ChTouchXHigh), m_block.latched(ChTouchXLow));
    const float y = touchCoordinate(m_block.latched(ChTouchYHigh), m_block.latched(ChTouchYLow));
    touch.touch = GlimUtils::sTouch(kTouchId, state, x, y);
    target.process(CommandMessage::createLayerTouch(touch));
}

void DMXLayer::applyTouch(DMXCommandTarget& target)
{
    m_touch.apply(m_block.latched(ChTouchMode), [&](uint8_t state) { sendTouch(target, state); });
}
