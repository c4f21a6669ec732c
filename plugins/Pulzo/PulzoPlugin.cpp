#include "PulzoPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* PulzoPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString PulzoPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
