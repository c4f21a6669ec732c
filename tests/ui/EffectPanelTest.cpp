// The effect column against the real engine and copies of the plug-in host's
// recording library: icons in plug-in order, taps relayed as the main window
// does, the engine's effect changes followed without a command going back.
#include "EffectPanel.h"
#include "EffectScrollPanel.h"
#include "PanelTestSupport.h"
#include "PluginManager.h"
#include "TouchPadClient.h"
#include "engine/PluginFolder.h"
#include "widgets/PointerEvents.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

using paneltest::EngineTest;
using Records = std::vector<std::string>;

namespace {

// The plug-ins get no textures: the column only needs their icons.
class NoStage : public TouchPadClient
{
public:
    // Reports a stage without area. The overlay's viewport is answered by the same call.
    void viewport(int& w, int& h, float& x, float& y) override
    {
        w = h = 0;
        x = y = 0.0f;
    }
    void overlayViewport(int& w, int& h, float& x, float& y) override { viewport(w, h, x, y); }
    // 0 is the name OpenGL keeps for its default texture, so no texture is created and
    // deleteTexture has nothing to free.
    unsigned int bindPixmapTexture(const QPixmap&, unsigned int, int) override { return 0; }
    unsigned int bindImageTexture(const QImage&, unsigned int, int) override { return 0; }
    void deleteTexture(unsigned int) override {}
};

// The list with its drag loop replaced by a record of the payload.
class CapturingList : public EffectScrollPanel
{
public:
    using EffectScrollPanel::EffectScrollPanel;
    struct Drag
    {
        // The payload decoded back into a command, as a drop target would read it, or "none" if it
        // holds no command.
        std::string command;
        bool hasPixmap;
    };
    std::vector<Drag> drags;

protected:
    void runDrag(QMimeData* data, const QPixmap* pixmap) override
    {
        // Owns the data until the end of the call, which covers the decoding in the next line. Of
        // the picture only its presence is noted, not the pointer.
        std::unique_ptr<QMimeData> owned(data);
        std::unique_ptr<CommandMessage> message(commandFromMimeData(owned.get()));
        drags.push_back({message ? paneltest::describe(*message) : "none", pixmap != nullptr});
    }
};

// One colour for each of the folders A, B and C in that order, so a sampled pixel tells which
// plug-in an icon belongs to.
const QColor IconColours[] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};

// Lays out three plug-in folders before each test but leaves the loading to the test itself. Tests
// then load the icons and, where commands matter, connect the panel with relayLikeTheWindow().
class EffectColumn : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Without an engine there is nothing to prepare.
        if (!engine)
            return;
        ASSERT_TRUE(scratch.isValid());
        PluginFolder::useRecordingLog(QDir(scratch.path()).absoluteFilePath(QStringLiteral("calls.log")));
        pluginFolder = QDir(scratch.path()).absoluteFilePath(QStringLiteral("plugins"));
        // A library that fails to load sits between two effects: it keeps its place.
        install(RECORDING_PLUGIN, "A", IconColours[0]);
        install(BROKEN_LIBRARY, "B", IconColours[1]);
        install(RECORDING_PLUGIN, "C", IconColours[2]);
        // Set before any plug-in is loaded, so an effect that is picked later finds a client. The
        // stage is a member of the fixture and outlives the engine's tear-down.
        engine->effectManager()->setTouchPadClient(&stage);
    }
    void TearDown() override
    {
        EngineTest::TearDown();
        // The variable belongs to the whole process and would carry over into the next test. It
        // goes last, so it still stands while the base class tears down.
        qunsetenv(PluginFolder::RecordingLogVariable);
    }
    // Gives a library a folder of its own, with a plain icon beside it. Creating that folder also
    // creates the plug-in root on the first call. A failed ASSERT leaves only this helper, not the
    // test.
    void install(const char* library, const char* name, const QColor& icon)
    {
        const QDir root(pluginFolder);
        ASSERT_TRUE(root.mkpath(QString::fromLatin1(name)));
        const QDir dir(root.absoluteFilePath(QString::fromLatin1(name)));
        ASSERT_TRUE(PluginFolder::install(library, dir, QStringLiteral("%1.so").arg(QString::fromLatin1(name))));
        QImage image(80, 80, QImage::Format_ARGB32);
        image.fill(icon);
        ASSERT_TRUE(image.save(dir.absoluteFilePath(QStringLiteral("Icon.png"))));
    }
    void loadPlugins(const QString& folder)
    {
        ::testing::internal::CaptureStdout(); // the host's loading report
        engine->loadPlugins(QDir(folder));
        ::testing::internal::GetCapturedStdout();
        flush();
    }
    // What the main window makes of the column's taps.
    void relayLikeTheWindow(EffectPanel& panel)
    {
        // The panel itself sends nothing to the engine; these connections turn its signals into
        // commands, which the recorder notes and carries out. They end with the panel.
        QObject::connect(&panel, &EffectPanel::itemSelected, [this](size_t index) {
            recorder->process(CommandMessage::createSetEffectIndex(int(index)));
        });
        // The index is ignored: whichever icon is deselected, -1 clears the effect.
        QObject::connect(&panel, &EffectPanel::itemDeselected, [this](size_t) {
            recorder->process(CommandMessage::createSetEffectIndex(-1));
        });
        engine->notificationManager()->subscribe(&panel);
        // Makes the subscription effective before the first tap or engine change.
        flush();
    }
    void tap(QWidget* list, int position)
    {
        // The middle of an icon in the list's own coordinates: position 2 gives y = 2 x 80 + 40 =
        // 200. This holds only while the list is not scrolled.
        const QPoint centre(40, position * EffectScrollPanel::ItemSize + 40);
        pointer::press(list, centre);
        pointer::release(list, centre);
        flush();
    }
    static std::vector<size_t> selection(EffectPanel& panel) { return panel.list()->selection(); }

    // The XXXXXX is replaced by a unique suffix, so runs side by side do not share a folder. The
    // environment variable can move the scratch folder elsewhere.
    QTemporaryDir scratch{QDir(qEnvironmentVariable("LUMA_TEST_SCRATCH", QDir::tempPath()))
                              .absoluteFilePath(QStringLiteral("effectpanel-XXXXXX"))};
    QString pluginFolder;
    NoStage stage;
};

} // namespace

