#pragma once

// The engine as the program starts it, for the targets that drive a whole
// show: a GUI application, the settings (a fresh private store, so the
// defaults) replayed as commands, the stage, and the six effects.

#include <QDir>
#include <QString>

#include <cstdlib>

#include "Engine.h"
#include "FuzzSupport.h"
#include "StreamClock.h"

namespace fuzzsupport
{

inline Engine* startProgramEngine(TouchPadClient* stage)
{
    startGui();
    Engine::create();
    Engine* engine = Engine::instance();
    engine->restoreSettings();
    engine->effectManager()->setTouchPadClient(stage);
    engine->loadPlugins(QDir(QStringLiteral(LUMA_FUZZ_PLUGIN_DIR)));
    // The engine goes before the clock that its threads read: the clock is
    // made first, so it is destroyed after the exit handler has run.
    SystemStreamClock::instance();
    std::atexit(Engine::destroy);
    return engine;
}

} // namespace fuzzsupport
