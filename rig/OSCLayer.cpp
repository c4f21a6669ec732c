/*
 * Collects the OSC values of one layer and turns changes into engine commands. setValue() stores a
 * value in m_values and sets its bit in m_pending; latch() copies the values to m_latched and
 * moves the bits to m_latchedMask; apply() sends commands for the marked parameters and clears
 * that mask. latch() replaces the mask instead of merging it, so apply() has to run before the
 * next latch() that finds changes. m_touchDown outlives these rounds, since a hold is a press or a
 * move depending on what was sent before.
 */
#include "OSCLayer.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "NotificationManager.h"

#include <algorithm>

namespace {

// One bit per parameter: 25 parameters give 0x1FFFFFF, bits 0 to 24. The masks are 32 bits wide,
// so ParameterCount has to stay below 32 for this shift.
constexpr std::uint32_t kAllParameters = (1u << OSCLayer::ParameterCount) - 1;

constexpr std::int32_t kTouchRelease = 0;
constexpr std::int32_t kTouchHold = 1;
constexpr std::int32_t kTouchTap = 2;

constexpr float kByteMax = 255.0f;
constexpr float kDegreesFull = 360.0f;

// The per-colour parameter groups; red, green, blue and alpha follow each
// other, so one index names all four.
constexpr OSCLayer::sColorParameters kStartParameters = {OSCLayer::StartColor, OSCLayer::StartRed,
                                                         OSCLayer::StartHue, OSCLayer::StartSaturation,
                                                         OSCLayer::StartValue};
constexpr OSCLayer::sColorParameters kEndParameters = {OSCLayer::EndColor, OSCLayer::EndRed, OSCLayer::EndHue,
                                                       OSCLayer::EndSaturation, OSCLayer::EndValue};
constexpr int kGreenOffset = 1;
constexpr int kBlueOffset = 2;
constexpr int kAlphaOffset = 3;

// Hands the message to the command processor, or frees it when there is no engine; either way the
// caller must not use the pointer afterwards.
void send(CommandMessage* message)
{
    if (Engine* engine = Engine::instance())
        engine->commandProcessor()->process(message);
    else
        delete message;
}

void post(NotificationManager::EnumNotification code)
{
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(code);
}

void post(NotificationManager::EnumNotification code, std::uint32_t value)
{
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(code, &value);
}

} // namespace

OSCLayer::OSCLayer(std::uint8_t layerIndex, bool notify) : m_layerIndex(layerIndex), m_notify(notify)
{
}

OSCLayer::~OSCLayer() = default;

// Marks all parameters as changed even if they were unset, so the next latch() and apply() send
// the defaults: sliders at 0, colours with all bytes 0, no effect, and a release if the finger is
// down.
void OSCLayer::clear()
{
    std::fill(std::begin(m_values), std::end(m_values), OscValue());
    m_pending = kAllParameters;
}

void OSCLayer::reset()
{
    std::fill(std::begin(m_values), std::end(m_values), OscValue());
    // latch() returns early when nothing is pending, so all bits are set to force the defaults
    // into m_latched. Clearing the mask afterwards keeps apply() from sending them.
    m_pending = kAllParameters;
    latch();
    m_latchedMask = 0;
    // A new show starts with the finger up, so its first hold is a press.
    m_touchDown = false;
}

void OSCLayer::setValue(int parameter, const OscValue& value)
{
    // The single coordinates only ever move the touch point.
    if (parameter == TouchPointX) {
        setPointX(TouchPoint, value.real);
        return;
    }
    if (parameter == TouchPointY) {
        setPointY(TouchPoint, value.real);
        return;
    }
    if (parameter < 0 || parameter >= ParameterCount)
        return;
    if (!m_values[parameter].differs(value))
        return;
    m_values[parameter] = value;
    markChanged(parameter);
}

void OSCLayer::setPointX(int parameter, float x)
{
    OscValue& point = m_values[parameter];
    if (point.type != OscValue::Point) {
        // The first coordinate to arrive makes the slot a point with the other one at 0; this
        // counts as a change even when x is 0.
        point = OscValue::fromPoint(x, 0.0f);
    } else {
        if (point.x == x)
            return;
        point.x = x;
    }
    markChanged(parameter);
}

