#include "FaeglintPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* FaeglintPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString FaeglintPlugin::textureFileName() const
{
    return QStringLiteral("Fire.png");
}
