// The effect libraries as the build leaves them in its assets folder: each
// loads as a Qt plug-in, answers to the effect interface, makes its texture
// through the host on initialize and gives it back on shutdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPluginLoader>

#include "EffectInterface.h"
#include "GlimUtils.h"
#include "MockHostCallback.h"

namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::StrictMock;

constexpr unsigned int GlTexture2D = 0x0DE1;
constexpr int GlRgba = 0x1908;
constexpr unsigned int HostTexture = 7;
constexpr int MaxIconSide = 64;

// The name serves as folder, as file name before ".so", as class name before "Plugin" and as test
// name suffix, so it must match the build exactly and hold only characters GoogleTest accepts. The
// texture is the file name the library asks the host for.
struct Library
{
    const char* name;
    const char* texture;
};

const Library Libraries[] = {
    {"Aquavat", "ParticleOrb.png"}, {"Daziva", "Fire.png"},     {"Faeglint", "Fire.png"},
    {"Pulzo", "Texture.png"},       {"Dedod", "Texture.png"},   {"Ashlift", "Texture.png"},
};

class EffectLibraryTest : public ::testing::TestWithParam<Library>
{
};

TEST_P(EffectLibraryTest, LoadsAndRunsAnInstance)
{
    const Library& lib = GetParam();
    // The macro must expand to a string literal, since it is joined with "/" at compile time.
    const QDir folder(QStringLiteral(LUMA_PLUGIN_DIR "/") + lib.name);
    const QString file = folder.absoluteFilePath(QStringLiteral("%1.so").arg(lib.name));
    // Checked first, so that a library that was not built is told apart from one that fails to
    // load.
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();

    QPluginLoader loader(file);
    ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->metaObject()->className(), QStringLiteral("%1Plugin").arg(lib.name));
    EffectInterface* effect = qobject_cast<EffectInterface*>(root);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(root->qt_metacast("EffectInterface"), static_cast<void*>(effect));
    EXPECT_EQ(root->qt_metacast("com.qlx.Plugin.EffectInterface"), static_cast<void*>(effect));
    EXPECT_EQ(root->qt_metacast(QStringLiteral("%1Plugin").arg(lib.name).toLatin1().constData()),
              static_cast<void*>(root));
    // One root object per library.
    EXPECT_EQ(loader.instance(), root);

    // Declared before initialize and alive past shutdown, because the library calls back into it
    // in both.
    StrictMock<MockHostCallback> host(folder);
    EXPECT_CALL(host, filePath(QString(lib.texture), _));
    EXPECT_CALL(host, bindImageTexture(_, GlTexture2D, GlRgba))
        .WillOnce(Invoke([](const QImage& image, unsigned int, int) {
            EXPECT_FALSE(image.isNull());
            return HostTexture;
        }));
    effect->initialize(&host);

    PluginBaseData* data = effect->createData();
    ASSERT_NE(data, nullptr);
    const GlimUtils::sTouch point(0, GlimUtils::sTouch::Pressed, 0.1f, 0.2f);
    // draw and drawOverlay are left out, as nothing here makes a GL context.
    effect->reset(data);
    effect->setViewport(data, 320, 200, 1.0f, 0.625f);
    effect->setOverlayViewport(data, 640, 400, 1.0f, 0.625f);
    effect->setSlider(data, 0, 1.0f);
    effect->setStartColor(data, 255, 255, 0, 0);
    effect->setEndColor(data, 255, 0, 0, 255);
    effect->touch(data, &point);
    effect->update(data, 16);
    effect->destroyData(data);

    // One deletion is expected, so the second shutdown must not ask for another.
    EXPECT_CALL(host, deleteTexture(HostTexture));
    effect->shutdown();
    effect->shutdown();
    // Unloading destroys the root object, so root and effect must not be used after this line.
    EXPECT_TRUE(loader.unload());
}

TEST_P(EffectLibraryTest, ItsFolderHoldsAnIconTheHostShowsUnscaled)
{
    const Library& lib = GetParam();
    const QDir folder(QStringLiteral(LUMA_PLUGIN_DIR "/") + lib.name);
    const QImage icon(folder.absoluteFilePath(QStringLiteral("Icon.png")));
    ASSERT_FALSE(icon.isNull());
    // The limit is for either side: 64 by 64 passes, 65 by 10 does not.
    EXPECT_LE(icon.width(), MaxIconSide);
    EXPECT_LE(icon.height(), MaxIconSide);
    // The library is the only shared object, so the host cannot pick another.
    EXPECT_EQ(folder.entryList({QStringLiteral("*.so")}, QDir::Files).size(), 1);
}

// The generator puts the library's name in place of an index, so a failure shows up as, for
// example, Build/EffectLibraryTest.LoadsAndRunsAnInstance/Pulzo.
INSTANTIATE_TEST_SUITE_P(Build, EffectLibraryTest, ::testing::ValuesIn(Libraries),
                         [](const ::testing::TestParamInfo<Library>& info) { return std::string(info.param.name); });

} // namespace
