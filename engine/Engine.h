#pragma once

#include "CommandProcessor.h"
#include "Configuration.h"
#include "EffectManagerWithCommandInterface.h"
#include "NotificationManager.h"
#include "OSCManager.h"
#include "sACNOutput.h"

#include <QDir>
#include <QString>

// The one object that owns every engine-side part of the program.  It lives
// from Engine::create (first thing in the main window's constructor) to
// Engine::destroy (last thing in its destructor) and is used on the GUI
// thread only.
class Engine
{
public:
    static void create();
    static Engine* instance();
    static void destroy();

    // Plug-in index <-> the identifier stored in show files.
    virtual bool pluginName(unsigned index, QString& identifier);
    virtual bool pluginIndex(const QString& identifier, unsigned& index);

    virtual ~Engine();

    // Start-up: the settings store is brought up to date and the stored
    // state is replayed as commands; the show starts unmodified.
    virtual void restoreSettings();
    // Exit: the current state goes back into the settings store.
    virtual void storeSettings();
    virtual void loadPlugins(const QDir& folder);
    virtual void unloadPlugins();

    virtual EffectManagerWithCommandInterface* effectManager();
    virtual CommandProcessor* commandProcessor();
    virtual NotificationManager* notificationManager();
    virtual sACNOutput* sacnOutput();
    virtual OSCManager* oscManager();
    virtual Configuration* configuration();

private:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* s_instance;

    // Declared in construction order; the members are destroyed in reverse.
    EffectManagerWithCommandInterface m_effectManager;
    sACNOutput m_sacnOutput;
    OSCManager m_oscManager;
    CommandProcessor m_commandProcessor;
    NotificationManager m_notificationManager;
    Configuration m_configuration;
};
