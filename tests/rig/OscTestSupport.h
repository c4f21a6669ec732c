#pragma once
// Shared by the OSC input tests: a command target that records what reaches
// the engine, an OSC packet builder, and a fixture that owns an engine whose
// commands go through the recorder.
#include "CommandMessage.h"
#include "Engine.h"
#include "NotificationClient.h"
#include "NotificationManager.h"
#include "OSCManager.h"

#include <oscpack/ip/IpEndpointName.h>
#include <oscpack/osc/OscOutboundPacketStream.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

namespace osctest {

inline std::string hexColor(GlimUtils::sARGB c)
{
    std::ostringstream s;
    s << std::hex << std::setw(8) << std::setfill('0')
      << ((uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue);
    return s.str();
}

template <typename... Args>
std::string line(const char* name, Args... args)
{
    std::ostringstream s;
    s << name;
    ((s << ' ' << args), ...);
    return s.str();
}

// Records every command that the OSC input can send, in order, and hands it
// on to the engine's own effect manager so that the engine's state (FX,
// colours) follows as it would in the program.
class RecordingTarget : public EffectManagerWithCommandInterface
{
public:
    std::vector<std::string> calls;

    void setLayerEffect(uint32_t layer, uint32_t index) override
    {
        calls.push_back(line("effect", layer, index));
        engine()->setLayerEffect(layer, index);
    }
    void setLayerSlider(uint32_t layer, EnumSliders index, float value) override
    {
        calls.push_back(line("slider", layer, int(index), value));
        engine()->setLayerSlider(layer, index, value);
    }
    void setLayerStartColor(uint32_t layer, GlimUtils::sARGB c) override
    {
        calls.push_back(line("startColor", layer, hexColor(c)));
        engine()->setLayerStartColor(layer, c);
    }
    void setLayerEndColor(uint32_t layer, GlimUtils::sARGB c) override
    {
        calls.push_back(line("endColor", layer, hexColor(c)));
        engine()->setLayerEndColor(layer, c);
    }
    void layerTouch(uint32_t layer, const GlimUtils::sTouch& t) override
    {
        static const char* const states[] = {"press", "move", "release"};
        calls.push_back(line("touch", layer, t.state < 3 ? states[t.state] : "?", int(t.id), t.x, t.y));
        engine()->layerTouch(layer, t);
    }
    void setPlayState(int32_t state) override
    {
        calls.push_back(state ? "play" : "pause");
        engine()->setPlayState(state);
    }
    void seek(uint32_t ms) override
    {
        calls.push_back(line("seek", ms));
        engine()->seek(ms);
    }
    void setRepeat(bool repeat) override
    {
        calls.push_back(line("repeat", int(repeat)));
        engine()->setRepeat(repeat);
    }
    bool setFx(const FxSettings& fx) override
    {
        calls.push_back(line("fx", fx.blur, fx.contrast, fx.brightness, fx.transform.translate.x,
                             fx.transform.translate.y, fx.transform.scale.x, fx.transform.scale.y,
                             fx.transform.rotate));
        return engine()->setFx(fx);
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

private:
    static EffectManagerWithCommandInterface* engine() { return Engine::instance()->effectManager(); }
};

// The notification codes (and values) each engine flush delivered.
class RecordingClient : public NotificationClient
{
public:
    std::vector<std::string> seen;

    void notify(const NotificationManager::NotificationMap& notifications) override
    {
        for (const auto& entry : notifications) {
            std::ostringstream s;
            s << entry.first;
            if (entry.second) {
                for (uint32_t v : *entry.second)
                    s << ' ' << v;
            }
            seen.push_back(s.str());
        }
    }
};

// One OSC packet as bytes.
class Packet
{
public:
    Packet() : m_buffer(kCapacity), m_stream(m_buffer.data(), m_buffer.size()) {}

    osc::OutboundPacketStream& stream() { return m_stream; }
    std::vector<char> bytes() const { return std::vector<char>(m_stream.Data(), m_stream.Data() + m_stream.Size()); }

    template <typename... Args>
    static std::vector<char> message(const char* address, Args... args)
    {
        Packet p;
        p.m_stream << osc::BeginMessage(address);
        ((p.m_stream << args), ...);
        p.m_stream << osc::EndMessage;
        return p.bytes();
    }

private:
    static constexpr std::size_t kCapacity = 8192;
    std::vector<char> m_buffer;
    osc::OutboundPacketStream m_stream;
};

// An engine whose command processor targets a recorder; the OSC manager is
// the engine's own.
class OscEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::create();
        engine = Engine::instance();
        ASSERT_NE(nullptr, engine);
        recorder.initialize();
        engine->commandProcessor()->setTarget(&recorder);
        engine->notificationManager()->subscribe(&notes);
        engine->notificationManager()->flush();
        notes.seen.clear();
        osc = engine->oscManager();
    }
    void TearDown() override
    {
        recorder.clear();
        Engine::destroy();
    }

    void receive(const std::vector<char>& bytes)
    {
        static const IpEndpointName sender;
        osc->listener().ProcessPacket(bytes.data(), static_cast<int>(bytes.size()), sender);
    }
    // One flush of the OSC input; the commands it sent.
    std::vector<std::string> flush()
    {
        osc->flush();
        return recorder.take();
    }
    std::vector<std::string> notifications()
    {
        engine->notificationManager()->flush();
        std::vector<std::string> out;
        out.swap(notes.seen);
        return out;
    }

    Engine* engine = nullptr;
    OSCManager* osc = nullptr;
    RecordingTarget recorder;
    RecordingClient notes;
};

} // namespace osctest
