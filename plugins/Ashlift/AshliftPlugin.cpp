#include "AshliftPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* AshliftPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString AshliftPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
