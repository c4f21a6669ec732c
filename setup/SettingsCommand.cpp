/*
 * Passes a message to the engine's command processor, or deletes it when no engine exists.
 */
#include "SettingsCommand.h"

#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "Engine.h"

void SettingsCommand::send(CommandMessage* message)
{
    Engine* engine = Engine::instance();
    if (engine)
        engine->commandProcessor()->process(message);
    else
        delete message;
}
