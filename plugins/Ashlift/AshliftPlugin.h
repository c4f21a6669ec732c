#pragma once

#include "EffectDispatcher.h"

// The root object of the Ashlift library.
class AshliftPlugin : public EffectDispatcher
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qlx.Plugin.EffectInterface")
    Q_INTERFACES(EffectInterface)

public:
    AshliftPlugin() = default;

protected:
    PluginBaseData* newInstance() override;
    QString textureFileName() const override;
};
