#include "Engine.h"

#include "CommandMessage.h"
#include "GlimUtils.h"
#include "Patch.h"
#include "PluginManager.h"
#include "SliderManager.h"
#include "TrackManager.h"

#include <QSize>

#include <new>

Engine* Engine::s_instance = nullptr;

void Engine::create()
{
    if (!s_instance)
        s_instance = new Engine();
}

Engine* Engine::instance()
{
    return s_instance;
}

void Engine::destroy()
{
    if (!s_instance)
        return;
    Engine* engine = s_instance;
    delete engine;
    s_instance = nullptr;
}

Engine::Engine()
{
    // The singleton pointer is set only after construction, so nothing that
    // runs from here may reach the engine through Engine::instance().
    GlimUtils::initialize();
    m_effectManager.initialize();
    m_commandProcessor.setTarget(&m_effectManager);
    m_notificationManager.subscribe(&m_effectManager);
}

Engine::~Engine()
{
    // What the clearing posts is never delivered: the notification manager
    // is shut down right after it.
    m_effectManager.clear();
    m_oscManager.clear();
    // Clearing the patch would start the rig input's thread again, only for
    // the member's own destruction to stop it.
    m_sacnOutput.shutdown();
    m_notificationManager.shutdown();
    GlimUtils::destroyHueTable();
}

bool Engine::pluginName(int index, QString& identifier)
{
    if (index < 0)
        return false;
    return m_effectManager.pluginManager().pluginName(static_cast<std::uint32_t>(index), identifier);
}

bool Engine::pluginIndex(const QString& identifier, int& index)
{
    std::uint32_t found = 0;
    if (!m_effectManager.pluginManager().pluginIndex(identifier, found))
        return false;
    index = static_cast<int>(found);
    return true;
}

bool Engine::loadShow(const QString& path)
{
    // A file can ask for more than the machine holds (a document, clips or
    // segments beyond memory): that load fails like any broken file and
    // leaves an empty show, rather than ending the program.
    try {
        return loadShowParts(path);
    } catch (const std::bad_alloc&) {
    }
    try {
        loadShowParts(QString());
    } catch (const std::bad_alloc&) {
    }
    return false;
}

bool Engine::loadShowParts(const QString& path)
{
    // While a show plays, its tracks' effect instances hold most of the
    // memory it uses, and every load replaces them. They go before anything
    // of the next show is made: with memory full, the new show, or the empty
    // one after a failed load, would otherwise fail for room the old show
    // was about to give back, and leave the old show in place.
    m_effectManager.trackManager().releaseInstances();
    ShowFile file(this);
    file.reset();
    bool result = true;
    if (!path.isEmpty() && !file.read(path))
        result = false;
    // Every part loads, each from a null root when nothing was read.
    const QDomElement root = file.root();
    result = m_effectManager.load(&file, root) && result;
    result = m_sacnOutput.load(&file, root) && result;
    result = m_oscManager.load(&file, root) && result;
    m_notificationManager.flush();
    m_notificationManager.clearModified();
    return result;
}

bool Engine::newShow()
{
    loadShow(QString());
    return true;
}

bool Engine::openShow(const QString& path)
{
    newShow();
    m_notificationManager.flush();
    return loadShow(path);
}

bool Engine::saveShow(const QString& path)
{
    ShowFile file(this);
    if (!file.begin(m_configuration.version()))
        return false;
    QDomElement root = file.root();
    bool result = m_effectManager.save(&file, root);
    result = m_sacnOutput.save(&file, root) && result;
    result = m_oscManager.save(&file, root) && result;
    result = file.write(path) && result;
    if (result)
        m_notificationManager.clearModified();
    return result;
}