TEST_F(EffectColumn, LoadsOneIconPerPluginInPluginOrderAndReportsTheProgress)
{
    loadPlugins(pluginFolder);
    ASSERT_EQ(engine->effectManager()->pluginManager().plugins().size(), 3u);

    EffectPanel panel(nullptr);
    panel.resize(80, 400);
    QSignalSpy progress(&panel, &EffectPanel::loadPercentChanged);
    panel.loadIcons();
    panel.loadIcons(); // again: starts from an empty list
    // Two loads of three plug-ins give six reports. The library that fails is counted as well, or
    // the last report could not reach 1.
    ASSERT_EQ(progress.count(), 6);
    const float expected[] = {1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    // Reads the second round, reports 3 to 5: the progress has to start again from one third.
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(progress.at(3 + i).at(0).toFloat(), expected[i]);

    const auto& items = panel.list()->items();
    ASSERT_EQ(items.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The value is the plug-in's index, which a tap sends on. The failed library keeps index
        // 1, so the effect after it stays at 2.
        EXPECT_EQ(items[size_t(i)].value, i);
        EXPECT_TRUE(items[size_t(i)].enabled);
    }
    // The icons of the two effects that load are shown in their places.
    ASSERT_NE(items[0].picture, nullptr);
    ASSERT_NE(items[2].picture, nullptr);
    EXPECT_EQ(items[0].picture->toImage().pixelColor(40, 40), IconColours[0]);
    EXPECT_EQ(items[2].picture->toImage().pixelColor(40, 40), IconColours[2]);
}

TEST_F(EffectColumn, WithoutPluginsTheColumnStaysEmptyAndReportsNothing)
{
    const QString empty = QDir(scratch.path()).absoluteFilePath(QStringLiteral("none"));
    ASSERT_TRUE(QDir().mkpath(empty));
    loadPlugins(empty);
    EffectPanel panel(nullptr);
    QSignalSpy progress(&panel, &EffectPanel::loadPercentChanged);
    panel.loadIcons();
    // With no plug-in to count there is no report at all, not even a final 1.
    EXPECT_EQ(progress.count(), 0);
    EXPECT_TRUE(panel.list()->items().empty());
}

TEST_F(EffectColumn, TapsSendSetEffectAndTheEnginesAnswerIsNotSentBack)
{
    loadPlugins(pluginFolder);
    EffectPanel panel(nullptr);
    panel.resize(80, 400);
    panel.show();
    panel.loadIcons();
    relayLikeTheWindow(panel);
    QWidget* list = panel.list();

    struct Step
    {
        const char* name;
        int tapped;
        Records commands;
        std::vector<size_t> selected;
    } const steps[] = {
        {"first icon", 0, {"SetEffect 0"}, {0}},
        {"another icon: the old one goes first", 2, {"SetEffect -1", "SetEffect 2"}, {2}},
        {"the selected icon again", 2, {"SetEffect -1"}, {}},
        {"the icon of the library that failed", 1, {"SetEffect 1"}, {1}},
    };
    // The rows build on one another: each tap meets the selection that the row before has left.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        tap(list, s.tapped);
        // The tap has already been flushed, so the engine's answer has reached the panel. If the
        // panel sent it back, it would show here as an extra command.
        EXPECT_EQ(recorder->take(), s.commands);
        EXPECT_EQ(selection(panel), s.selected);
    }
    // The panel is local and dies before the fixture's TearDown(), so it has to leave the engine's
    // subscribers here.
    engine->notificationManager()->unsubscribe(&panel);
    flush();
}

