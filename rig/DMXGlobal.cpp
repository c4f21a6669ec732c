#include "DMXGlobal.h"

#include "CommandMessage.h"
#include "DMXCommandTarget.h"
#include "FxSettings.h"
#include "GlimUtils.h"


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
    const float t = float(value / kByteMax);
    return GlimUtils::lerp(range.low, range.high, t);
}

} // namespace

DMXGlobal::DMXGlobal() = default;

void DMXGlobal::reset()
{
    m_block.reset(kAllGroups);
}

unsigned DMXGlobal::receive(const uint8_t* data, unsigned length)
{
    return m_block.receive(data, length, [this](int channel) { markChanged(channel); });
}

void DMXGlobal::latch()
{
    m_block.latch();
}

bool DMXGlobal::apply(DMXCommandTarget& target)
{
    const uint8_t mask = m_block.latchedMask();
    if (mask == 0)
        return false;
    m_block.clearLatched();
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
    if (channel == ChPlayback)
        m_block.markPending(GroupPlayback);
    else if (channel <= ChPositionLow)
        m_block.markPending(GroupPosition);
    else if (channel < kChannelCount)
        m_block.markPending(GroupFx);
}

void DMXGlobal::applyPlayback(DMXCommandTarget& target)
{
    switch (m_block.latched(ChPlayback)) {
    case kPause:
        target.process(CommandMessage::createPause());
        break;
    case kPlayRepeat:
    case kPlayOnce:
        target.process(CommandMessage::createSetRepeat(m_block.latched(ChPlayback) == kPlayRepeat));
        target.process(CommandMessage::createPlay());
        break;
    default:
        break;
    }
}

void DMXGlobal::applyPosition(DMXCommandTarget& target)
{
    const uint32_t seconds = uint32_t(m_block.latched(ChPositionHigh)) << 8 | m_block.latched(ChPositionLow);
    target.process(CommandMessage::createSeek(seconds * kMsPerSecond));
}

void DMXGlobal::applyFx(DMXCommandTarget& target)
{
    FxSettings fx;
    fx.blur = mapped(m_block.latched(ChBlur), kBlur);
    fx.contrast = mapped(m_block.latched(ChContrast), kContrastBrightness);
    fx.brightness = mapped(m_block.latched(ChBrightness), kContrastBrightness);
    fx.transform.translate.x = mapped(m_block.latched(ChTranslateX), kTranslate);
    fx.transform.translate.y = mapped(m_block.latched(ChTranslateY), kTranslate);
    fx.transform.scale.x = mapped(m_block.latched(ChScaleX), kScale);
    fx.transform.scale.y = mapped(m_block.latched(ChScaleY), kScale);
    fx.transform.rotate = mapped(m_block.latched(ChRotate), kRotate);
    target.process(CommandMessage::createSetFx(fx));
}
