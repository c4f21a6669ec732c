/*
 * Forwards commands and notifications to the engine, which is looked up again at each call, so the
 * target can be handed out before an engine exists.
 */
#include "DMXCommandTarget.h"

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"
#include "NotificationManager.h"

namespace {

class EngineCommandTarget : public DMXCommandTarget
{
public:
    void process(CommandMessage* message) override
    {
        // This method owns the message, so it deletes it when there is no engine to pass it to.
        if (Engine* engine = Engine::instance())
            engine->commandProcessor()->process(message);
        else
            delete message;
    }

    void post(uint16_t code, const uint32_t* value) override
    {
        if (Engine* engine = Engine::instance())
            engine->notificationManager()->post(code, value);
    }
};

} // namespace

DMXCommandTarget* DMXCommandTarget::engineTarget()
{
    static EngineCommandTarget target;
    return &target;
}
