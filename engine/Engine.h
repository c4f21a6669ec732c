#pragma once

#include "CommandProcessor.h"
#include "Configuration.h"
#include "EffectManagerWithCommandInterface.h"
#include "NotificationManager.h"
#include "OSCManager.h"
#include "ShowFile.h"
#include "sACNOutput.h"

#include <QDir>
#include <QString>

// The one object that owns every engine-side part of the program.  It lives
// from Engine::create (first thing in the main window's constructor) to
// Engine::destroy (last thing in its destructor) and is used on the GUI
// thread only.
class Engine : public ShowFile::Client
{
public:
    static void create();
    static Engine* instance();
    static void destroy();

    // Plug-in index <-> the identifier stored in show files.
    bool pluginName(int index, QString& identifier) override;
    bool pluginIndex(const QString& identifier, int& index) override;

    virtual ~Engine();

    // Start-up: the settings store is brought up to date and the stored
    // state is replayed as commands; the show starts unmodified.
    virtual void restoreSettings();
    // Exit: the current state goes back into the settings store, and the
    // store is written at once.
    virtual void storeSettings();
    virtual void loadPlugins(const QDir& folder);
    virtual void unloadPlugins();

    virtual EffectManagerWithCommandInterface* effectManager();
    virtual CommandProcessor* commandProcessor();
    virtual NotificationManager* notificationManager();
    virtual sACNOutput* sacnOutput();
    virtual OSCManager* oscManager();
    virtual Configuration* configuration();

    // Shows. An empty path loads the empty show; every load clears the
    // modified flag, a save only when it fully succeeds.
    virtual bool loadShow(const QString& path);
    virtual bool newShow();
    virtual bool openShow(const QString& path);
    virtual bool saveShow(const QString& path);

private:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The load itself; may throw std::bad_alloc, which loadShow catches.
    bool loadShowParts(const QString& path);

    static Engine* s_instance;

    // Declared in construction order; the members are destroyed in reverse.
    EffectManagerWithCommandInterface m_effectManager;
    sACNOutput m_sacnOutput;
    OSCManager m_oscManager;
    CommandProcessor m_commandProcessor;
    NotificationManager m_notificationManager;
    Configuration m_configuration;
};
