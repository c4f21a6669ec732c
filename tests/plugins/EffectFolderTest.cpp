// The build's real plug-in folder, loaded by the program's own plug-in host:
// every effect library loads without a failure message, and each makes its
// texture in the stage's context and gives it back when unloaded.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryFile>

#include <cstdio>
#include <map>
#include <unistd.h>

#include "EffectInterface.h"
#include "EffectPlugin.h"
#include "PluginManager.h"
#include "TouchPadClient.h"

namespace {

// Hands out texture names and tracks which are alive.
class FakeStage : public TouchPadClient
{
public:
    void viewport(int& w, int& h, float& x, float& y) override { w = h = 64, x = y = 1.0f; }
    void overlayViewport(int& w, int& h, float& x, float& y) override { w = h = 64, x = y = 1.0f; }
    unsigned int bindPixmapTexture(const QPixmap&, unsigned int, int) override { return 0; }
    unsigned int bindImageTexture(const QImage& image, unsigned int, int) override
    {
        live[next] = image.size();
        return next++;
    }
    void deleteTexture(unsigned int texture) override { live.erase(texture); }

    std::map<unsigned int, QSize> live;
    unsigned int next = 1;
};

// Whatever the host prints to standard output while `run` runs.
template <typename F>
std::string captureStdout(F run)
{
    std::fflush(stdout);
    QTemporaryFile file;
    EXPECT_TRUE(file.open());
    const int saved = dup(STDOUT_FILENO);
    dup2(file.handle(), STDOUT_FILENO);
    run();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    file.seek(0);
    return file.readAll().toStdString();
}

TEST(EffectFolder, LoadsEveryEffectThroughTheHost)
{
    FakeStage stage;
    PluginManager manager;
    manager.setTouchPadClient(&stage);
    const std::string printed = captureStdout([&] { manager.loadPlugins(QDir(QStringLiteral(LUMA_PLUGIN_DIR))); });

    EXPECT_EQ(printed.find("Failed to load plugin"), std::string::npos) << printed;
    const char* expected[] = {"Aquavat", "Ashlift", "Daziva", "Dedod", "Faeglint", "Pulzo"};
    ASSERT_EQ(manager.plugins().size(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i) {
        QString name;
        ASSERT_TRUE(manager.pluginName(i, name));
        EXPECT_EQ(name, QStringLiteral("%1/%1.so").arg(expected[i]));
        EXPECT_NE(manager.plugins()[i]->effectInterface(), nullptr) << expected[i];
        EXPECT_NE(manager.pluginIcon(i), nullptr) << expected[i];
    }
    // One texture per library, all of them the generated square pictures.
    EXPECT_EQ(stage.live.size(), 6u);
    for (const auto& texture : stage.live)
        EXPECT_EQ(texture.second, QSize(128, 128));

    // An instance runs through the host's interface.
    EffectInterface* effect = manager.plugins()[0]->effectInterface();
    ASSERT_NE(effect, nullptr);
    PluginBaseData* data = effect->createData();
    ASSERT_NE(data, nullptr);
    effect->setViewport(data, 64, 64, 1.0f, 1.0f);
    effect->update(data, 10);
    effect->destroyData(data);

    manager.unloadPlugins();
    EXPECT_TRUE(stage.live.empty());
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
