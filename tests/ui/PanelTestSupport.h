#pragma once

// Shared by the stage-panel tests: the real engine in a settings store of the
// test's own, a command processor that records every command before the
// engine carries it out, and the main window's relay of the panels' signals.

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "engine/FreshEngineTest.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QSettings>

#include <cstdio>
#include <string>
#include <vector>

namespace paneltest {

inline std::string argb(const GlimUtils::sARGB& c)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.alpha, c.red, c.green, c.blue);
    return text;
}

// Short texts of the commands the panels send ("SetEffect 2", "SetSlider 0 0.5").
inline std::string describe(const CommandMessage& m)
{
    switch (m.type()) {
    case CommandMessage::SetEffect: {
        CommandMessage::sIdList list;
        m.readSetEffect(list);
        std::string text = "SetEffect";
        for (std::uint32_t id : list.toVector())
            text += " " + std::to_string(std::int32_t(id));
        return text;
    }
    case CommandMessage::ClipSelection: {
        CommandMessage::sIdList list;
        m.readClipSelection(list);
        return "ClipSelection " + std::to_string(list.count);
    }
    case CommandMessage::SetSlider: {
        CommandMessage::sSlider s;
        m.readSetSlider(s);
        char text[48];
        std::snprintf(text, sizeof text, "SetSlider %d %.4g", int(s.slider), double(s.value));
        return text;
    }
    case CommandMessage::SetStartColor:
    case CommandMessage::SetEndColor: {
        GlimUtils::sARGB c;
        m.readColor(c);
        return std::string(m.type() == CommandMessage::SetStartColor ? "SetStartColor " : "SetEndColor ") + argb(c);
    }
    case CommandMessage::Play:
        return "Play";
    case CommandMessage::Pause:
        return "Pause";
    case CommandMessage::Seek: {
        std::uint32_t ms = 0;
        m.readSeek(ms);
        return "Seek " + std::to_string(ms);
    }
    default:
        return "Command " + std::to_string(m.type());
    }
}

// Records each command, then hands it on (to the engine when one is given).
class RecordingProcessor : public CommandProcessor
{
public:
    explicit RecordingProcessor(CommandProcessor* next = nullptr) : m_next(next) {}

    bool process(CommandMessage* message) override
    {
        if (!message)
            return false;
        records.push_back(describe(*message));
        if (m_next)
            return m_next->process(message);
        delete message;
        return true;
    }

    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(records);
        return out;
    }

    std::vector<std::string> records;

private:
    CommandProcessor* m_next;
};

// The real engine, with a recorder in front of its command processor for
// the panels to send through.
class EngineTest : public FreshEngineTest
{
protected:
    void SetUp() override
    {
        FreshEngineTest::SetUp();
        if (!engine)
            return;
        recorder = std::make_unique<RecordingProcessor>(engine->commandProcessor());
    }
    // A command from elsewhere (remote control, a show): straight to the
    // engine, not through the recorder, then the notifications delivered.
    void fromEngine(CommandMessage* message) { process(message); }

    std::unique_ptr<RecordingProcessor> recorder;
};

} // namespace paneltest
