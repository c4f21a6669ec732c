#pragma once

#include <QObject>
#include <QString>

#include "EffectInterface.h"

class PluginBaseData;

// The root object of an effect library. It keeps no state per instance: every
// call carries the instance it is for and is passed on to it. What it does keep
// is library-wide (one copy per library, as each library links the framework
// on its own): the host's callback and the library's texture, made once on
// initialize() and given to each instance as it is constructed.
//
// A library derives one class from this, adds Q_PLUGIN_METADATA and
// Q_INTERFACES(EffectInterface), and says which instance it creates and which
// texture file it uses.
class EffectDispatcher : public QObject, public EffectInterface
{
    Q_OBJECT
    Q_INTERFACES(EffectInterface)

public:
    // Every effect draws in a world whose longer side spans -100..100.
    static constexpr float WorldScale = 100.0f;

    PluginBaseData* createData() override;
    void destroyData(PluginBaseData* data) override;
    void initialize(EffectInterfaceCallback* callback) override;
    void shutdown() override;
    void reset(PluginBaseData* data) override;
    void setViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) override;
    void setOverlayViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) override;
    void update(PluginBaseData* data, int ms) override;
    void draw(PluginBaseData* data) override;
    void drawOverlay(PluginBaseData* data) override;
    void touch(PluginBaseData* data, const GlimUtils::sTouch* point) override;
    void setSlider(PluginBaseData* data, int index, float value) override;
    void setStartColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue) override;
    void setEndColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) override;

    // Null outside initialize() .. shutdown().
    static EffectInterfaceCallback* hostCallback();
    // 0 when the library has none: instances then draw untextured.
    static unsigned int libraryTexture();

protected:
    EffectDispatcher() = default;
    // A new instance of the library's effect, made with WorldScale.
    virtual PluginBaseData* newInstance() = 0;
    // Looked up in the library's own folder.
    virtual QString textureFileName() const = 0;
};