void OSCLayer::setPointY(int parameter, float y)
{
    OscValue& point = m_values[parameter];
    if (point.type != OscValue::Point) {
        point = OscValue::fromPoint(0.0f, y);
    } else {
        if (point.y == y)
            return;
        point.y = y;
    }
    markChanged(parameter);
}

void OSCLayer::latch()
{
    if (m_pending == 0)
        return;
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_latched));
    m_latchedMask = m_pending;
    m_pending = 0;
}

// True means that changes were latched, not that a command went out: a new touch point in mode 0
// with the finger up sends nothing.
bool OSCLayer::apply()
{
    if (m_latchedMask == 0)
        return false;
    if (isLatched(Intensity))
        applySlider0();
    if (isLatched(Rate))
        applySlider1();
    if (isLatched(Size))
        applySlider2();
    if (isLatched(Friction))
        applySlider3();
    // The colour methods test their own bits, because any of eight parameters can change one
    // colour.
    applyStartColor();
    applyEndColor();
    if (isLatched(Effect))
        applyEffect();
    // A new point alone also runs the touch code, with the last latched mode; this is how a held
    // finger moves.
    if (isLatched(TouchMode) || isLatched(TouchPoint))
        applyTouch();
    m_latchedMask = 0;
    return true;
}

bool OSCLayer::isLatched(int bit) const
{
    return (m_latchedMask >> bit) & 1u;
}

void OSCLayer::markChanged(int bit)
{
    m_pending |= 1u << bit;
}

void OSCLayer::applySlider0()
{
    applySlider(SliderIntensity, Intensity);
}

void OSCLayer::applySlider1()
{
    applySlider(SliderRate, Rate);
}

void OSCLayer::applySlider2()
{
    applySlider(SliderSize, Size);
}

void OSCLayer::applySlider3()
{
    applySlider(SliderFriction, Friction);
}

void OSCLayer::applySlider(EnumSliders slider, int parameter)
{
    CommandMessage::sLayerSlider command;
    command.layer = m_layerIndex;
    command.slider.slider = static_cast<std::uint8_t>(slider);
    command.slider.value = GlimUtils::clamp(0.0f, 1.0f, m_latched[parameter].real);
    send(CommandMessage::createSetLayerSlider(command));
    if (m_notify)
        post(NotificationManager::SliderChanged, static_cast<std::uint32_t>(slider));
}

void OSCLayer::applyStartColor()
{
    applyColor(true, kStartParameters);
}

void OSCLayer::applyEndColor()
{
    applyColor(false, kEndParameters);
}

// Sends one colour, taken from the first form that changed in this order: packed integer, then
// hue, saturation and value, then red, green, blue and alpha. Forms further down are ignored in
// that round. Parts of a component form that did not change come from the layer's current colour.
void OSCLayer::applyColor(bool start, const sColorParameters& p)
{
    GlimUtils::sARGB color;
    if (isLatched(p.color)) {
        color = colorFromInteger(static_cast<std::uint32_t>(m_latched[p.color].integer));
    } else {
        const bool hue = isLatched(p.hue);
        const bool saturation = isLatched(p.saturation);
        const bool value = isLatched(p.value);
        bool component = false;
        for (int c = p.red; c <= p.red + kAlphaOffset; ++c)
            component = component || isLatched(c);
        if (!hue && !saturation && !value && !component)
            return;

        Engine* engine = Engine::instance();
        if (!engine)
            return;
        EffectManager* manager = engine->effectManager();
        color = start ? manager->layerStartColor(m_layerIndex) : manager->layerEndColor(m_layerIndex);
        const GlimUtils::sRGB current(color.red, color.green, color.blue);
        GlimUtils::sRGB rgb = current;
        if (hue || saturation || value) {
            int h = 0;
            std::uint8_t s = 0;
            std::uint8_t v = 0;
            // Each branch reads at least the parts that were not latched. With hue and value
            // latched, for example, s and v are both read from the current colour, and v is then
            // overwritten below.
            if (hue) {
                h = unitToHue(m_latched[p.hue].real);
                GlimUtils::rgbToSaturationValue(current, s, v);
            } else if (saturation) {
                GlimUtils::rgbToHueValue(current, h, v);
            } else {
                GlimUtils::rgbToHueSaturation(current, h, s);
            }
            if (saturation)
                s = unitToByte(m_latched[p.saturation].real);
            if (value)
                v = unitToByte(m_latched[p.value].real);
            GlimUtils::hsvToRgb(h, s, v, rgb);
        } else {
            const auto pick = [&](int parameter, std::uint8_t currentByte) {
                return isLatched(parameter) ? unitToByte(m_latched[parameter].real) : currentByte;
            };
            rgb.red = pick(p.red, current.red);
            rgb.green = pick(p.red + kGreenOffset, current.green);
            rgb.blue = pick(p.red + kBlueOffset, current.blue);
            // Of the two component forms only this one can change alpha; the other keeps the
            // current alpha.
            color.alpha = pick(p.red + kAlphaOffset, color.alpha);
        }
        color.red = rgb.red;
        color.green = rgb.green;
        color.blue = rgb.blue;
    }

    CommandMessage::sLayerColor command;
    command.layer = m_layerIndex;
    command.color = color;
    if (start)
        send(CommandMessage::createSetLayerStartColor(command));
    else
        send(CommandMessage::createSetLayerEndColor(command));
    if (m_notify)
        post(start ? NotificationManager::StartColorChanged : NotificationManager::EndColorChanged);
}

