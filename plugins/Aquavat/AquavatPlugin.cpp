/*
 * Creates the Aquavat effect's data object at WorldScale and names its texture file.
 */
#include "AquavatPlugin.h"

#include "AquavatPluginData.h"

PluginBaseData* AquavatPlugin::newInstance()
{
    return new AquavatPluginData(WorldScale);
}

QString AquavatPlugin::textureFileName() const
{
    return QStringLiteral("ParticleOrb.png");
}
