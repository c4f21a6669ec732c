#include "DazivaPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* DazivaPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString DazivaPlugin::textureFileName() const
{
    return QStringLiteral("Fire.png");
}
