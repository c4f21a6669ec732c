/*
 * Drives an effect dispatcher through its calls, with a recording instance on one side and a
 * mocked host on the other, and checks what arrives at both. initialize keeps the host callback
 * and turns the picture file into a texture held in static state; instances made later read it
 * from there, and shutdown deletes it and clears both statics. The mocks are locals of the test
 * bodies and gone by TearDown, so a test that initializes with one has to shut the dispatcher down
 * itself first. The mocks are strict, which turns an unexpected host call into a failure.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <new>
#include <vector>

#include "EffectDispatcher.h"
#include "MockHostCallback.h"
#include "PluginBaseData.h"

namespace {

using ::testing::_;
using ::testing::Invoke;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::StrictMock;

constexpr unsigned int GlTexture2D = 0x0DE1;
constexpr int GlRgba = 0x1908;
constexpr unsigned int MadeTexture = 42;

// Records what reaches the instance.
class SpyData : public PluginBaseData
{
public:
    // Reads the static texture while the instance is being built, so a test can tell that the
    // texture was in place before construction and not merely by the time of the check.
    explicit SpyData(float worldScale) : PluginBaseData(worldScale), textureAtConstruction(EffectDispatcher::libraryTexture()) {}
    ~SpyData() override { ++destroyed; }

    void reset() override { calls.push_back("reset"); }
    void update(int ms) override { calls.push_back("update " + std::to_string(ms)); }
    void draw() override { calls.push_back("draw"); }
    void drawOverlay() override { calls.push_back("drawOverlay"); }
    // std::to_string prints a float with six decimals, so x = 0.25 is recorded as "0.250000". The
    // y coordinate is not recorded.
    void touch(const GlimUtils::sTouch* point) override
    {
        calls.push_back("touch " + std::to_string(point->id) + " " + std::to_string(point->x));
    }

    std::vector<std::string> calls;
    unsigned int textureAtConstruction;
    // Static because the instance is gone when the count is read. It is not reset between tests,
    // so compare it with a value taken beforehand.
    static int destroyed;
};
int SpyData::destroyed = 0;

// Q_OBJECT gives the class a meta-object of its own, which the cast test needs to find it under
// the name "TestDispatcher". The .moc include at the end of the file belongs to it.
class TestDispatcher : public EffectDispatcher
{
    Q_OBJECT
protected:
    PluginBaseData* newInstance() override { return new SpyData(WorldScale); }
    QString textureFileName() const override { return QStringLiteral("Fire.png"); }
};

// Runs out of memory while its instance is built, as a particle pool can.
class StarvedDispatcher : public EffectDispatcher
{
    Q_OBJECT
protected:
    // Throws before an instance exists, so createData has no pointer to hand on and must turn the
    // exception into null.
    PluginBaseData* newInstance() override { throw std::bad_alloc(); }
    QString textureFileName() const override { return QStringLiteral("Fire.png"); }
};

class EffectDispatcherTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // The statics are library-wide: leave them as a fresh library has them.
    void TearDown() override { dispatcher.shutdown(); }

    // Called by the tests that need a picture; without it the folder stays empty and the file
    // counts as missing. The uneven 16 by 8 size lets the host side recognise this picture and
    // notice swapped sides.
    void writeTexture()
    {
        QImage image(16, 8, QImage::Format_ARGB32);
        image.fill(Qt::white);
        ASSERT_TRUE(image.save(QDir(folder.path()).filePath("Fire.png")));
    }

    QTemporaryDir folder;
    TestDispatcher dispatcher;
};

TEST_F(EffectDispatcherTest, InitializeMakesTheLibraryTextureAndShutdownDeletesIt)
{
    writeTexture();
    StrictMock<MockHostCallback> callback(folder.path());
    EXPECT_CALL(callback, filePath(QString("Fire.png"), _));
    EXPECT_CALL(callback, bindImageTexture(_, GlTexture2D, GlRgba))
        .WillOnce(Invoke([](const QImage& image, unsigned int, int) {
            EXPECT_EQ(image.size(), QSize(16, 8));
            return MadeTexture;
        }));
    // Has to come before createData: an instance takes the texture as it is at its construction.
    dispatcher.initialize(&callback);
    EXPECT_EQ(EffectDispatcher::hostCallback(), &callback);
    EXPECT_EQ(EffectDispatcher::libraryTexture(), MadeTexture);

    PluginBaseData* data = dispatcher.createData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<SpyData*>(data)->textureAtConstruction, MadeTexture);
    EXPECT_FLOAT_EQ(data->worldScale(), 100.0f);
    dispatcher.destroyData(data);

    // Set after the instance is destroyed, so a deletion during destroyData would already have
    // failed on the strict mock. It allows one call, which also catches a second deletion by the
    // repeated shutdown below.
    EXPECT_CALL(callback, deleteTexture(MadeTexture));
    dispatcher.shutdown();
    EXPECT_EQ(EffectDispatcher::libraryTexture(), 0u);
    EXPECT_EQ(EffectDispatcher::hostCallback(), nullptr);
    // Nothing left to delete the second time.
    dispatcher.shutdown();
}

// Fire.png is not written here. The strict mock accepts one path lookup and nothing else, so an
// attempt to bind or delete a texture fails the test.
TEST_F(EffectDispatcherTest, AMissingTextureLeavesInstancesUntextured)
{
    StrictMock<MockHostCallback> callback(folder.path());
    EXPECT_CALL(callback, filePath(_, _));
    dispatcher.initialize(&callback);
    EXPECT_EQ(EffectDispatcher::libraryTexture(), 0u);

    PluginBaseData* data = dispatcher.createData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(static_cast<SpyData*>(data)->textureAtConstruction, 0u);
    dispatcher.setViewport(data, 64, 64, 1.0f, 1.0f);
    dispatcher.update(data, 16);
    dispatcher.destroyData(data);

    // No texture: shutdown asks the host for nothing.
    dispatcher.shutdown();
}

TEST_F(EffectDispatcherTest, WithoutCallbackThereIsNoTextureAndShutdownDoesNothing)
{
    // The picture is there, so the missing callback is the one reason for texture 0.
    writeTexture();
    // Shutdown before any initialize in this test must be harmless too.
    dispatcher.shutdown();
    dispatcher.initialize(nullptr);
    EXPECT_EQ(EffectDispatcher::libraryTexture(), 0u);
    dispatcher.shutdown();
}

// Runs without initialize: passing calls on to an instance needs neither host nor texture.
TEST_F(EffectDispatcherTest, EveryOperationReachesTheInstanceWithItsArguments)
{
    PluginBaseData* data = dispatcher.createData();
    auto* spy = static_cast<SpyData*>(data);
    const GlimUtils::sTouch point(3, GlimUtils::sTouch::Moved, 0.25f, -0.5f);

    dispatcher.reset(data);
    // Extents are scaled by the world scale of 100: 1.0 and 0.625 become 100 and 62.5, and the
    // overlay's 1.2 becomes 120.
    dispatcher.setViewport(data, 320, 200, 1.0f, 0.625f);
    dispatcher.setOverlayViewport(data, 800, 600, 1.2f, 0.9f);
    dispatcher.update(data, 16);
    dispatcher.draw(data);
    dispatcher.drawOverlay(data);
    dispatcher.touch(data, &point);
    dispatcher.setSlider(data, 0, 0.75f);
    // The first argument is alpha, but it is stored last: 10, 20, 30, 40 gives element 0 = 20 and
    // element 3 = 10.
    dispatcher.setStartColor(data, 10, 20, 30, 40);
    dispatcher.setEndColor(data, 50, 60, 70, 80);

    // Viewports, slider and colours are missing from the list because the spy does not override
    // their setters; they are checked through the getters instead.
    EXPECT_EQ(spy->calls, (std::vector<std::string>{"reset", "update 16", "draw", "drawOverlay", "touch 3 0.250000"}));
    EXPECT_EQ(data->viewport().width, 320);
    EXPECT_EQ(data->viewport().extent, QVector2D(100, 62.5f));
    EXPECT_EQ(data->overlayViewport().height, 600);
    EXPECT_FLOAT_EQ(data->overlayViewport().extent.x(), 120.0f);
    EXPECT_FLOAT_EQ(data->intensity(), 0.75f);
    EXPECT_EQ(data->startColor()[0], 20);
    EXPECT_EQ(data->startColor()[3], 10);
    EXPECT_EQ(data->endColor()[0], 60);
    EXPECT_EQ(data->endColor()[3], 50);

    const int before = SpyData::destroyed;
    dispatcher.destroyData(data);
    EXPECT_EQ(SpyData::destroyed, before + 1);
}

TEST_F(EffectDispatcherTest, AnInstanceWithoutMemoryIsNullAndNothingReachesTheHost)
{
    // Hides the fixture's dispatcher of the same name, which TearDown still shuts down.
    StarvedDispatcher dispatcher;
    PluginBaseData* data = nullptr;
    EXPECT_NO_THROW(data = dispatcher.createData());
    EXPECT_EQ(data, nullptr);
    // The host may go on calling with what it got.
    dispatcher.update(data, 16);
    dispatcher.draw(data);
    dispatcher.destroyData(data);
}

// Passes null to the whole set of per-instance calls. There is nothing to compare: the test passes
// by reaching its end without a crash.
TEST_F(EffectDispatcherTest, ANullHandleIsIgnored)
{
    const GlimUtils::sTouch point;
    dispatcher.destroyData(nullptr);
    dispatcher.reset(nullptr);
    dispatcher.setViewport(nullptr, 1, 1, 1, 1);
    dispatcher.setOverlayViewport(nullptr, 1, 1, 1, 1);
    dispatcher.update(nullptr, 10);
    dispatcher.draw(nullptr);
    dispatcher.drawOverlay(nullptr);
    dispatcher.touch(nullptr, &point);
    dispatcher.setSlider(nullptr, 0, 1.0f);
    dispatcher.setStartColor(nullptr, 1, 2, 3, 4);
    dispatcher.setEndColor(nullptr, 1, 2, 3, 4);
}

TEST_F(EffectDispatcherTest, CastsByInterfaceNameAndIdentifierGiveTheSameInterface)
{
    QObject* root = &dispatcher;
    EffectInterface* byCast = qobject_cast<EffectInterface*>(root);
    ASSERT_NE(byCast, nullptr);
    // qt_metacast returns a void pointer, so the expected side is cast from the matching type. The
    // interface part of the object may lie at another address than its QObject part, and a cast
    // from root would then compare the wrong one.
    EXPECT_EQ(root->qt_metacast("EffectInterface"), static_cast<void*>(byCast));
    EXPECT_EQ(root->qt_metacast("com.qlx.Plugin.EffectInterface"), static_cast<void*>(byCast));
    EXPECT_EQ(root->qt_metacast("TestDispatcher"), static_cast<void*>(&dispatcher));
    EXPECT_EQ(root->qt_metacast("QObject"), static_cast<void*>(root));
    EXPECT_EQ(root->qt_metacast("SomethingElse"), nullptr);
}

} // namespace

#include "EffectDispatcherTest.moc"
