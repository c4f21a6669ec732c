/*
 * Turns stored playback and FX values into engine commands through a two-stage copy of the values
 * and their change bits. Storing a value that differs sets its bit in the pending mask; latching
 * copies the whole array and hands the bits to the latched mask; applying reads the latched side
 * and then clears that mask. Storing and latching take no lock themselves, so the caller must hold
 * one around them, while applying may follow once it is released. Playback commands go out first,
 * then the FX values together as one command.
 */
#include "OSCGlobal.h"

#include "CommandMessage.h"
#include "Engine.h"
#include "FxSettings.h"
#include "GlimUtils.h"

#include <algorithm>

namespace {

// One bit per parameter, numbered by the enum value: 12 parameters give 0xFFF.
constexpr std::uint32_t kAllParameters = (1u << OSCGlobal::ParameterCount) - 1;
// The bits from FxBlur upwards, here 0xFFC. A new parameter that is not FX has to sit below
// FxBlur, or changing it would trigger applyFx().
constexpr std::uint32_t kFxBits = kAllParameters & ~((1u << OSCGlobal::FxBlur) - 1);

constexpr std::int8_t kModePause = 0;
constexpr std::int8_t kModeRepeat = 1;
constexpr std::int8_t kModeOnce = 2;

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kMaxPositionMs = 0xFFFFFFFFll;

// The FX ranges an OSC unit value maps onto.
constexpr float kBlurMin = 0.0f, kBlurMax = 1.0f;
constexpr float kLevelMin = -1.0f, kLevelMax = 1.0f;
constexpr float kScaleMin = 0.9f, kScaleMax = 1.1f;
constexpr float kTranslateMin = -0.01f, kTranslateMax = 0.01f;
constexpr float kRotateMin = -2.0f, kRotateMax = 2.0f;

void send(CommandMessage* message)
{
    // Ownership passes to the command processor; without an engine nobody takes the message, so it
    // is deleted here.
    if (Engine* engine = Engine::instance())
        engine->commandProcessor()->process(message);
    else
        delete message;
}

} // namespace

OSCGlobal::OSCGlobal() = default;

OSCGlobal::~OSCGlobal() = default;

void OSCGlobal::reset()
{
    std::fill(std::begin(m_values), std::end(m_values), OscValue());
    // latch() returns early when nothing is pending, so all bits are set to force the copy;
    // zeroing the latched mask afterwards keeps apply() from sending the defaults.
    m_pending = kAllParameters;
    latch();
    m_latchedMask = 0;
}

void OSCGlobal::setValue(int parameter, const OscValue& value)
{
    if (parameter < 0 || parameter >= ParameterCount)
        return;
    // A repeated value sets no bit, so a sender that keeps repeating itself causes no commands.
    if (!m_values[parameter].differs(value))
        return;
    m_values[parameter] = value;
    markChanged(parameter);
}

void OSCGlobal::latch()
{
    if (m_pending == 0)
        return;
    std::copy(std::begin(m_values), std::end(m_values), std::begin(m_latched));
    m_latchedMask = m_pending;
    m_pending = 0;
}

bool OSCGlobal::apply()
{
    if (m_latchedMask == 0)
        return false;
    if (isLatched(PlaybackMode))
        applyPlaybackMode();
    if (isLatched(PlaybackOffset))
        applyPlaybackOffset();
    if (m_latchedMask & kFxBits)
        applyFx();
    // Cleared last, because the apply methods above still test these bits.
    m_latchedMask = 0;
    return true;
}

bool OSCGlobal::isLatched(int bit) const
{
    return (m_latchedMask >> bit) & 1u;
}

void OSCGlobal::markChanged(int bit)
{
    m_pending |= 1u << bit;
}

void OSCGlobal::applyPlaybackMode()
{
    // Only the low byte counts, so 257 acts as 1.
    const auto mode = static_cast<std::int8_t>(static_cast<std::uint32_t>(m_latched[PlaybackMode].integer) & 0xFFu);
    switch (mode) {
    case kModePause: send(CommandMessage::createPause()); break;
    case kModeRepeat:
    case kModeOnce:
        // Repeat is set before playing starts. Other modes, such as 3, send nothing, though
        // apply() still returns true.
        send(CommandMessage::createSetRepeat(mode == kModeRepeat));
        send(CommandMessage::createPlay());
        break;
    default: break;
    }
}

void OSCGlobal::applyPlaybackOffset()
{
    // Seconds from the wire become milliseconds without overflowing: a
    // negative offset rewinds to the start, a huge one parks at the end of
    // the position range.
    const std::int64_t ms = std::int64_t(m_latched[PlaybackOffset].integer) * kMsPerSecond;
    // For example 5 s seeks to 5000 ms, -3 s to 0, and 5000000 s to 4294967295 instead of wrapping
    // in the 32-bit cast.
    const std::int64_t limited = std::clamp<std::int64_t>(ms, 0, kMaxPositionMs);
    send(CommandMessage::createSeek(static_cast<std::uint32_t>(limited)));
}

void OSCGlobal::applyFx()
{
    Engine* engine = Engine::instance();
    if (!engine)
        return;
    // Only the changed values replace the engine's current ones.
    FxSettings fx = engine->effectManager()->fx();
    const OscValue* v = m_latched;
    if (isLatched(FxBlur))
        fx.blur = GlimUtils::lerp(kBlurMin, kBlurMax, v[FxBlur].real);
    if (isLatched(FxContrast))
        fx.contrast = GlimUtils::lerp(kLevelMin, kLevelMax, v[FxContrast].real);
    if (isLatched(FxBrightness))
        fx.brightness = GlimUtils::lerp(kLevelMin, kLevelMax, v[FxBrightness].real);
    // When a point and a single axis are latched together the point wins, whichever arrived first.
    if (isLatched(FxTranslate)) {
        fx.transform.translate.x = GlimUtils::lerp(kTranslateMin, kTranslateMax, v[FxTranslate].x);
        fx.transform.translate.y = GlimUtils::lerp(kTranslateMin, kTranslateMax, v[FxTranslate].y);
    } else {
        if (isLatched(FxTranslateX))
            fx.transform.translate.x = GlimUtils::lerp(kTranslateMin, kTranslateMax, v[FxTranslateX].real);
        if (isLatched(FxTranslateY))
            fx.transform.translate.y = GlimUtils::lerp(kTranslateMin, kTranslateMax, v[FxTranslateY].real);
    }
    if (isLatched(FxScale)) {
        fx.transform.scale.x = GlimUtils::lerp(kScaleMin, kScaleMax, v[FxScale].x);
        fx.transform.scale.y = GlimUtils::lerp(kScaleMin, kScaleMax, v[FxScale].y);
    } else {
        if (isLatched(FxScaleX))
            fx.transform.scale.x = GlimUtils::lerp(kScaleMin, kScaleMax, v[FxScaleX].real);
        if (isLatched(FxScaleY))
            fx.transform.scale.y = GlimUtils::lerp(kScaleMin, kScaleMax, v[FxScaleY].real);
    }
    if (isLatched(FxRotate))
        fx.transform.rotate = GlimUtils::lerp(kRotateMin, kRotateMax, v[FxRotate].real);
    send(CommandMessage::createSetFx(fx));
}
