/*
 * Creates the effect's data object and names its texture file.
 */
#include "DazivaPlugin.h"

#include "DazivaPluginData.h"

PluginBaseData* DazivaPlugin::newInstance()
{
    return new DazivaPluginData(WorldScale);
}

QString DazivaPlugin::textureFileName() const
{
    return QStringLiteral("Fire.png");
}
