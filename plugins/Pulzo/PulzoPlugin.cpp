/*
 * Creates the effect's data object and names its texture file.
 */
#include "PulzoPlugin.h"

#include "PulzoPluginData.h"

PluginBaseData* PulzoPlugin::newInstance()
{
    return new PulzoPluginData(WorldScale);
}

QString PulzoPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
