/*
 * Creates the Ashlift effect's data object at WorldScale and names its texture file.
 */
#include "AshliftPlugin.h"

#include "AshliftPluginData.h"

PluginBaseData* AshliftPlugin::newInstance()
{
    return new AshliftPluginData(WorldScale);
}

QString AshliftPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
