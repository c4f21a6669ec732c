#pragma once

#include "EffectDispatcher.h"

// The root object of the Faeglint library.
class FaeglintPlugin : public EffectDispatcher
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.qlx.Plugin.EffectInterface")
    Q_INTERFACES(EffectInterface)

public:
    FaeglintPlugin() = default;

protected:
    PluginBaseData* newInstance() override;
    QString textureFileName() const override;
};
