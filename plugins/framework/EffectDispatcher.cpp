/*
 * Forwards host calls to the effect instance they carry and holds the callback and texture that a
 * library's instances share. initialize() has to run before createData() for a new instance to
 * find the callback and texture through the static getters. The other calls then go straight to
 * the instance, and a null one is skipped. shutdown() gives the texture back through the same
 * callback that made it, so the callback has to stay valid until then.
 */
#include "EffectDispatcher.h"

#include <GL/gl.h>

#include <QImage>

#include "PluginBaseData.h"

namespace {
EffectInterfaceCallback* s_callback = nullptr;
unsigned int s_texture = 0;
} // namespace

// Static, so code without a pointer to the root object, such as an instance's constructor, can
// reach the callback.
EffectInterfaceCallback* EffectDispatcher::hostCallback()
{
    return s_callback;
}

unsigned int EffectDispatcher::libraryTexture()
{
    return s_texture;
}

PluginBaseData* EffectDispatcher::createData()
{
    // Nothing thrown in here may reach the host: an instance without the
    // memory for its pools is no instance, and the host draws nothing for it.
    try {
        // The derived library class picks the concrete type; the host owns the result and hands it
        // back through destroyData().
        return newInstance();
    } catch (...) {
        return nullptr;
    }
}

void EffectDispatcher::destroyData(PluginBaseData* data)
{
    // Deleting null does nothing in C++, so this needs no check of its own.
    delete data;
}

void EffectDispatcher::initialize(EffectInterfaceCallback* callback)
{
    s_callback = callback;
    // Cleared before the early return and the image load, so a null callback or an unreadable
    // picture leaves the texture at 0.
    s_texture = 0;
    if (!callback)
        return;

    QString path;
    callback->filePath(textureFileName(), path);
    // A missing texture is not an error: the effect draws untextured.
    QImage image(path);
    if (!image.isNull())
        s_texture = callback->bindImageTexture(image, GL_TEXTURE_2D, GL_RGBA);
}

void EffectDispatcher::shutdown()
{
    // Also makes a second shutdown(), or one after a null callback, do nothing.
    if (!s_callback)
        return;
    if (s_texture) {
        // The texture can only be deleted through the callback, so s_callback is cleared last.
        // Clearing it first would leave nothing to call here.
        s_callback->deleteTexture(s_texture);
        s_texture = 0;
    }
    s_callback = nullptr;
}

void EffectDispatcher::reset(PluginBaseData* data)
{
    if (data)
        data->reset();
}

void EffectDispatcher::setViewport(PluginBaseData* data, int width, int height, float extentX, float extentY)
{
    if (data)
        data->setViewport(width, height, extentX, extentY);
}

void EffectDispatcher::setOverlayViewport(PluginBaseData* data, int width, int height, float extentX,
                                          float extentY)
{
    if (data)
        data->setOverlayViewport(width, height, extentX, extentY);
}

void EffectDispatcher::update(PluginBaseData* data, int ms)
{
    if (data)
        data->update(ms);
}

void EffectDispatcher::draw(PluginBaseData* data)
{
    if (data)
        data->draw();
}

void EffectDispatcher::drawOverlay(PluginBaseData* data)
{
    if (data)
        data->drawOverlay();
}

void EffectDispatcher::touch(PluginBaseData* data, const GlimUtils::sTouch* point)
{
    if (data)
        data->touch(point);
}

// Any index is passed on unchecked; the instance decides which ones it reacts to.
void EffectDispatcher::setSlider(PluginBaseData* data, int index, float value)
{
    if (data)
        data->setSlider(index, value);
}

void EffectDispatcher::setStartColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red,
                                     std::uint8_t green, std::uint8_t blue)
{
    if (data)
        data->setStartColor(alpha, red, green, blue);
}

void EffectDispatcher::setEndColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                                   std::uint8_t blue)
{
    if (data)
        data->setEndColor(alpha, red, green, blue);
}
