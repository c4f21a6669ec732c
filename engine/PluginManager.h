#pragma once

#include <QDir>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

class EffectPlugin;
class PluginManagerClient;
class QPixmap;
class TouchPadClient;

// The effect libraries, one per sub-folder of the plug-in folder. A plug-in's
// index is its position in load order and stays fixed until unloading; a
// library that fails to load keeps its index so that indexes of the others
// do not shift.
class PluginManager
{
public:
    PluginManager();
    virtual ~PluginManager();

    // Unloads what is loaded, then loads the first library of every
    // sub-folder, in name order, reporting progress after each sub-folder.
    virtual void loadPlugins(const QDir& folder);
    virtual void unloadPlugins();
    virtual void setClient(PluginManagerClient* client);
    // Handed to plug-ins created afterwards.
    virtual void setTouchPadClient(TouchPadClient* host);
    virtual const std::vector<EffectPlugin*>& plugins() const;
    virtual const std::map<QString, std::uint32_t>& pluginIndexes() const;
    virtual bool pluginIndex(const QString& identifier, std::uint32_t& index) const;
    virtual bool pluginName(std::uint32_t index, QString& identifier) const;
    virtual TouchPadClient* touchPadClient() const;
    // Null when out of range or the plug-in has no icon.
    virtual QPixmap* pluginIcon(std::uint32_t index) const;

    PluginManager(const PluginManager&) = delete;
    PluginManager& operator=(const PluginManager&) = delete;

private:
    std::vector<EffectPlugin*> plugins_;
    std::map<QString, std::uint32_t> indexes_;
    PluginManagerClient* client_;
    TouchPadClient* host_;
};
