#pragma once

// A fresh engine per test with an empty settings store; skipped outside the
// test runner, which gives every test a store and a network namespace of its
// own. Fixtures that add to the set-up call SetUp() first and go on only
// when `engine` is set (it stays null when the test is skipped or the engine
// did not start).

#include <gtest/gtest.h>

#include <QSettings>

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "NotificationManager.h"

class FreshEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet("LUMA_TEST_SCRATCH"))
            GTEST_SKIP() << "run through tests/run_test.sh";
        QSettings("QLX", "lumaTile").clear();
        Engine::create();
        Engine* started = Engine::instance();
        ASSERT_NE(started, nullptr);
        engine = started;
    }
    void TearDown() override
    {
        if (engine)
            Engine::destroy();
        engine = nullptr;
    }

    // Sends a command as another part of the program would, then delivers
    // the notifications it caused.
    void process(CommandMessage* message)
    {
        engine->commandProcessor()->process(message);
        flush();
    }
    void flush() { engine->notificationManager()->flush(); }

    Engine* engine = nullptr;
};
