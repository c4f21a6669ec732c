#pragma once

#include <QDir>
#include <QString>
#include <cstdint>

#include "EffectInterface.h"
#include "EffectInterfaceCallback.h"

class QPixmap;
class QPluginLoader;
class TouchPadClient;

// One effect library: loaded on first use, unloaded when the last user lets
// go. Serves the library as its host callback (files of its folder, textures
// in the stage's context).
class EffectPlugin : public EffectInterfaceCallback
{
public:
    // The library is `fileName` inside `folder`; nothing is loaded until the
    // first acquire.
    EffectPlugin(TouchPadClient* host, const QDir& folder, const QString& fileName, const QString& identifier);

    QString& filePath(const QString& name, QString& path) override;
    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override;
    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override;
    void deleteTexture(unsigned int texture) override;

    // Unloads the library if still loaded, without shutting it down.
    virtual ~EffectPlugin();

    // The first user loads and initialises the library.
    virtual void acquire();
    // The last user shuts the library down and unloads it.
    virtual void release();
    // Null unless the library is loaded and implements EffectInterface.
    virtual EffectInterface* effectInterface();
    // The identifier show files store: sub-folder, separator, file name.
    virtual const QString& name() const;

    // The scaled "Icon.png" of the plug-in's folder, or null.
    QPixmap* icon() const { return icon_; }
    std::int32_t useCount() const { return useCount_; }

    EffectPlugin(const EffectPlugin&) = delete;
    EffectPlugin& operator=(const EffectPlugin&) = delete;

private:
    std::int32_t useCount_;
    QDir folder_;
    QString identifier_;
    QPluginLoader* loader_;
    QPixmap* icon_;
    TouchPadClient* host_;
};
