/*
 * Collects channel bytes, notes which groups changed and later sends commands for just those
 * groups. Bytes and change bits go from m_values and m_pending through latch() to m_latched and
 * m_latchedMask, which apply() reads. Several changes between two latches therefore collapse into
 * the newest values. receive() and latch() share the first pair and need a common lock; apply()
 * uses only the second pair.
 */
#include "DMXGlobal.h"

#include "CommandMessage.h"
#include "DMXCommandTarget.h"
#include "FxSettings.h"
#include "GlimUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// Channel positions inside the block (channel 1 is position 0).
enum Channel
{
    ChPlayback = 0,
    ChPositionHigh = 1,
    ChPositionLow = 2,
    ChBlur = 3,
    ChContrast = 4,
    ChBrightness = 5,
    ChScaleX = 6,
    ChScaleY = 7,
    ChTranslateX = 8,
    ChTranslateY = 9,
    ChRotate = 10
};

constexpr uint8_t kAllGroups = DMXGlobal::GroupPlayback | DMXGlobal::GroupPosition | DMXGlobal::GroupFx;
constexpr uint32_t kMsPerSecond = 1000;
constexpr double kByteMax = 255.0;

struct Range
{
    float low;
    float high;
};
constexpr Range kBlur = {0.0f, 1.0f};
constexpr Range kContrastBrightness = {-1.0f, 1.0f};
constexpr Range kScale = {0.9f, 1.1f};
constexpr Range kTranslate = {-0.01f, 0.01f};
constexpr Range kRotate = {-2.0f, 2.0f};

float mapped(uint8_t value, const Range& range)
{
    // Byte 0 gives low and 255 gives high, but no byte hits the exact middle: for rotation 127
    // gives about -0.008 and 128 about 0.008.
    const float t = float(value / kByteMax);
    return GlimUtils::lerp(range.low, range.high, t);
}

} // namespace

DMXGlobal::DMXGlobal()
{
    std::memset(m_values, 0, sizeof m_values);
    std::memset(m_latched, 0, sizeof m_latched);
}

void DMXGlobal::reset()
{
    std::memset(m_values, 0, sizeof m_values);
    // latch() returns early when nothing is pending, so all groups are marked to make it copy the
    // zeros.
    m_pending = kAllGroups;
    latch();
    // Without this the next apply() would send the zeros as commands: a pause, a seek to 0 and
    // every FX value at its low end.
    m_latchedMask = 0;
}

unsigned DMXGlobal::receive(const uint8_t* data, unsigned length)
{
    const unsigned count = std::min<unsigned>(length, kChannelCount);
    for (unsigned i = 0; i < count; ++i) {
        // A repeated packet marks nothing and so causes no commands.
        if (m_values[i] != data[i]) {
            m_values[i] = data[i];
            markChanged(int(i));
        }
    }
    return count;
}

void DMXGlobal::latch()
{
    if (m_pending == 0)
        return;
    std::memcpy(m_latched, m_values, sizeof m_latched);
    // Adds to the mask instead of replacing it, so groups latched earlier but not yet applied are
    // kept.
    m_latchedMask |= m_pending;
    m_pending = 0;
}

bool DMXGlobal::apply(DMXCommandTarget& target)
{
    if (m_latchedMask == 0)
        return false;
    const uint8_t mask = m_latchedMask;
    m_latchedMask = 0;
    if (mask & GroupPlayback)
        applyPlayback(target);
    if (mask & GroupPosition)
        applyPosition(target);
    if (mask & GroupFx)
        applyFx(target);
    return true;
}

void DMXGlobal::markChanged(int channel)
{
    // Relies on the order of the channel positions: 0 is playback, 1 and 2 are position, the rest
    // FX.
    if (channel == ChPlayback)
        m_pending |= GroupPlayback;
    else if (channel <= ChPositionLow)
        m_pending |= GroupPosition;
    else if (channel < kChannelCount)
        m_pending |= GroupFx;
}

void DMXGlobal::applyPlayback(DMXCommandTarget& target)
{
    switch (m_latched[ChPlayback]) {
    case kPause:
        target.process(CommandMessage::createPause());
        break;
    case kPlayRepeat:
    case kPlayOnce:
        // The repeat flag is sent first, so it is set by the time playback starts.
        target.process(CommandMessage::createSetRepeat(m_latched[ChPlayback] == kPlayRepeat));
        target.process(CommandMessage::createPlay());
        break;
    // Values from 3 up send no command, though apply() still returns true for the change.
    default:
        break;
    }
}

void DMXGlobal::applyPosition(DMXCommandTarget& target)
{
    // High byte 1 and low byte 44 give 300 seconds, sent as 300000 ms. The largest value, 65535
    // seconds, still fits 32 bits in milliseconds.
    const uint32_t seconds = uint32_t(m_latched[ChPositionHigh]) << 8 | m_latched[ChPositionLow];
    target.process(CommandMessage::createSeek(seconds * kMsPerSecond));
}

void DMXGlobal::applyFx(DMXCommandTarget& target)
{
    // One changed FX channel resends all eight, since the command carries the complete settings.
    FxSettings fx;
    fx.blur = mapped(m_latched[ChBlur], kBlur);
    fx.contrast = mapped(m_latched[ChContrast], kContrastBrightness);
    fx.brightness = mapped(m_latched[ChBrightness], kContrastBrightness);
    fx.transform.translate.x = mapped(m_latched[ChTranslateX], kTranslate);
    fx.transform.translate.y = mapped(m_latched[ChTranslateY], kTranslate);
    fx.transform.scale.x = mapped(m_latched[ChScaleX], kScale);
    fx.transform.scale.y = mapped(m_latched[ChScaleY], kScale);
    fx.transform.rotate = mapped(m_latched[ChRotate], kRotate);
    target.process(CommandMessage::createSetFx(fx));
}
