#include "AquavatPlugin.h"

#include "PluginBaseData.h"

PluginBaseData* AquavatPlugin::newInstance()
{
    return new PluginBaseData(WorldScale);
}

QString AquavatPlugin::textureFileName() const
{
    return QStringLiteral("ParticleOrb.png");
}
