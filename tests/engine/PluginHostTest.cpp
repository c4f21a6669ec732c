// The plug-in host against real libraries: a recording effect, a Qt plug-in
// that is no effect, and a library that is no plug-in, laid out in a plug-in
// folder made for each test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "EffectPlugin.h"
#include "GlimUtils.h"
#include "PluginFolder.h"
#include "PluginManager.h"
#include "PluginManagerClient.h"
#include "TouchPadClient.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Calls are logged in decimal, so the expectations below show 0x0DE1 as 3553 and 0x1908 as 6408.
constexpr unsigned int GlTexture2D = 0x0DE1;
constexpr int GlRgba = 0x1908;
// Must not be 0, which is what a plug-in without a stage gets, or the two cases could not be told
// apart.
constexpr unsigned int HostTexture = 77;

// Stands in for the stage: hands out one texture name and remembers requests.
class FakeStage : public TouchPadClient
{
public:
    void viewport(int& width, int& height, float& extentX, float& extentY) override
    {
        width = height = 0;
        extentX = extentY = 0.0f;
    }
    void overlayViewport(int& width, int& height, float& extentX, float& extentY) override
    {
        viewport(width, height, extentX, extentY);
    }
    unsigned int bindPixmapTexture(const QPixmap& pixmap, unsigned int target, int format) override
    {
        // Size, target and format are written as text, and the tests compare whole lines, so a
        // change of this layout breaks their expectations.
        calls << QStringLiteral("bindPixmap %1x%2 %3 %4").arg(pixmap.width()).arg(pixmap.height()).arg(target).arg(format);
        return HostTexture;
    }
    unsigned int bindImageTexture(const QImage& image, unsigned int target, int format) override
    {
        calls << QStringLiteral("bindImage %1x%2 %3 %4").arg(image.width()).arg(image.height()).arg(target).arg(format);
        return HostTexture;
    }
    void deleteTexture(unsigned int texture) override { calls << QStringLiteral("delete %1").arg(texture); }

    QStringList calls;
};

// The fixture is itself the manager's client, so progress reports arrive in the same object that
// owns the log.
class PluginHostTest : public ::testing::Test, public PluginManagerClient
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        root = QDir(scratch.path());
        // The log lies beside the plug-in folder, not in it, so the manager never meets it while
        // scanning.
        logPath = root.absoluteFilePath(QStringLiteral("calls.log"));
        // Set before a test loads any library, so that the first initialize already finds its log.
        PluginFolder::useRecordingLog(logPath);
        ASSERT_TRUE(root.mkdir(QStringLiteral("plugins")));
        pluginRoot = QDir(root.absoluteFilePath(QStringLiteral("plugins")));
    }

    // The progress goes into the plug-ins' log so that its order against
    // their calls shows.
    void onLoadProgress(float fraction) override
    {
        progress.push_back(fraction);
        // The default precision of six digits turns 0.2f, which is about 0.200000003 as a double,
        // into "0.2", and 1.0f into "1".
        appendLog(QStringLiteral("progress %1").arg(double(fraction)));
    }

    // Creates the sub-folder when needed and gives its absolute path; calling it again for the
    // same name is harmless.
    QDir folder(const QString& name)
    {
        pluginRoot.mkpath(name);
        return QDir(pluginRoot.absoluteFilePath(name));
    }

    // The assertion needs a function returning void. When it fails it ends this helper only, and
    // the calling test runs on with the failure recorded.
    static void install(const char* library, const QDir& dir, const QString& fileName)
    {
        ASSERT_TRUE(PluginFolder::install(library, dir, fileName));
    }

    // The recording library as the plug-in "Fx/Fx.so", already in use by one
    // user; the host's loading message stays out of the test's output.
    std::unique_ptr<EffectPlugin> acquiredRecordingFx()
    {
        const QDir dir = folder("Fx");
        install(RECORDING_PLUGIN_PATH, dir, "Fx.so");
        ::testing::internal::CaptureStdout();
        // No stage is given, so the texture number in this plug-in's log lines is 0.
        std::unique_ptr<EffectPlugin> plugin(
            new EffectPlugin(nullptr, dir, QStringLiteral("Fx.so"), QStringLiteral("Fx/Fx.so")));
        plugin->acquire();
        ::testing::internal::GetCapturedStdout();
        return plugin;
    }

    static void writeIcon(const QDir& dir, int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(dir.absoluteFilePath(QStringLiteral("Icon.png"))));
    }

    void appendLog(const QString& line)
    {
        // Opened and closed for each line, because the library appends to the same file in
        // between. Append mode also makes the file anew after takeLog has removed it.
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::Append | QIODevice::Text));
        file.write(line.toUtf8() + '\n');
    }

    // Reading also removes the log, so each call returns just what came since the last one. Some
    // tests call it only to throw away the lines from their setup.
    QStringList takeLog() { return PluginFolder::takeRecordingLog(logPath); }

    // Turns Qt strings into standard ones for the matchers. Despite the name, std:: still means
    // the library inside this class, since a name before :: is looked up among namespaces and
    // types only.
    static std::vector<std::string> std(const QStringList& lines)
    {
        std::vector<std::string> out;
        for (const QString& line : lines)
            out.push_back(line.toStdString());
        return out;
    }

    // The X's are replaced to make a unique name, and the folder goes away with the object. It is
    // declared first and so destroyed last of these members.
    QTemporaryDir scratch{QDir(qEnvironmentVariable("LUMA_TEST_SCRATCH", QDir::tempPath()))
                              .absoluteFilePath(QStringLiteral("pluginhost-XXXXXX"))};
    QDir root;
    QDir pluginRoot;
    QString logPath;
    std::vector<float> progress;
};

