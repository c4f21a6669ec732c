/*
 * Creates the effect's data object and names its texture file.
 */
#include "FaeglintPlugin.h"

#include "FaeglintPluginData.h"

PluginBaseData* FaeglintPlugin::newInstance()
{
    return new FaeglintPluginData(WorldScale);
}

QString FaeglintPlugin::textureFileName() const
{
    return QStringLiteral("Fire.png");
}
