/*
 * Builds the plug-in list from disk and owns the objects in it. The vector leads from index to
 * plug-in and the map from identifier back to index; both are filled and emptied together so that
 * they agree. Set the client and the host before loading, since progress goes to the one and each
 * plug-in receives the other when constructed.
 */
#include "PluginManager.h"

#include <QStringList>

#include "EffectPlugin.h"
#include "PluginManagerClient.h"

namespace {

// The shared-library suffix of this platform; identifiers in show files carry it.
const char* const LibraryPattern = "*.so";

} // namespace

PluginManager::PluginManager() : client_(nullptr), host_(nullptr) {}

PluginManager::~PluginManager()
{
    // Inside a destructor this virtual call runs this class's version, not an override further
    // down.
    unloadPlugins();
}

void PluginManager::loadPlugins(const QDir& folder)
{
    // Must be read before unloading empties the vector, or the reset to zero would never be
    // reported.
    const bool hadPlugins = !plugins_.empty();
    unloadPlugins();
    if (hadPlugins && client_)
        client_->onLoadProgress(0.0f);

    const QStringList subFolders = folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    const int total = subFolders.size();
    int done = 0;
    for (const QString& subName : subFolders) {
        QDir sub(folder);
        if (sub.cd(subName)) {
            const QStringList libraries =
                sub.entryList(QStringList(QLatin1String(LibraryPattern)), QDir::Files, QDir::Name);
            // A sub-folder without a library takes no index but still counts as progress: with
            // four sub-folders, one of them empty, the fractions are 0.25, 0.5, 0.75 and 1, and
            // the indexes 0 to 2.
            if (!libraries.isEmpty()) {
                const QString& fileName = libraries.first();
                const QString identifier =
                    QStringLiteral("%1%2%3").arg(sub.dirName(), QString(QDir::separator()), fileName);
                EffectPlugin* plugin = new EffectPlugin(host_, sub, fileName, identifier);
                plugin->acquire();
                // The size before the push is the index the plug-in is about to get, so this line
                // has to precede push_back.
                indexes_[identifier] = static_cast<std::uint32_t>(plugins_.size());
                plugins_.push_back(plugin);
            }
        }
        if (client_) {
            ++done;
            client_->onLoadProgress(static_cast<float>(done) / static_cast<float>(total));
        }
    }
}

void PluginManager::unloadPlugins()
{
    // Pointers taken from plugins() dangle after this loop.
    for (EffectPlugin* plugin : plugins_) {
        plugin->release();
        delete plugin;
    }
    plugins_.clear();
    indexes_.clear();
}

void PluginManager::setClient(PluginManagerClient* client)
{
    client_ = client;
}

void PluginManager::setTouchPadClient(TouchPadClient* host)
{
    host_ = host;
}

const std::vector<EffectPlugin*>& PluginManager::plugins() const
{
    return plugins_;
}

const std::map<QString, std::uint32_t>& PluginManager::pluginIndexes() const
{
    return indexes_;
}

bool PluginManager::pluginIndex(const QString& identifier, std::uint32_t& index) const
{
    const auto it = indexes_.find(identifier);
    // On failure the caller's index is left untouched.
    if (it == indexes_.end())
        return false;
    index = it->second;
    return true;
}

bool PluginManager::pluginName(std::uint32_t index, QString& identifier) const
{
    if (index >= plugins_.size())
        return false;
    identifier = plugins_[index]->name();
    return true;
}

TouchPadClient* PluginManager::touchPadClient() const
{
    return host_;
}

QPixmap* PluginManager::pluginIcon(std::uint32_t index) const
{
    if (index >= plugins_.size())
        return nullptr;
    return plugins_[index]->icon();
}