void Engine::restoreSettings()
{
    m_configuration.initialize();
    m_sacnOutput.reloadInterfaceAddress();
    m_oscManager.reloadInterfaceAddress();

    // The stored state is replayed through the same commands an operator
    // would send; a value a command refuses leaves its default in place.
    for (int i = 0; i < GlimUtils::SliderCount; ++i) {
        CommandMessage::sSlider slider;
        slider.slider = static_cast<std::uint8_t>(i);
        slider.value = m_configuration.sliderPercent(static_cast<EnumSliders>(i));
        m_commandProcessor.process(CommandMessage::createSetSlider(slider));
    }
    m_commandProcessor.process(CommandMessage::createSetStartColor(m_configuration.sliderStartColor()));
    m_commandProcessor.process(CommandMessage::createSetEndColor(m_configuration.sliderEndColor()));
    m_commandProcessor.process(CommandMessage::createSetRepeat(m_configuration.timelineRepeat()));
    m_commandProcessor.process(CommandMessage::createSetTimelineScale(m_configuration.timelineZoom()));

    QSize offscreen;
    m_configuration.offscreenTextureSize(offscreen);
    m_commandProcessor.process(CommandMessage::createSetOffscreenSize(offscreen.width(), offscreen.height()));

    FxSettings fx;
    fx.blur = m_configuration.fxBlur();
    fx.contrast = m_configuration.fxContrast();
    fx.brightness = m_configuration.fxBrightness();
    fx.transform.translate.x = m_configuration.fxTranslateX();
    fx.transform.translate.y = m_configuration.fxTranslateY();
    fx.transform.scale.x = m_configuration.fxScaleX();
    fx.transform.scale.y = m_configuration.fxScaleY();
    fx.transform.rotate = m_configuration.fxRotate();
    m_commandProcessor.process(CommandMessage::createSetFx(fx));

    m_commandProcessor.process(CommandMessage::createSetRigInput(
        m_configuration.rigInputUniverse(), m_configuration.rigInputPort(), m_configuration.rigInputLayers()));
    m_commandProcessor.process(CommandMessage::createSetOscPort(m_configuration.oscInputPort()));

    m_notificationManager.flush();
    m_notificationManager.clearModified();
}

void Engine::storeSettings()
{
    SliderManager& sliders = m_effectManager.sliderManager();
    for (int i = 0; i < GlimUtils::SliderCount; ++i) {
        const EnumSliders slider = static_cast<EnumSliders>(i);
        m_configuration.setSliderPercent(slider, sliders.slider(slider));
    }
    m_configuration.setSliderStartColor(sliders.startColor());
    m_configuration.setSliderEndColor(sliders.endColor());
    m_configuration.setTimelineRepeat(m_effectManager.trackManager().repeat());
    m_configuration.setTimelineZoom(m_effectManager.timelineScale());

    std::int32_t width = 0;
    std::int32_t height = 0;
    m_effectManager.offscreenSize(width, height);
    m_configuration.setOffscreenTextureSize(QSize(width, height));

    const FxSettings& fx = m_effectManager.fx();
    m_configuration.setFxBlur(fx.blur);
    m_configuration.setFxContrast(fx.contrast);
    m_configuration.setFxBrightness(fx.brightness);
    m_configuration.setFxTranslateX(fx.transform.translate.x);
    m_configuration.setFxTranslateY(fx.transform.translate.y);
    m_configuration.setFxScaleX(fx.transform.scale.x);
    m_configuration.setFxScaleY(fx.transform.scale.y);
    m_configuration.setFxRotate(fx.transform.rotate);

    std::uint16_t universe = 0;
    std::uint16_t port = 0;
    std::uint8_t layers = 0;
    m_sacnOutput.rigInput(universe, port, layers);
    m_configuration.setRigInputUniverse(universe);
    m_configuration.setRigInputPort(port);
    m_configuration.setRigInputLayers(layers);

    std::uint16_t priority = 0;
    if (m_sacnOutput.patchPriority(priority))
        m_configuration.setRigOutputPriority(static_cast<std::uint8_t>(priority));

    m_configuration.setOscInputPort(m_oscManager.port());
    // At exit the event loop has ended: without this the file would only be
    // written when the engine is destroyed, after the plug-ins and the rig
    // output have been shut down.
    m_configuration.sync();
}

void Engine::loadPlugins(const QDir& folder)
{
    m_effectManager.loadPlugins(folder);
}

void Engine::unloadPlugins()
{
    m_effectManager.unloadPlugins();
}

EffectManagerWithCommandInterface* Engine::effectManager()
{
    return &m_effectManager;
}

CommandProcessor* Engine::commandProcessor()
{
    return &m_commandProcessor;
}

NotificationManager* Engine::notificationManager()
{
    return &m_notificationManager;
}

sACNOutput* Engine::sacnOutput()
{
    return &m_sacnOutput;
}

OSCManager* Engine::oscManager()
{
    return &m_oscManager;
}

Configuration* Engine::configuration()
{
    return &m_configuration;
}
