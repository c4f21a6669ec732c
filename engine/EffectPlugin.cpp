/*
 * Ties the loaded state of one effect library to a use count. Construction only records the
 * library's path and reads the folder's icon; the first acquire loads the library and calls its
 * initialize with this object as callback, and the matching last release shuts it down and unloads
 * it. Between those calls the library asks back here for file paths and textures, and texture
 * requests go on to the host. Calls into the library go through effectInterface, which answers
 * null until a load has succeeded.
 */
#include "EffectPlugin.h"

#include <QImage>
#include <QPixmap>
#include <QPluginLoader>
#include <cstdio>

#include "TouchPadClient.h"

namespace {

const char* const IconFileName = "Icon.png";
// Icons are shown at most this many pixels on their longer side.
constexpr int IconMaxExtent = 64;

void printOut(const QByteArray& text)
{
    std::fputs(text.constData(), stdout);
    std::fflush(stdout);
}

} // namespace

EffectPlugin::EffectPlugin(TouchPadClient* host, const QDir& folder, const QString& fileName,
                           const QString& identifier)
    : useCount_(0), folder_(folder), identifier_(identifier), loader_(nullptr), icon_(nullptr), host_(host)
{
    const QString path = folder_.absoluteFilePath(fileName);
    printOut(QStringLiteral("Loading plugin \"%1\"\n").arg(path).toLocal8Bit());

    loader_ = new QPluginLoader();
    loader_->setFileName(path);

    QPixmap pixmap(folder_.absoluteFilePath(QLatin1String(IconFileName)));
    // A missing or unreadable icon is no error: icon_ stays null.
    if (!pixmap.isNull()) {
        // Only the longer side is set and the ratio kept: 128 x 32 becomes 64 x 16. Small icons
        // are not enlarged.
        if (pixmap.width() > IconMaxExtent || pixmap.height() > IconMaxExtent) {
            pixmap = pixmap.height() > pixmap.width()
                         ? pixmap.scaledToHeight(IconMaxExtent, Qt::SmoothTransformation)
                         : pixmap.scaledToWidth(IconMaxExtent, Qt::SmoothTransformation);
        }
        icon_ = new QPixmap(pixmap);
    }
}

EffectPlugin::~EffectPlugin()
{
    delete icon_;
    // Deleting a QPluginLoader does not unload its library, so that is done explicitly first.
    if (loader_->isLoaded())
        loader_->unload();
    delete loader_;
}

QString& EffectPlugin::filePath(const QString& name, QString& path)
{
    // The path is built without checking that the file exists; the result is the caller's own
    // string, returned for chaining.
    path = folder_.absoluteFilePath(name);
    return path;
}

unsigned int EffectPlugin::bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format)
{
    // Without a host the answer is 0, which GL never uses as the name of a generated texture.
    return host_ ? host_->bindPixmapTexture(pixmap, target, format) : 0;
}

unsigned int EffectPlugin::bindImageTexture(const QImage& image, unsigned int target, int format)
{
    return host_ ? host_->bindImageTexture(image, target, format) : 0;
}

void EffectPlugin::deleteTexture(unsigned int texture)
{
    if (host_)
        host_->deleteTexture(texture);
}

void EffectPlugin::acquire()
{
    if (!loader_)
        return;
    // Post-increment tests the old count, so only the step from 0 to 1 goes on. The count rises
    // even if the load below fails.
    if (useCount_++ != 0)
        return;
    if (!loader_->isLoaded() && !loader_->load()) {
        printOut(QStringLiteral("Failed to load plugin \"%1\"\n%2")
                     .arg(loader_->fileName(), loader_->errorString())
                     .toUtf8());
    }
    // Null after a failed load or for a library without the interface; initialize is then skipped.
    if (EffectInterface* effect = effectInterface())
        effect->initialize(this);
}

void EffectPlugin::release()
{
    if (!loader_)
        return;
    // The old count is tested again: only the step from 1 to 0 goes on.
    if (useCount_-- != 1)
        return;
    // The shutdown code lives in the library, so it must run before the unload.
    if (EffectInterface* effect = effectInterface())
        effect->shutdown();
    if (loader_->isLoaded())
        loader_->unload();
}

EffectInterface* EffectPlugin::effectInterface()
{
    // instance() would load the library itself; only a loaded one counts.
    if (!loader_ || !loader_->isLoaded())
        return nullptr;
    return qobject_cast<EffectInterface*>(loader_->instance());
}

const QString& EffectPlugin::name() const
{
    return identifier_;
}
