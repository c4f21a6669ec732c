#pragma once

#include "EffectDispatcher.h"

// The root object of the Pulzo library.
class PulzoPlugin : public EffectDispatcher
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qlx.Plugin.EffectInterface")
    Q_INTERFACES(EffectInterface)

public:
    PulzoPlugin() = default;

protected:
    PluginBaseData* newInstance() override;
    QString textureFileName() const override;
};