TEST_F(EffectColumn, FollowsTheEnginesEffectWithoutSendingCommands)
{
    loadPlugins(pluginFolder);
    EffectPanel panel(nullptr);
    panel.resize(80, 400);
    panel.show();
    panel.loadIcons();
    relayLikeTheWindow(panel);
    // The spies are set on the panel's signals because those are what the window turns into
    // commands.
    QSignalSpy selected(&panel, &EffectPanel::itemSelected);
    QSignalSpy deselected(&panel, &EffectPanel::itemDeselected);

    struct Step
    {
        const char* name;
        std::function<void()> change;
        std::vector<size_t> selected;
    } const steps[] = {
        {"remote control picks effect 2", [this] { fromEngine(CommandMessage::createSetEffectIndex(2)); }, {2}},
        {"then effect 0", [this] { fromEngine(CommandMessage::createSetEffectIndex(0)); }, {0}},
        {"an index past the last icon", [this] {
             const std::uint32_t past = 7;
             engine->notificationManager()->post(NotificationManager::EffectChanged, &past);
             // Flushed here, while the posted value is still alive. With three icons, index 7
             // matches none, and the old selection is cleared.
             flush();
         }, {}},
        {"effect 2 again", [this] { fromEngine(CommandMessage::createSetEffectIndex(2)); }, {2}},
        {"the effect cleared", [this] { fromEngine(CommandMessage::createSetEffectIndex(-1)); }, {}},
        {"effect 0 again", [this] { fromEngine(CommandMessage::createSetEffectIndex(0)); }, {0}},
        {"a change without values", [this] {
             // The row before selects effect 0 again, so this one has a selection to clear;
             // otherwise an ignored notification would pass unnoticed.
             engine->notificationManager()->post(NotificationManager::EffectChanged);
             flush();
         }, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.change();
        EXPECT_EQ(selection(panel), s.selected);
    }
    EXPECT_TRUE(recorder->take().empty());
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(deselected.count(), 0);

    // Taps are passed on again afterwards.
    tap(panel.list(), 1);
    // Nothing was selected, so the tap sends one command, without a SetEffect -1 ahead of it.
    EXPECT_EQ(recorder->take(), Records{"SetEffect 1"});
    engine->notificationManager()->unsubscribe(&panel);
    flush();
}

TEST_F(EffectColumn, DraggingAnIconCarriesItsPluginIndexAndKeepsTheSelection)
{
    loadPlugins(pluginFolder);
    CapturingList list(nullptr);
    list.resize(80, 400);
    list.show();
    list.loadIcons();
    // Selected before the spies exist, so a signal from this call is not counted.
    list.setItemSelected(0, true);
    QSignalSpy selected(&list, &EffectScrollPanel::itemSelected);
    QSignalSpy deselected(&list, &EffectScrollPanel::itemDeselected);

    // Pulled sideways out of the column from the third icon.
    pointer::press(&list, {40, 200});
    // The list is 80 wide: the pointer goes 30 and then 60 pixels past its edge, at the same
    // height.
    pointer::move(&list, {80 + 30, 200});
    pointer::move(&list, {80 + 60, 200});
    pointer::release(&list, {80 + 60, 200});

    ASSERT_EQ(list.drags.size(), 1u);
    EXPECT_EQ(list.drags[0].command, "SetEffect 2");
    EXPECT_TRUE(list.drags[0].hasPixmap);
    // Unlike a clip that is moved, the dragged icon does not join the selection, and no signal
    // goes out that would change the effect.
    EXPECT_EQ(list.selection(), std::vector<size_t>{0});
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(deselected.count(), 0);
}
