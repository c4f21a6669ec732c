// Every effect's particles take the library's texture as it is when the
// instance is made: made by initialize, none before it or after shutdown.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "AquavatPluginData.h"
#include "AshliftPluginData.h"
#include "DazivaPluginData.h"
#include "DedodPluginData.h"
#include "EffectDispatcher.h"
#include "FaeglintPluginData.h"
#include "MockHostCallback.h"
#include "PulzoPluginData.h"

namespace {

using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// Differs from 0, the value that stands for no texture.
constexpr unsigned int MadeTexture = 9;

// Only its library-wide initialize and shutdown are used.
class TextureDispatcher : public EffectDispatcher
{
protected:
    // Null is enough, as createData is not called on this dispatcher.
    PluginBaseData* newInstance() override { return nullptr; }
    QString textureFileName() const override { return QStringLiteral("Texture.png"); }
};

// Returns a function that builds a fresh instance on each call and reports its emitter's texture.
// The static texture is therefore read at the time of the call, and the same function can be asked
// before, between and after initialize and shutdown.
template <class Data>
std::function<unsigned int()> textureOf()
{
    return [] {
        Data data(EffectDispatcher::WorldScale);
        return data.emitter().texture();
    };
}

TEST(EffectTexture, EachEffectTakesTheLibraryTextureWhenMade)
{
    // Wrapping the six unrelated data types in one function type lets a single loop run over them.
    const std::pair<const char*, std::function<unsigned int()>> effects[] = {
        {"Aquavat", textureOf<AquavatPluginData>()}, {"Daziva", textureOf<DazivaPluginData>()},
        {"Faeglint", textureOf<FaeglintPluginData>()}, {"Pulzo", textureOf<PulzoPluginData>()},
        {"Dedod", textureOf<DedodPluginData>()},     {"Ashlift", textureOf<AshliftPluginData>()},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(QDir(folder.path()).filePath("Texture.png")));

    // A nice mock, because the path lookup and the deletion are not what is tested here and should
    // pass without warnings.
    NiceMock<MockHostCallback> host{QDir(folder.path())};
    ON_CALL(host, bindImageTexture(_, _, _)).WillByDefault(Return(MadeTexture));
    TextureDispatcher dispatcher;

    // Relies on the static texture still being 0, so a test added to this program must shut its
    // dispatcher down as this one does.
    for (const auto& effect : effects)
        EXPECT_EQ(effect.second(), 0u) << effect.first << " before initialize";
    dispatcher.initialize(&host);
    for (const auto& effect : effects)
        EXPECT_EQ(effect.second(), MadeTexture) << effect.first;
    dispatcher.shutdown();
    for (const auto& effect : effects)
        EXPECT_EQ(effect.second(), 0u) << effect.first << " after shutdown";
}

} // namespace
