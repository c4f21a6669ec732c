/*
 * Creates the effect's data object and names its texture file.
 */
#include "DedodPlugin.h"

#include "DedodPluginData.h"

PluginBaseData* DedodPlugin::newInstance()
{
    return new DedodPluginData(WorldScale);
}

QString DedodPlugin::textureFileName() const
{
    return QStringLiteral("Texture.png");
}
