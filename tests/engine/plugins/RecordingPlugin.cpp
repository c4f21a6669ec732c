// A stand-in effect library that appends every call it receives, with its
// arguments, to the file named by LUMA_RECORDING_LOG. The file outlives the
// library, so a test can read what happened even after the host unloaded it.
//
// Each line starts with the name of the folder the library was loaded from
// (learnt from the host callback in initialize), so copies loaded from
// different folders can be told apart.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QObject>
#include <QString>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "EffectInterface.h"
#include "GlimUtils.h"

namespace {

const char* const LogVariable = "LUMA_RECORDING_LOG";
// While set, every instance asked for is refused.
const char* const RefuseVariable = "LUMA_RECORDING_REFUSE";
const char* const TextureFileName = "Texture.png";
constexpr unsigned int GlTexture2D = 0x0DE1;
constexpr int GlRgba = 0x1908;

// Library-wide, like the real effects.
EffectInterfaceCallback* host = nullptr;
unsigned int texture = 0;
QByteArray folderTag = "?";
int nextSerial = 0;

struct Instance
{
    int serial;
};

void record(const char* format, ...) __attribute__((format(printf, 1, 2)));

void record(const char* format, ...)
{
    const char* path = std::getenv(LogVariable);
    if (!path)
        return;
    FILE* log = std::fopen(path, "a");
    if (!log)
        return;
    std::fprintf(log, "%s ", folderTag.constData());
    va_list args;
    va_start(args, format);
    std::vfprintf(log, format, args);
    va_end(args);
    std::fputc('\n', log);
    std::fclose(log);
}

int serialOf(PluginBaseData* data)
{
    return data ? reinterpret_cast<Instance*>(data)->serial : -1;
}

} // namespace

class RecordingPlugin : public QObject, public EffectInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID LUMA_EFFECT_INTERFACE_IID)
    Q_INTERFACES(EffectInterface)

public:
    PluginBaseData* createData() override
    {
        // Stands for a library that could not get the memory for an instance.
        if (std::getenv(RefuseVariable)) {
            record("createData refused");
            return nullptr;
        }
        Instance* instance = new Instance{nextSerial++};
        record("createData %d", instance->serial);
        return reinterpret_cast<PluginBaseData*>(instance);
    }

    void destroyData(PluginBaseData* data) override
    {
        record("destroyData %d", serialOf(data));
        delete reinterpret_cast<Instance*>(data);
    }

    void initialize(EffectInterfaceCallback* callback) override
    {
        host = callback;
        texture = 0;
        if (!callback) {
            record("initialize null");
            return;
        }
        QString path;
        const QString& returned = callback->filePath(QString::fromLatin1(TextureFileName), path);
        folderTag = QFileInfo(path).dir().dirName().toUtf8();
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        texture = callback->bindImageTexture(image, GlTexture2D, GlRgba);
        record("initialize filePath=%s same=%d texture=%u", path.toUtf8().constData(), &returned == &path ? 1 : 0,
               texture);
    }

    void shutdown() override
    {
        if (!host) {
            record("shutdown without host");
            return;
        }
        if (texture != 0)
            host->deleteTexture(texture);
        record("shutdown texture=%u", texture);
        texture = 0;
        host = nullptr;
    }

    void reset(PluginBaseData* data) override { record("reset %d", serialOf(data)); }

    void setViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) override
    {
        record("setViewport %d %d %d %g %g", serialOf(data), width, height, extentX, extentY);
    }

    void setOverlayViewport(PluginBaseData* data, int width, int height, float extentX, float extentY) override
    {
        record("setOverlayViewport %d %d %d %g %g", serialOf(data), width, height, extentX, extentY);
    }

    void update(PluginBaseData* data, int ms) override { record("update %d %d", serialOf(data), ms); }
    void draw(PluginBaseData* data) override { record("draw %d", serialOf(data)); }
    void drawOverlay(PluginBaseData* data) override { record("drawOverlay %d", serialOf(data)); }

    void touch(PluginBaseData* data, const GlimUtils::sTouch* point) override
    {
        if (!point) {
            record("touch %d null", serialOf(data));
            return;
        }
        record("touch %d id=%u state=%u x=%g y=%g", serialOf(data), point->id, point->state, point->x, point->y);
    }

    void setSlider(PluginBaseData* data, int index, float value) override
    {
        record("setSlider %d %d %g", serialOf(data), index, value);
    }

    void setStartColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                       std::uint8_t blue) override
    {
        record("setStartColor %d a=%u r=%u g=%u b=%u", serialOf(data), alpha, red, green, blue);
    }

    void setEndColor(PluginBaseData* data, std::uint8_t alpha, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue) override
    {
        record("setEndColor %d a=%u r=%u g=%u b=%u", serialOf(data), alpha, red, green, blue);
    }
};

#include "RecordingPlugin.moc"
