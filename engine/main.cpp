#include "Engine.h"
#include "GlimApplication.h"
#include "GlimUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <cstdint>
#include <new>

namespace {

// Stands in for the main window until it exists: it owns the engine's
// lifetime exactly as the main window will (created first in the
// constructor, settings stored and the engine destroyed last in the
// destructor).
class StageWindow : public QWidget
{
public:
    StageWindow()
    {
        Engine::create();
        Engine::instance()->configuration()->setDefaultClipColor(defaultClipColor());
        Engine::instance()->restoreSettings();
        // The plug-ins live beside the program, wherever it was started from.
        Engine::instance()->loadPlugins(
            QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/assets/plugins")));
        setWindowTitle(QStringLiteral("lumaTile"));
        resize(kInitialWidth, kInitialHeight);
    }

    ~StageWindow() override
    {
        Engine::instance()->storeSettings();
        Engine::destroy();
    }

private:
    // The first colour of the clip palette (column 1 of row 0), which the
    // colour label selector will own once the clip panels exist.
    static std::uint32_t defaultClipColor()
    {
        constexpr float kPaletteColumn = 1.0f;
        constexpr float kPaletteCells = 25.0f;
        constexpr float kPaletteHueSpan = 0.95f;
        GlimUtils::sRGB rgb;
        GlimUtils::hueTableColor(kPaletteColumn / kPaletteCells * kPaletteHueSpan, rgb);
        std::uint32_t argb = 0;
        GlimUtils::rgbToUInt(rgb, argb);
        return argb;
    }

    static constexpr int kInitialWidth = 1280;
    static constexpr int kInitialHeight = 800;
};

} // namespace

int main(int argc, char** argv)
{
    GlimApplication app(argc, argv);
    StageWindow* window = new (std::nothrow) StageWindow();
    if (!window)
        return 1;
    window->show();
    window->activateWindow();
    const int result = app.exec();
    delete window;
    return result;
}
