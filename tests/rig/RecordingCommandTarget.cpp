/*
 * Turns commands and notifications into short texts that a test can compare as strings. process()
 * and post() build the text first and take the mutex only to append it to the shared list, which
 * take() hands over and empties. Both kinds go into the same list, so their relative order is
 * kept.
 */
#include "RecordingCommandTarget.h"

#include "CommandMessage.h"
#include "FxSettings.h"

#include <cstdio>
#include <memory>

namespace {

// Five significant digits hide rounding noise: 128 / 255 becomes "0.50196".
std::string number(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.5g", v);
    return text;
}

// Alpha comes first: alpha 255 with red 255 gives "ffff0000". Eight digits and the terminator fit
// the buffer.
std::string argb(const GlimUtils::sARGB& c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.alpha, c.red, c.green, c.blue);
    return text;
}

// The type decides which read function matches the payload, so each case calls only its own.
std::string decode(const CommandMessage& m)
{
    switch (m.type()) {
    case CommandMessage::Play:
        return "Play";
    case CommandMessage::Pause:
        return "Pause";
    case CommandMessage::SetRepeat: {
        bool repeat = false;
        m.readSetRepeat(repeat);
        return "SetRepeat " + std::to_string(int(repeat));
    }
    case CommandMessage::Seek: {
        uint32_t ms = 0;
        m.readSeek(ms);
        return "Seek " + std::to_string(ms);
    }
    case CommandMessage::SetFx: {
        FxSettings fx;
        m.readSetFx(fx);
        return "SetFx " + number(fx.blur) + " " + number(fx.contrast) + " " + number(fx.brightness) + " " +
               number(fx.transform.translate.x) + " " + number(fx.transform.translate.y) + " " +
               number(fx.transform.scale.x) + " " + number(fx.transform.scale.y) + " " + number(fx.transform.rotate);
    }
    case CommandMessage::SetLayerSlider: {
        CommandMessage::sLayerSlider s;
        m.readSetLayerSlider(s);
        return "SetLayerSlider " + std::to_string(s.layer) + " " + std::to_string(s.slider.slider) + " " +
               number(s.slider.value);
    }
    // Both colour commands carry the same payload and share a reader; only the name in the text
    // differs.
    case CommandMessage::SetLayerStartColor:
    case CommandMessage::SetLayerEndColor: {
        CommandMessage::sLayerColor c;
        m.readLayerColor(c);
        return std::string(m.type() == CommandMessage::SetLayerStartColor ? "SetLayerStartColor " : "SetLayerEndColor ") +
               std::to_string(c.layer) + " " + argb(c.color);
    }
    case CommandMessage::SetLayerEffect: {
        uint8_t layer = 0;
        uint32_t index = 0;
        m.readSetLayerEffect(layer, index);
        // The cast shows an index of 0xFFFFFFFF as -1.
        return "SetLayerEffect " + std::to_string(layer) + " " + std::to_string(int32_t(index));
    }
    case CommandMessage::LayerTouch: {
        CommandMessage::sLayerTouch t;
        m.readLayerTouch(t);
        static const char* const kStates[] = {"Pressed", "Moved", "Released"};
        return "LayerTouch " + std::to_string(t.layer) + " " + std::to_string(t.touch.id) + " " +
               (t.touch.state < 3 ? kStates[t.touch.state] : "?") + " " + number(t.touch.x) + " " +
               number(t.touch.y);
    }
    // A type without a case still leaves a record with its number, so a test notices it.
    default:
        return "Command " + std::to_string(m.type());
    }
}

} // namespace

void RecordingCommandTarget::process(CommandMessage* message)
{
    // Takes ownership, so the message is deleted on return. A null message is recorded as "null".
    std::unique_ptr<CommandMessage> owned(message);
    const std::string text = owned ? decode(*owned) : "null";
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.push_back(text);
}

void RecordingCommandTarget::post(uint16_t code, const uint32_t* value)
{
    std::string text = "Notify " + std::to_string(code);
    // Without a value the text ends after the code, which keeps "Notify 16" distinct from "Notify
    // 16 0".
    if (value)
        text += " " + std::to_string(*value);
    std::lock_guard<std::mutex> guard(m_lock);
    m_records.push_back(text);
}

std::vector<std::string> RecordingCommandTarget::take()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> out;
    // Swapping under the lock empties the list in the same step, so no record is lost or returned
    // twice.
    out.swap(m_records);
    return out;
}
