// The window bar against a real engine: its lamp follows the input
// configuration that commands change, through notification 24.
#include "ActivityIndicator.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "WindowBar.h"
#include "engine/FreshEngineTest.h"

#include <gtest/gtest.h>

#include <QSettings>

namespace {

using WindowBarWithEngine = FreshEngineTest;

} // namespace

// The steps build on each other, so their order matters: each starts from the configuration the
// previous one left. The lamp needs either a non-zero OSC port or a rig input whose universe and
// port are both non-zero, which is why clearing one of the two is enough to hide it.
TEST_F(WindowBarWithEngine, LampShowsExactlyWhileRigOrOscInputIsConfigured)
{
    WindowBar bar(sWindowBarImages(), nullptr);
    // A child widget reports itself visible only while its parent is shown, so the checks need
    // this.
    bar.show();
    engine->notificationManager()->subscribe(&bar);
    ActivityIndicator* lamp = bar.activityIndicator();
    EXPECT_FALSE(lamp->isVisible());

    struct
    {
        const char* name;
        CommandMessage* (*make)();
        bool visible;
    } const steps[] = {
        {"OSC port set", [] { return CommandMessage::createSetOscPort(9000); }, true},
        {"rig input set too", [] { return CommandMessage::createSetRigInput(3, 5568, 1); }, true},
        {"OSC port cleared, rig input still set", [] { return CommandMessage::createSetOscPort(0); }, true},
        {"rig universe cleared", [] { return CommandMessage::createSetRigInput(0, 5568, 1); }, false},
        {"rig input set again", [] { return CommandMessage::createSetRigInput(1, 5568, 1); }, true},
        {"rig port cleared", [] { return CommandMessage::createSetRigInput(1, 0, 1); }, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        process(s.make());
        EXPECT_EQ(lamp->isVisible(), s.visible);
    }
    // The bar is a local that dies before the fixture's engine, so it must be unsubscribed first.
    engine->notificationManager()->unsubscribe(&bar);
    engine->notificationManager()->flush();
}