TEST_F(PluginHostTest, LoadsFirstLibraryOfEachSubFolderInNameOrderAndKeepsFailuresIndexed)
{
    // Made out of name order on purpose.
    install(FOREIGN_PLUGIN_PATH, folder("Echo"), "Echo.so");
    // Five sub-folders are made in all, from Alpha to Echo, so each is worth 0.2 of the progress.
    QDir delta = folder("Delta");
    install(RECORDING_PLUGIN_PATH, delta, "Delta.so");
    writeIcon(delta, 128, 32);
    QDir charlie = folder("Charlie");
    install(BROKEN_LIBRARY_PATH, charlie, "broken.so");
    writeIcon(charlie, 32, 32);
    // Two libraries in one folder: a2.so comes first by name and is taken, although b1.so was
    // installed before it.
    QDir bravo = folder("Bravo");
    install(RECORDING_PLUGIN_PATH, bravo, "b1.so");
    install(RECORDING_PLUGIN_PATH, bravo, "a2.so");
    folder("Alpha"); // no library: no plug-in, but counts for the progress
    install(BROKEN_LIBRARY_PATH, pluginRoot, "loose.so"); // not in a sub-folder

    FakeStage stage;
    PluginManager manager;
    manager.setClient(this);
    // Must be set before loading, because the effects ask for their texture while they are
    // initialised.
    manager.setTouchPadClient(&stage);
    ::testing::internal::CaptureStdout();
    manager.loadPlugins(pluginRoot);
    const std::string out = ::testing::internal::GetCapturedStdout();

    const QString abs = pluginRoot.absolutePath();
    const QString brokenPath = abs + "/Charlie/broken.so";
    EXPECT_THAT(out, HasSubstr(QStringLiteral("Loading plugin \"%1/Bravo/a2.so\"\n").arg(abs).toStdString()));
    EXPECT_THAT(out, HasSubstr(QStringLiteral("Loading plugin \"%1\"\nFailed to load plugin \"%1\"\n")
                                   .arg(brokenPath)
                                   .toStdString()));
    EXPECT_EQ(out.find("b1.so"), std::string::npos);
    EXPECT_EQ(out.find("loose.so"), std::string::npos);
    // Echo's foreign plug-in does not count as a failure to load: it has no effect interface, but
    // the message appears for Charlie alone.
    EXPECT_EQ(QString::fromStdString(out).count("Failed to load plugin"), 1);

    EXPECT_THAT(progress, ElementsAre(0.2f, 0.4f, 0.6f, 0.8f, 1.0f));

    // Alpha has no library and takes no index, so Bravo is 0, Charlie 1, Delta 2 and Echo 3. The
    // failed library keeps its place, so the ones after it do not move down.
    const char* const expectedIds[] = {"Bravo/a2.so", "Charlie/broken.so", "Delta/Delta.so", "Echo/Echo.so"};
    ASSERT_EQ(manager.plugins().size(), 4u);
    ASSERT_EQ(manager.pluginIndexes().size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expectedIds[i]);
        // A value no plug-in here can have, so an index that was not written would show.
        std::uint32_t index = 99;
        EXPECT_TRUE(manager.pluginIndex(QString::fromLatin1(expectedIds[i]), index));
        EXPECT_EQ(index, i);
        QString id;
        EXPECT_TRUE(manager.pluginName(i, id));
        EXPECT_EQ(id, QString::fromLatin1(expectedIds[i]));
        // The manager itself is the one user of each plug-in, the failed one included.
        EXPECT_EQ(manager.plugins()[i]->useCount(), 1);
    }
    std::uint32_t untouched = 99;
    EXPECT_FALSE(manager.pluginIndex(QStringLiteral("Bravo/b1.so"), untouched));
    EXPECT_FALSE(manager.pluginIndex(QStringLiteral("Alpha"), untouched));
    EXPECT_EQ(untouched, 99u);
    QString noName = QStringLiteral("unchanged");
    // 4 is the first index past the end: the answer is false and the string stays as it was.
    EXPECT_FALSE(manager.pluginName(4, noName));
    EXPECT_EQ(noName, QStringLiteral("unchanged"));

    // Only real effects have an interface; the broken one and the foreign one do not.
    EXPECT_NE(manager.plugins()[0]->effectInterface(), nullptr);
    EXPECT_EQ(manager.plugins()[1]->effectInterface(), nullptr);
    EXPECT_NE(manager.plugins()[2]->effectInterface(), nullptr);
    EXPECT_EQ(manager.plugins()[3]->effectInterface(), nullptr);

    // A failed library still shows its icon.
    ASSERT_NE(manager.pluginIcon(1), nullptr);
    EXPECT_EQ(manager.pluginIcon(1)->size(), QSize(32, 32));
    ASSERT_NE(manager.pluginIcon(2), nullptr);
    // Delta's icon was written as 128x32; its longer side is halved to 64 and the other follows to
    // 16.
    EXPECT_EQ(manager.pluginIcon(2)->size(), QSize(64, 16));
    // Bravo has a library but no icon file, and index 4 has no plug-in: both give null.
    EXPECT_EQ(manager.pluginIcon(0), nullptr);
    EXPECT_EQ(manager.pluginIcon(4), nullptr);

    // Each effect was initialised once with its own folder, in load order,
    // between the progress reports of its sub-folder.
    const QStringList log = takeLog();
    // Five progress reports and two initialize calls. Each report follows the work on its
    // sub-folder, so Bravo's initialize stands between 0.2 for Alpha and 0.4 for Bravo itself.
    ASSERT_EQ(log.size(), 7);
    EXPECT_EQ(log[0], "progress 0.2");
    EXPECT_EQ(log[1], QStringLiteral("Bravo initialize filePath=%1/Bravo/Texture.png same=1 texture=77").arg(abs));
    EXPECT_EQ(log[2], "progress 0.4");
    // Follows 0.4 directly, because Charlie's library failed and had nothing to log.
    EXPECT_EQ(log[3], "progress 0.6");
    EXPECT_EQ(log[4], QStringLiteral("Delta initialize filePath=%1/Delta/Texture.png same=1 texture=77").arg(abs));
    EXPECT_EQ(log[5], "progress 0.8");
    EXPECT_EQ(log[6], "progress 1");
    // One request from each of the two effects, and no delete yet, as both are still in use.
    EXPECT_THAT(std(stage.calls), ElementsAre("bindImage 2x2 3553 6408", "bindImage 2x2 3553 6408"));

    // A library that failed is not retried by later users, nor reported again.
    ::testing::internal::CaptureStdout();
    // Takes the count from 1 to 2 and back, so neither call is a first or last use.
    manager.plugins()[1]->acquire();
    manager.plugins()[1]->release();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(manager.plugins()[1]->useCount(), 1);
}