void OSCLayer::applyEffect()
{
    // Effect numbers count from 1 on the wire; 0 asks for no effect (all bits
    // set).  Unsigned arithmetic keeps the smallest integer from overflowing.
    const std::uint32_t index = static_cast<std::uint32_t>(m_latched[Effect].integer) - 1u;
    send(CommandMessage::createSetLayerEffect(m_layerIndex, index));
}

void OSCLayer::sendTouch(std::uint8_t state)
{
    CommandMessage::sLayerTouch command;
    command.layer = m_layerIndex;
    command.touch = GlimUtils::sTouch(0, state, m_latched[TouchPoint].x, m_latched[TouchPoint].y);
    send(CommandMessage::createLayerTouch(command));
}

// Sends what leads from the last finger state to the latched mode. Mode 1, a new point, then mode
// 0 gives Pressed, Moved, Released; mode 0 with the finger up sends nothing, and an unknown mode
// leaves the finger as it is.
void OSCLayer::applyTouch()
{
    switch (m_latched[TouchMode].integer) {
    case kTouchRelease:
        if (m_touchDown) {
            sendTouch(GlimUtils::sTouch::Released);
            m_touchDown = false;
        }
        break;
    case kTouchHold:
        if (m_touchDown) {
            sendTouch(GlimUtils::sTouch::Moved);
        } else {
            sendTouch(GlimUtils::sTouch::Pressed);
            m_touchDown = true;
        }
        break;
    case kTouchTap:
        if (m_touchDown)
            sendTouch(GlimUtils::sTouch::Released);
        sendTouch(GlimUtils::sTouch::Pressed);
        sendTouch(GlimUtils::sTouch::Released);
        m_touchDown = false;
        break;
    default: break;
    }
}

// 0xFF800040 gives red 255, green 128, blue 0 and alpha 64; each cast keeps the low 8 bits. The
// constructor takes alpha first.
GlimUtils::sARGB OSCLayer::colorFromInteger(std::uint32_t value)
{
    return GlimUtils::sARGB(static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 24),
                            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8));
}

// Clamps, scales and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which is
// cut to 255 and so still fits the byte.
std::uint8_t OSCLayer::unitToByte(float x)
{
    return static_cast<std::uint8_t>(GlimUtils::clamp(0.0f, 1.0f, x) * kByteMax + 0.5f);
}

// Whole degrees from 0 to 360 inclusive: 0.25 gives 90, and 1.0 gives 360 and is not wrapped to 0.
int OSCLayer::unitToHue(float x)
{
    return static_cast<int>(GlimUtils::clamp(0.0f, 1.0f, x) * kDegreesFull + 0.5f);
}
