#include "OSCGlobal.h"

#include "CommandMessage.h"
#include "DMXCommandTarget.h"
#include "Engine.h"
#include "FxSettings.h"
#include "GlimUtils.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kAllParameters = (1u << OSCGlobal::ParameterCount) - 1;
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
    DMXCommandTarget::engineTarget()->process(message);
}

} // namespace

OSCGlobal::OSCGlobal() = default;

OSCGlobal::~OSCGlobal() = default;

void OSCGlobal::reset()
{
    m_block.reset(kAllParameters);
}

void OSCGlobal::setValue(int parameter, const OscValue& value)
{
    if (parameter < 0 || parameter >= ParameterCount)
        return;
    OscValue& stored = m_block.value(parameter);
    if (!stored.differs(value))
        return;
    stored = value;
    markChanged(parameter);
}

void OSCGlobal::latch()
{
    m_block.latch();
}

bool OSCGlobal::apply()
{
    if (m_block.latchedMask() == 0)
        return false;
    if (isLatched(PlaybackMode))
        applyPlaybackMode();
    if (isLatched(PlaybackOffset))
        applyPlaybackOffset();
    if (m_block.latchedMask() & kFxBits)
        applyFx();
    m_block.clearLatched();
    return true;
}

bool OSCGlobal::isLatched(int bit) const
{
    return m_block.isLatched(bit);
}

void OSCGlobal::markChanged(int bit)
{
    m_block.markPending(1u << bit);
}

void OSCGlobal::applyPlaybackMode()
{
    // Only the low byte counts, so 257 acts as 1.
    const std::uint32_t raw = static_cast<std::uint32_t>(m_block.latched(PlaybackMode).integer);
    const auto mode = static_cast<std::int8_t>(raw & 0xFFu);
    switch (mode) {
    case kModePause: send(CommandMessage::createPause()); break;
    case kModeRepeat:
    case kModeOnce:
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
    const std::int64_t ms = std::int64_t(m_block.latched(PlaybackOffset).integer) * kMsPerSecond;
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
    const OscValue* v = m_block.latched();
    if (isLatched(FxBlur))
        fx.blur = GlimUtils::lerp(kBlurMin, kBlurMax, v[FxBlur].real);
    if (isLatched(FxContrast))
        fx.contrast = GlimUtils::lerp(kLevelMin, kLevelMax, v[FxContrast].real);
    if (isLatched(FxBrightness))
        fx.brightness = GlimUtils::lerp(kLevelMin, kLevelMax, v[FxBrightness].real);
    const auto axes = [&](int pair, int alongX, int alongY, float low, float high, float& x, float& y) {
        // The pair moves both axes; without it each single value moves its own.
        if (isLatched(pair)) {
            x = GlimUtils::lerp(low, high, v[pair].x);
            y = GlimUtils::lerp(low, high, v[pair].y);
            return;
        }
        if (isLatched(alongX))
            x = GlimUtils::lerp(low, high, v[alongX].real);
        if (isLatched(alongY))
            y = GlimUtils::lerp(low, high, v[alongY].real);
    };
    axes(FxTranslate, FxTranslateX, FxTranslateY, kTranslateMin, kTranslateMax, fx.transform.translate.x,
         fx.transform.translate.y);
    axes(FxScale, FxScaleX, FxScaleY, kScaleMin, kScaleMax, fx.transform.scale.x, fx.transform.scale.y);
    if (isLatched(FxRotate))
        fx.transform.rotate = GlimUtils::lerp(kRotateMin, kRotateMax, v[FxRotate].real);
    send(CommandMessage::createSetFx(fx));
}
