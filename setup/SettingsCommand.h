#pragma once

class CommandMessage;

// How the settings pages hand their commands to the engine. A page also
// shows without an engine (alone in a test or a tool); its commands are then
// dropped, since they have nobody to take them.
class SettingsCommand
{
public:
    // Takes the message over.
    static void send(CommandMessage* message);
};