TEST_F(PluginHostTest, IconsAreScaledToFitSixtyFourPixelsKeepingTheirAspect)
{
    struct Case
    {
        int width, height;
        QSize expected;
    };
    // Only icons with a side above 64 shrink, by 64 over the longer side: 40x160 is scaled by 0.4
    // to 16x64. Smaller ones such as 32x32 are not enlarged.
    const Case cases[] = {
        {128, 32, QSize(64, 16)},  {32, 128, QSize(16, 64)}, {32, 32, QSize(32, 32)},
        {64, 64, QSize(64, 64)},   {100, 100, QSize(64, 64)}, {256, 128, QSize(64, 32)},
        {40, 160, QSize(16, 64)},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.width).arg(c.height).toStdString());
        // A folder for each case, so that no plug-in can find the icon of the case before.
        QDir dir = folder(QStringLiteral("Icon%1").arg(n++));
        writeIcon(dir, c.width, c.height);
        ::testing::internal::CaptureStdout();
        // The library does not exist and acquire is never called, so the icon depends on neither.
        // The capture is there for the loading message, which the constructor prints.
        EffectPlugin plugin(nullptr, dir, QStringLiteral("absent.so"), QStringLiteral("x"));
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(plugin.icon(), nullptr);
        EXPECT_EQ(plugin.icon()->size(), c.expected);
    }

    // Neither a missing nor an unreadable icon gives one.
    QDir missing = folder(QStringLiteral("NoIcon"));
    QDir garbage = folder(QStringLiteral("BadIcon"));
    QFile bad(garbage.absoluteFilePath(QStringLiteral("Icon.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    // Both folders must end in a null icon, whether the file is absent or its contents are no
    // image.
    for (const QDir& dir : {missing, garbage}) {
        ::testing::internal::CaptureStdout();
        EffectPlugin plugin(nullptr, dir, QStringLiteral("absent.so"), QStringLiteral("x"));
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(plugin.icon(), nullptr) << dir.dirName().toStdString();
    }
}

TEST_F(PluginHostTest, UseCountLoadsInitialisesShutsDownAndUnloadsOnce)
{
    QDir dir = folder("Fx");
    install(RECORDING_PLUGIN_PATH, dir, "Fx.so");
    const QString texturePath = dir.absoluteFilePath(QStringLiteral("Texture.png"));

    // Declared before the plug-in, so it is destroyed after it and outlives every call the plug-in
    // can make to it.
    FakeStage stage;
    ::testing::internal::CaptureStdout();
    EffectPlugin plugin(&stage, dir, QStringLiteral("Fx.so"), QStringLiteral("Fx/Fx.so"));
    // The message comes from the constructor, although the library is loaded only by the first
    // acquire.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              QStringLiteral("Loading plugin \"%1\"\n").arg(dir.absoluteFilePath("Fx.so")).toStdString());
    EXPECT_EQ(plugin.name(), QStringLiteral("Fx/Fx.so"));
    EXPECT_EQ(plugin.effectInterface(), nullptr) << "nothing is loaded before the first user";

    plugin.acquire();
    // The second user only raises the count: the log below holds a single initialize.
    plugin.acquire();
    EXPECT_NE(plugin.effectInterface(), nullptr);
    plugin.release();
    EXPECT_NE(plugin.effectInterface(), nullptr) << "one user is left";
    EXPECT_THAT(std(takeLog()),
                ElementsAre(QStringLiteral("Fx initialize filePath=%1 same=1 texture=77").arg(texturePath).toStdString()));

    plugin.release();
    EXPECT_EQ(plugin.effectInterface(), nullptr);
    EXPECT_EQ(plugin.useCount(), 0);
    // The log was emptied above, so this is the last release alone. It shuts the effect down with
    // the texture number it got from the stage.
    EXPECT_THAT(std(takeLog()), ElementsAre("Fx shutdown texture=77"));
    // The stage's list is never cleared, so it shows the whole first life: a bind at the first
    // acquire and a delete at the last release.
    EXPECT_THAT(std(stage.calls), ElementsAre("bindImage 2x2 3553 6408", "delete 77"));

    // Loads afresh for the next user, and destruction while in use unloads
    // without a shutdown.
    plugin.acquire();
    EXPECT_NE(plugin.effectInterface(), nullptr);
    // One line, the new initialize, shows that the library really started over.
    EXPECT_EQ(takeLog().size(), 1);
}

TEST_F(PluginHostTest, DestructionInUseUnloadsWithoutShutdown)
{
    // The helper's single use is never released, so the plug-in dies with a count of 1. The only
    // line in the log is the initialize from its acquire.
    acquiredRecordingFx().reset();
    const QStringList log = takeLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_THAT(log[0].toStdString(), HasSubstr("initialize"));
}

TEST_F(PluginHostTest, CallbackServesFilesOfTheFolderAndTexturesOnlyWithAStage)
{
    QDir dir = folder("Fx");
    FakeStage stage;
    ::testing::internal::CaptureStdout();
    // No library is copied into the folder and nothing is acquired: these callbacks work on the
    // plug-in object alone.
    EffectPlugin hosted(&stage, dir, QStringLiteral("Fx.so"), QStringLiteral("Fx/Fx.so"));
    EffectPlugin alone(nullptr, dir, QStringLiteral("Fx.so"), QStringLiteral("Fx/Fx.so"));
    ::testing::internal::GetCapturedStdout();

    QString path;
    // The result is written into the caller's string, and the returned reference is to that same
    // string, not to a copy.
    EXPECT_EQ(&hosted.filePath(QStringLiteral("not/there.png"), path), &path);
    // The path is only put together; the file need not exist.
    EXPECT_EQ(path, dir.absolutePath() + "/not/there.png");

    // Width and height differ within each picture and between the two, so swapped sides or a
    // mixed-up call would show in the log.
    const QImage image(3, 5, QImage::Format_ARGB32);
    const QPixmap pixmap = QPixmap::fromImage(QImage(4, 2, QImage::Format_ARGB32));
    EXPECT_EQ(hosted.bindImageTexture(image, GlTexture2D, GlRgba), HostTexture);
    EXPECT_EQ(hosted.bindPixmapTexture(pixmap, GlTexture2D, GlRgba), HostTexture);
    hosted.deleteTexture(5);
    EXPECT_THAT(std(stage.calls),
                ElementsAre("bindImage 3x5 3553 6408", "bindPixmap 4x2 3553 6408", "delete 5"));

    // Without a stage a bind gives texture 0 and a delete simply returns.
    EXPECT_EQ(alone.bindImageTexture(image, GlTexture2D, GlRgba), 0u);
    EXPECT_EQ(alone.bindPixmapTexture(pixmap, GlTexture2D, GlRgba), 0u);
    alone.deleteTexture(5);
}

TEST_F(PluginHostTest, EveryOperationReachesTheLibraryInItsSlotWithItsArguments)
{
    std::unique_ptr<EffectPlugin> plugin = acquiredRecordingFx();
    EffectInterface* effect = plugin->effectInterface();
    ASSERT_NE(effect, nullptr);
    // Drops the initialize line, so the expectation starts with createData.
    takeLog();

    PluginBaseData* first = effect->createData();
    // The log numbers the instances from 0. The calls below use the second one, so a library
    // handed the wrong instance would log 0 instead of 1.
    PluginBaseData* second = effect->createData();
    ASSERT_NE(first, nullptr);
    effect->reset(second);
    // The fractions here and below, such as 56.25 and 84.375, are exact in binary, so their text
    // can be compared without rounding.
    effect->setViewport(second, 640, 360, 100.0f, 56.25f);
    effect->setOverlayViewport(second, 1280, 720, 150.0f, 84.375f);
    effect->update(second, 16);
    effect->draw(second);
    effect->drawOverlay(second);
    const GlimUtils::sTouch point(3, GlimUtils::sTouch::Moved, 0.5f, -0.25f);
    effect->touch(second, &point);
    effect->setSlider(second, 2, 0.75f);
    // Four different channels make an exchange visible: 10, 20, 30, 40 must be logged as a=10 r=20
    // g=30 b=40.
    const GlimUtils::sARGB start(10, 20, 30, 40);
    const GlimUtils::sARGB end(250, 0, 128, 255);
    effect->setStartColor(second, start.alpha, start.red, start.green, start.blue);
    effect->setEndColor(second, end.alpha, end.red, end.green, end.blue);
    // Both instances go before the last user does, since the release below shuts the library down.
    effect->destroyData(first);
    effect->destroyData(second);
    plugin->release();

    // Each call must give exactly one line, in the order made; a call landing in another slot
    // would show under the wrong name.
    EXPECT_THAT(std(takeLog()), ElementsAre("Fx createData 0", "Fx createData 1", "Fx reset 1",
                                            "Fx setViewport 1 640 360 100 56.25",
                                            "Fx setOverlayViewport 1 1280 720 150 84.375", "Fx update 1 16",
                                            "Fx draw 1", "Fx drawOverlay 1", "Fx touch 1 id=3 state=1 x=0.5 y=-0.25",
                                            "Fx setSlider 1 2 0.75", "Fx setStartColor 1 a=10 r=20 g=30 b=40",
                                            "Fx setEndColor 1 a=250 r=0 g=128 b=255", "Fx destroyData 0",
                                            "Fx destroyData 1", "Fx shutdown texture=0"));
}

TEST_F(PluginHostTest, ReloadAndUnloadReleaseEveryPluginFirst)
{
    install(RECORDING_PLUGIN_PATH, folder("One"), "One.so");
    install(RECORDING_PLUGIN_PATH, folder("Two"), "Two.so");
    PluginManager manager;
    manager.setClient(this);
    ::testing::internal::CaptureStdout();
    manager.loadPlugins(pluginRoot);
    // Throws away the lines of the first load, so the next log is the reload alone.
    takeLog();

    manager.loadPlugins(pluginRoot);
    ::testing::internal::GetCapturedStdout();
    const QString abs = pluginRoot.absolutePath();
    // Both shutdowns come before any new initialize, and progress 0 stands between them. It is
    // reported because plug-ins were loaded already; a first load begins with the first folder's
    // share, here 0.5.
    EXPECT_THAT(std(takeLog()),
                ElementsAre("One shutdown texture=0", "Two shutdown texture=0", "progress 0",
                            QStringLiteral("One initialize filePath=%1/One/Texture.png same=1 texture=0").arg(abs).toStdString(),
                            "progress 0.5",
                            QStringLiteral("Two initialize filePath=%1/Two/Texture.png same=1 texture=0").arg(abs).toStdString(),
                            "progress 1"));
    ASSERT_EQ(manager.plugins().size(), 2u);

    manager.unloadPlugins();
    // Unloading by itself logs the shutdowns and reports no progress.
    EXPECT_THAT(std(takeLog()), ElementsAre("One shutdown texture=0", "Two shutdown texture=0"));
    EXPECT_TRUE(manager.plugins().empty());
    EXPECT_TRUE(manager.pluginIndexes().empty());
    QString id;
    EXPECT_FALSE(manager.pluginName(0, id));
    EXPECT_EQ(manager.pluginIcon(0), nullptr);

    // Nothing loaded before: no progress 0; a missing folder yields nothing.
    progress.clear();
    manager.loadPlugins(QDir(root.absoluteFilePath(QStringLiteral("nowhere"))));
    EXPECT_TRUE(manager.plugins().empty());
    EXPECT_TRUE(progress.empty());
}

} // namespace
