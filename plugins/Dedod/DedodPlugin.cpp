#include "DedodPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* DedodPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString DedodPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
