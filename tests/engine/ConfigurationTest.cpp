/*
 * Checks how Configuration translates between typed values and the text kept in a QSettings store.
 * A table with one row per key drives the tests of defaults and of the write-back at start. The
 * other tests put raw values into the store or call setters, then compare what the getters return
 * with the text left behind. The fixture empties the store before each test, and tests that loop
 * over cases and start from a clean store call SetUp() again for each case. Clearing, writing and
 * reading go through short-lived QSettings objects that name the same store, so they share its
 * state with the Configuration under test.
 */
#include "Configuration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using GlimUtils::sARGB;

// GoogleTest finds this printer by argument-dependent lookup, so it has to sit in the same
// namespace as QString, outside the anonymous one below. Without it a failed comparison would not
// show the string as plain quoted text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Each getter's type is part of what callers rely on.
using C = const Configuration&;
// Nothing is constructed here: declval only supplies a const reference for the compiler to
// examine. The checks therefore also prove that these getters can be called on a const object, and
// a widened or narrowed return type stops the build.
static_assert(std::is_same<decltype(std::declval<C>().timelineZoom()), float>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().timelineClipColor()), std::uint32_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().timelineRepeat()), bool>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().sliderPercent(SliderRate)), float>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().sliderStartColor()), sARGB>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().engineRate()), std::uint16_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().oscInputPort()), std::uint16_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().rigInputLayers()), std::uint8_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().rigInputUniverse()), std::uint16_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().rigOutputPriority()), std::uint8_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().rigOutputRate()), std::uint16_t>::value, "");
static_assert(std::is_same<decltype(std::declval<C>().fxScaleX()), float>::value, "");

// Handed to setDefaultClipColor() and then expected back as the Timeline/ClipColor default. The
// store holds it as decimal text, 4281558681, which does not fit a signed 32-bit number.
constexpr std::uint32_t kPaletteDefault = 0xFF336699u;
// Stands for "a freshly made 36-character source identifier".
const std::string kAnyCid = "<cid>";

// Accepts 32 lower-case hex digits in groups of 8, 4, 4, 4 and 12 joined by four hyphens, 36
// characters in all. Upper-case digits or surrounding braces make it return false.
bool isCid(const QString& text)
{
    // The anchoring makes the match cover the whole text; a plain search would also accept an
    // identifier embedded in something longer. Being static, the pattern is built on the first
    // call and then reused.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")));
    return pattern.match(text).hasMatch();
}

// A generated identifier differs from run to run, so the marker asks for a check of its form,
// while other values must match exactly. The key goes into the message because callers loop over
// many rows.
void expectValue(const std::string& expected, const QString& actual, const char* key)
{
    if (expected == kAnyCid)
        EXPECT_TRUE(isCid(actual)) << key << ": " << actual.toStdString();
    else
        EXPECT_EQ(actual.toStdString(), expected) << key;
}

// Formats with six significant digits, so 0.5f gives "0.5" and 1.0f gives "1". A float argument
// picks this overload by promotion. An 8-bit or 16-bit integer would convert equally well to
// double or unsigned and be ambiguous, which is why the table casts those to unsigned.
QString num(double v) { return QString::number(v); }
QString num(unsigned v) { return QString::number(v); }
QString flag(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
// Gives lower-case digits without padding: 0xFFFFA000 becomes "ffffa000", but a colour whose top
// byte is below 0x10 would come out shorter than eight digits.
QString hex(const sARGB& c)
{
    std::uint32_t v = 0;
    GlimUtils::argbToUInt(c, v);
    return QString::number(v, 16);
}
// Adapts getters that fill a caller's string, so that their result can stand inside a table row or
// an EXPECT. The member pointer selects which getter runs.
QString text(void (Configuration::*getter)(QString&) const, C config)
{
    QString out;
    (config.*getter)(out);
    return out;
}
// Same adaptation for sizes. A default QSize is -1 by -1, so a getter that left it untouched could
// not pass for the expected 256 by 256.
QSize size(void (Configuration::*getter)(QSize&) const, C config)
{
    QSize out;
    (config.*getter)(out);
    return out;
}

// Adding 0 keeps each argument a valid integer expression even if a version macro is defined as
// empty, in which case that part counts as 0. The version test uses the same form so that both
// sides agree.
QString compiledVersion()
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(LUMA_VERSION_MAJOR + 0)
        .arg(LUMA_VERSION_MINOR + 0)
        .arg(LUMA_VERSION_BUILD + 0)
        .arg(LUMA_VERSION_REVISION + 0);
}

// One row of the key table. Values of different types are all turned into text by read, so a
// single comparison serves floats, flags, colours and sizes.
struct KeyCase
{
    const char* key;
    // Takes the object as an argument, so the same row can be run against a Configuration that has
    // been started and one that has not.
    std::function<QString(C)> read;
    std::string defaultValue; // what the getter gives while nothing is stored
    std::string stored;       // the text the start-up write-back leaves in the store
};

// The two text columns differ where the store uses another encoding: a fraction of 0.5 is stored
// as 50 percent, an FX scale of 1 as 10000, and the start colour read as ffffa000 as decimal
// 4294942720. The write-back test demands that these rows and the stored keys match exactly, so a
// key added to Configuration needs a row here and a new total in that test.
std::vector<KeyCase> everyKey()
{
    const std::string version = compiledVersion().toStdString();
    return {
        {"Timeline/Zoom", [](C c) { return num(c.timelineZoom()); }, "0.5", "50"},
        {"Timeline/ClipColor", [](C c) { return num(c.timelineClipColor()); },
         std::to_string(kPaletteDefault), std::to_string(kPaletteDefault)},
        {"Timeline/Repeat", [](C c) { return flag(c.timelineRepeat()); }, "false", "0"},
        {"Engine/Slider/Intensity", [](C c) { return num(c.sliderPercent(SliderIntensity)); }, "1", "100"},
        {"Engine/Slider/Rate", [](C c) { return num(c.sliderPercent(SliderRate)); }, "0.5", "50"},
        {"Engine/Slider/Size", [](C c) { return num(c.sliderPercent(SliderSize)); }, "0.5", "50"},
        {"Engine/Slider/Friction", [](C c) { return num(c.sliderPercent(SliderFriction)); }, "0.5", "50"},
        {"Engine/Slider/StartColor", [](C c) { return hex(c.sliderStartColor()); }, "ffffa000",
         std::to_string(0xFFFFA000u)},
        {"Engine/Slider/EndColor", [](C c) { return hex(c.sliderEndColor()); }, "fffa00ff",
         std::to_string(0xFFFA00FFu)},
        {"Engine/Rate", [](C c) { return num(unsigned(c.engineRate())); }, "10", "10"},
        {"Engine/EffectTextureSmoothing", [](C c) { return flag(c.effectTextureSmoothing()); }, "true", "1"},
        {"Engine/OffscreenTextureSmoothing", [](C c) { return flag(c.offscreenTextureSmoothing()); }, "true",
         "1"},
        {"Engine/OffscreenTextureTileWidth",
         [](C c) { return num(unsigned(size(&Configuration::offscreenTextureTileSize, c).width())); }, "256",
         "256"},
        {"Engine/OffscreenTextureTileHeight",
         [](C c) { return num(unsigned(size(&Configuration::offscreenTextureTileSize, c).height())); }, "256",
         "256"},
        {"Engine/OffscreenTextureWidth",
         [](C c) { return num(unsigned(size(&Configuration::offscreenTextureSize, c).width())); }, "256", "256"},
        {"Engine/OffscreenTextureHeight",
         [](C c) { return num(unsigned(size(&Configuration::offscreenTextureSize, c).height())); }, "256",
         "256"},
        {"Input/OSC/Port", [](C c) { return num(unsigned(c.oscInputPort())); }, "0", "0"},
        {"Input/OSC/Rate", [](C c) { return num(unsigned(c.oscInputRate())); }, "10", "10"},
        {"Input/Rig/Layers", [](C c) { return num(unsigned(c.rigInputLayers())); }, "1", "1"},
        {"Input/Rig/Port", [](C c) { return num(unsigned(c.rigInputPort())); }, "0", "0"},
        {"Input/Rig/Universe", [](C c) { return num(unsigned(c.rigInputUniverse())); }, "0", "0"},
        {"Input/Rig/Rate", [](C c) { return num(unsigned(c.rigInputRate())); }, "22", "22"},
        {"Output/Video/StayOnTop", [](C c) { return flag(c.videoOutputStayOnTop()); }, "true", "1"},
        {"Output/Rig/IP", [](C c) { return text(&Configuration::rigOutputIP, c); }, "", ""},
        {"Output/Rig/ShowOverlay", [](C c) { return flag(c.rigOutputShowOverlay()); }, "true", "1"},
        {"Output/Rig/SourceCID", [](C c) { return text(&Configuration::rigOutputSourceCID, c); }, kAnyCid,
         kAnyCid},
        {"Output/Rig/Priority", [](C c) { return num(unsigned(c.rigOutputPriority())); }, "100", "100"},
        {"Output/Rig/Rate", [](C c) { return num(unsigned(c.rigOutputRate())); }, "22", "22"},
        {"Debug/QuickStart", [](C c) { return flag(c.debugQuickStart()); }, "false", "0"},
        {"Debug/ShowFPS", [](C c) { return flag(c.debugShowFPS()); }, "false", "0"},
        {"Debug/ShowDebugWindow", [](C c) { return flag(c.debugShowDebugWindow()); }, "false", "0"},
        {"FX/Blur", [](C c) { return num(c.fxBlur()); }, "0", "0"},
        {"FX/Contrast", [](C c) { return num(c.fxContrast()); }, "0", "0"},
        {"FX/Brightness", [](C c) { return num(c.fxBrightness()); }, "0", "0"},
        {"FX/ScaleX", [](C c) { return num(c.fxScaleX()); }, "1", "10000"},
        {"FX/ScaleY", [](C c) { return num(c.fxScaleY()); }, "1", "10000"},
        {"FX/TranslateX", [](C c) { return num(c.fxTranslateX()); }, "0", "0"},
        {"FX/TranslateY", [](C c) { return num(c.fxTranslateY()); }, "0", "0"},
        {"FX/Rotate", [](C c) { return num(c.fxRotate()); }, "0", "0"},
        {"Version", [](C c) { return c.version().toString(); }, "0.0.0.0", version},
    };
}

// The store outlives the objects that open it, so without the clearing in SetUp() one test would
// see the keys another left. The static helpers each open the store anew and hold nothing between
// calls.
class ConfigurationTest : public ::testing::Test
{
protected:
    // The skip returns from here before anything is cleared, and GoogleTest then does not run the
    // test body. Tests also call this between cases to empty the store again.
    void SetUp() override
    {
        // Clearing the store is only safe in the private settings folder
        // that the test runner provides.
        if (qEnvironmentVariableIsEmpty("LUMA_TEST_SCRATCH"))
            GTEST_SKIP() << "run through tests/run_test.sh, which gives the test its own settings folder";
        // Organisation and application name together select the store. The helpers below have to
        // use the same pair, or they would look at a different one than was cleared.
        QSettings store("QLX", "lumaTile");
        store.clear();
        // Writes the emptied state out at once, so values left in the file by an earlier run are
        // gone before the test begins.
        store.sync();
    }

    // Goes round the setters, so a test can store malformed or out-of-range values that rounding
    // and clamping would otherwise alter.
    static void put(const QString& key, const QVariant& value)
    {
        QSettings store("QLX", "lumaTile");
        store.setValue(key, value);
    }
    // A missing key gives an invalid QVariant, whose text is empty just like that of a stored
    // empty string. Use isValid() where the two must be told apart.
    static QVariant stored(const QString& key)
    {
        QSettings store("QLX", "lumaTile");
        return store.value(key);
    }
    static QStringList storedKeys()
    {
        QSettings store("QLX", "lumaTile");
        return store.allKeys();
    }

    // The default clip colour has to be set before initialize(), because that call writes defaults
    // for missing keys into the store, Timeline/ClipColor among them.
    static std::unique_ptr<Configuration> started()
    {
        auto config = std::make_unique<Configuration>();
        config->setDefaultClipColor(kPaletteDefault);
        config->initialize();
        return config;
    }
};

// ---- every key --------------------------------------------------------------

TEST_F(ConfigurationTest, EveryGetterGivesItsDefaultWhileNothingIsStored)
{
    // Without a call to initialize(), each value has to come from the getter's own fallback and
    // not from a default written to the store earlier.
    Configuration config;
    config.setDefaultClipColor(kPaletteDefault);
    for (const KeyCase& k : everyKey())
        expectValue(k.defaultValue, k.read(config), k.key);
    EXPECT_TRUE(storedKeys().isEmpty()) << "reading must store nothing";
}

TEST_F(ConfigurationTest, EmptyStoreIsWrittenBackWholeAtStart)
{
    const std::vector<KeyCase> keys = everyKey();
    {
        auto config = started();
        for (const KeyCase& k : keys) {
            if (std::string(k.key) != "Version" && k.defaultValue != kAnyCid)
                expectValue(k.defaultValue, k.read(*config), k.key);
        }
    }

    std::set<std::string> expected;
    for (const KeyCase& k : keys) {
        expected.insert(k.key);
        expectValue(k.stored, stored(k.key).toString(), k.key);
    }
    std::set<std::string> actual;
    for (const QString& key : storedKeys())
        actual.insert(key.toStdString());
    // Comparing sets ignores the order in which the store lists its keys, yet fails on a missing
    // key as well as on an extra one.
    EXPECT_EQ(actual, expected);
    // The program's store holds its 40 keys, no more.
    EXPECT_EQ(storedKeys().size(), 40);
}

TEST_F(ConfigurationTest, WriteBackKeepsStoredValuesAndReachesTheFile)
{
    put("Engine/Rate", 16);
    put("Output/Rig/IP", "10.0.0.7");
    put("FX/Contrast", -5000);
    put("Input/Rig/Layers", 3);
    put("Engine/Slider/StartColor", 0xFF00FF00u);
    // Marks the store as recent. With no version stored, the start would count it as old and reset
    // Engine/Rate from 16 to its default of 10.
    put("Version", "1.0.0.0");
    // Destroys the new Configuration straight away, so the checks below see what remains after its
    // lifetime.
    started().reset();

    EXPECT_EQ(stored("Engine/Rate").toString(), "16");
    EXPECT_EQ(stored("Output/Rig/IP").toString(), "10.0.0.7");
    EXPECT_EQ(stored("FX/Contrast").toString(), "-5000");
    EXPECT_EQ(stored("Input/Rig/Layers").toString(), "3");
    EXPECT_EQ(stored("Engine/Slider/StartColor").toString(), QString::number(0xFF00FF00u));

    // The store is an INI file in the settings folder, not just memory.
    QFile file(QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath("QLX/lumaTile.conf"));
    // The remaining checks need the file's content, so a failed open ends the test here.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QString content = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(content.contains("[FX]")) << content.toStdString();
    EXPECT_TRUE(content.contains("Contrast=-5000")) << content.toStdString();
    // This key was not put into the store above, so finding it shows that defaults for missing
    // keys reach the file too, next to the kept values.
    EXPECT_TRUE(content.contains("ScaleX=10000")) << content.toStdString();
}

TEST_F(ConfigurationTest, VersionIsTheCompiledInProgramVersion)
{
    Configuration config;
    EXPECT_EQ(config.version().toString().toStdString(), "0.0.0.0");
    config.initialize();
    EXPECT_EQ(config.version().major(), LUMA_VERSION_MAJOR + 0);
    EXPECT_EQ(config.version().minor(), LUMA_VERSION_MINOR + 0);
    EXPECT_EQ(config.version().build(), LUMA_VERSION_BUILD + 0);
    EXPECT_EQ(config.version().revision(), LUMA_VERSION_REVISION + 0);
    EXPECT_EQ(stored("Version").toString(), compiledVersion());
}

// ---- migration -------------------------------------------------------------

TEST_F(ConfigurationTest, OldVersionsLoseTheirEngineRateAndSmoothing)
{
    const struct
    {
        const char* version; // nullptr: no "Version" key at all
        bool migrated;
    } cases[] = {
        {nullptr, true},     {"", true},         {"0.0.0.9", true},  {"0.0.0.3", true},
        {"garbage", true},   {"0.0.1.0", false}, {"0.2.0.9", false}, {"1.0.0.0", false},
        {"0.0.0.10", false},
    };
    for (const auto& c : cases) {
        // The previous case's start wrote the current version into the store. Unless that is
        // cleared, the case without a version key would find it and not migrate.
        SetUp();
        // The values put here differ from the defaults of 10 and true, so a reset key can be told
        // from a kept one.
        put("Engine/Rate", 40);
        put("Engine/OffscreenTextureSmoothing", 0);
        put("Engine/EffectTextureSmoothing", 0);
        put("Input/OSC/Rate", 33);
        if (c.version)
            put("Version", c.version);
        auto config = started();

        const char* label = c.version ? c.version : "(none)";
        EXPECT_EQ(config->engineRate(), c.migrated ? 10 : 40) << label;
        EXPECT_EQ(config->offscreenTextureSmoothing(), c.migrated) << label;
        EXPECT_EQ(stored("Engine/Rate").toString(), c.migrated ? "10" : "40") << label;
        EXPECT_EQ(stored("Engine/OffscreenTextureSmoothing").toString(), c.migrated ? "1" : "0") << label;
        // Migration touches those two keys only.
        EXPECT_FALSE(config->effectTextureSmoothing()) << label;
        EXPECT_EQ(config->oscInputRate(), 33) << label;
        EXPECT_EQ(stored("Version").toString(), compiledVersion()) << label;
    }
}

// ---- source identifier ------------------------------------------------------

TEST_F(ConfigurationTest, SourceIdentifierIsMadeOnceAndKept)
{
    QString first;
    {
        Configuration config;
        QString a, b;
        config.rigOutputSourceCID(a);
        config.rigOutputSourceCID(b);
        EXPECT_TRUE(isCid(a)) << a.toStdString();
        // The getter alone stores nothing, so each read makes a new one.
        EXPECT_NE(a, b);
        EXPECT_FALSE(stored("Output/Rig/SourceCID").isValid());

        // From here on the identifier is in the store, and the getter returns that one instead of
        // making another.
        config.initialize();
        config.rigOutputSourceCID(first);
        EXPECT_TRUE(isCid(first)) << first.toStdString();
        EXPECT_EQ(stored("Output/Rig/SourceCID").toString(), first);
    }
    {
        // A second object stands for the next program start: its initialize() must find the stored
        // identifier and leave it alone.
        auto config = started();
        QString again;
        config->rigOutputSourceCID(again);
        EXPECT_EQ(again, first);
    }
    EXPECT_EQ(stored("Output/Rig/SourceCID").toString(), first);

    // An identifier that is stored, in whatever form, is used as it is.
    put("Output/Rig/SourceCID", "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
    // Braces and upper-case digits would fail isCid(), so getting the text back unchanged shows
    // that the start neither replaces nor normalises it.
    auto config = started();
    QString kept;
    config->rigOutputSourceCID(kept);
    EXPECT_EQ(kept, "{6BA7B810-9DAD-11D1-80B4-00C04FD430C8}");
}

// ---- percentages -------------------------------------------------------------

TEST_F(ConfigurationTest, PercentagesRoundHalvesAwayFromZeroAndStayInRange)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The stored number is the value times 100, rounded and then held to 0 to 100. 0.125 and 0.375
    // are exact in binary, so their halves are real: 12.5 must give 13, where rounding to even
    // would give 12. NaN has no place in the range, so it takes the key's default, and that row is
    // where the two columns differ.
    const struct
    {
        float value;
        const char* intensity; // default 100
        const char* rate;      // default 50
    } cases[] = {
        {0.556f, "56", "56"},
        {0.125f, "13", "13"}, // exactly 12.5
        {0.375f, "38", "38"}, // exactly 37.5
        {0.0f, "0", "0"},
        {1.0f, "100", "100"},
        {-0.5f, "0", "0"},
        {1.5f, "100", "100"},
        {3.0e38f, "100", "100"},
        {inf, "100", "100"},
        {-inf, "0", "0"},
        // no number at all: the key's default
        {nan, "100", "50"},
    };
    Configuration config;
    for (const auto& c : cases) {
        config.setSliderPercent(SliderIntensity, c.value);
        config.setSliderPercent(SliderRate, c.value);
        config.setTimelineZoom(c.value);
        // The Configuration is still alive here. The read works because QSettings objects on the
        // same store within one process see each other's changes immediately.
        EXPECT_EQ(stored("Engine/Slider/Intensity").toString().toStdString(), c.intensity) << c.value;
        EXPECT_EQ(stored("Engine/Slider/Rate").toString().toStdString(), c.rate) << c.value;
        EXPECT_EQ(stored("Timeline/Zoom").toString().toStdString(), c.rate) << c.value;
    }
}

TEST_F(ConfigurationTest, StoredPercentagesReadClampedAndMalformedOnesAsZero)
{
    // Stored text must be a whole number, so "12.5" reads as 0 and not as 12. Text that parses as
    // NaN or infinity, or exceeds the range of a double like "1e400", gives the default instead.
    // The start writes back what was read, which turns a stored 250 into 100.
    const struct
    {
        QVariant stored;
        float read;
        const char* writtenBack;
    } cases[] = {
        {56, 0.56f, "56"},
        {250, 1.0f, "100"},
        {"abc", 0.0f, "0"},
        {"-5", 0.0f, "0"},
        {"12.5", 0.0f, "0"},
        // float texts that are no finite number fall back to the default
        {"nan", 0.5f, "50"},
        {"inf", 0.5f, "50"},
        {"-inf", 0.5f, "50"},
        {"1e400", 0.5f, "50"},
    };
    for (const auto& c : cases) {
        SetUp();
        put("Engine/Slider/Size", c.stored);
        auto config = started();
        const std::string label = c.stored.toString().toStdString();
        EXPECT_FLOAT_EQ(config->sliderPercent(SliderSize), c.read) << label;
        EXPECT_EQ(stored("Engine/Slider/Size").toString().toStdString(), c.writtenBack) << label;
    }
}

TEST_F(ConfigurationTest, SliderWithoutANameHasNoKey)
{
    Configuration config;
    // Neither value maps to a key: reading gives the general default and writing is dropped, so
    // the store must still be empty after the loop.
    const EnumSliders unnamed[] = {static_cast<EnumSliders>(4), SliderNone};
    for (EnumSliders slider : unnamed) {
        EXPECT_FLOAT_EQ(config.sliderPercent(slider), 0.5f);
        // The units differ: this function answers in percent, 50, while sliderPercent() answers as
        // a fraction, 0.5.
        EXPECT_FLOAT_EQ(Configuration::sliderDefaultPercent(slider), 50.0f);
        config.setSliderPercent(slider, 0.9f);
    }
    EXPECT_TRUE(storedKeys().isEmpty());
    EXPECT_FLOAT_EQ(Configuration::sliderDefaultPercent(SliderIntensity), 100.0f);
    EXPECT_FLOAT_EQ(Configuration::sliderDefaultPercent(SliderFriction), 50.0f);
}

// ---- FX values -------------------------------------------------------------------

TEST_F(ConfigurationTest, FxValuesAreTenThousandthsRoundedAndLimitedToThirtyTwoBits)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::string maxText = std::to_string(std::numeric_limits<std::int32_t>::max());
    const std::string minText = std::to_string(std::numeric_limits<std::int32_t>::min());
    // Values are multiplied by 10000, so 0.03125 becomes exactly 312.5 and rounds away from zero
    // to 313. Large finite values stop at the 32-bit limits, even the largest float, whose product
    // no longer fits a float. Infinities take the default here, whereas percentages clamp them.
    const struct
    {
        float value;
        std::string contrast; // default 0
        std::string scaleX;   // default 10000
    } cases[] = {
        {-0.5f, "-5000", "-5000"},
        {1.0f, "10000", "10000"},
        {0.03125f, "313", "313"},   // exactly 312.5
        {-0.03125f, "-313", "-313"}, // exactly -312.5
        {1.0e30f, maxText, maxText},
        {-1.0e30f, minText, minText},
        {std::numeric_limits<float>::max(), maxText, maxText},
        // non-finite values store the key's default
        {inf, "0", "10000"},
        {-inf, "0", "10000"},
        {nan, "0", "10000"},
    };
    Configuration config;
    for (const auto& c : cases) {
        config.setFxContrast(c.value);
        config.setFxScaleX(c.value);
        EXPECT_EQ(stored("FX/Contrast").toString().toStdString(), c.contrast) << c.value;
        EXPECT_EQ(stored("FX/ScaleX").toString().toStdString(), c.scaleX) << c.value;
    }

    config.setFxContrast(-0.5f);
    EXPECT_FLOAT_EQ(config.fxContrast(), -0.5f);
}

TEST_F(ConfigurationTest, StoredFxValuesReadAsFloatsAndNonFiniteTextAsDefault)
{
    // Two keys are read because their defaults differ. Contrast gives 0 either way, but ScaleY
    // separates text that is no whole number, which reads as 0, from non-finite text, which reads
    // as its default of 1.
    const struct
    {
        QVariant stored;
        float contrast; // default 0
        float scaleY;   // default 1
    } cases[] = {
        {-5000, -0.5f, -0.5f},
        {10000, 1.0f, 1.0f},
        {"2147483647", 214748.3647f, 214748.3647f},
        {"abc", 0.0f, 0.0f},
        {"0.5", 0.0f, 0.0f},
        {"3000000000", 0.0f, 0.0f}, // beyond 32 bits is no number of this key
        {"nan", 0.0f, 1.0f},
        {"inf", 0.0f, 1.0f},
        {"-inf", 0.0f, 1.0f},
        {"1e400", 0.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SetUp();
        put("FX/Contrast", c.stored);
        put("FX/ScaleY", c.stored);
        // Not started, so the getters work on the raw stored value before any write-back could
        // replace it.
        Configuration config;
        const std::string label = c.stored.toString().toStdString();
        EXPECT_FLOAT_EQ(config.fxContrast(), c.contrast) << label;
        EXPECT_FLOAT_EQ(config.fxScaleY(), c.scaleY) << label;
        EXPECT_TRUE(std::isfinite(config.fxContrast())) << label;
    }
}

// ---- the other encodings ---------------------------------------------------------

TEST_F(ConfigurationTest, NarrowNumbersKeepTheirLowBitsAndFlagsAnyNonZero)
{
    // 258 is 0x102, and its low eight bits are 2. In the same way 356 is 0x164, which leaves 0x64,
    // or 100.
    put("Input/Rig/Layers", 258);
    put("Output/Rig/Priority", 356);
    put("Timeline/Repeat", 2);
    put("Debug/QuickStart", "true"); // not a number: false
    // This flag defaults to true, so reading false shows that unreadable text counts as zero and
    // does not bring back the default.
    put("Output/Video/StayOnTop", "x");
    // Width and height are separate keys: the negative width comes back unchanged, while the
    // height, which is not stored, gives its default of 256.
    put("Engine/OffscreenTextureWidth", -64);
    Configuration config;
    EXPECT_EQ(config.rigInputLayers(), 2);
    EXPECT_EQ(config.rigOutputPriority(), 100);
    EXPECT_TRUE(config.timelineRepeat());
    EXPECT_FALSE(config.debugQuickStart());
    EXPECT_FALSE(config.videoOutputStayOnTop());
    QSize size;
    config.offscreenTextureSize(size);
    EXPECT_EQ(size, QSize(-64, 256));
}

TEST_F(ConfigurationTest, SettersRoundTripThroughTheStore)
{
    {
        // This object is gone before the second one reads, so the values have to travel through
        // the store.
        Configuration config;
        // The first argument lands in the top byte, giving 0x80123456. That is above the signed
        // 32-bit range and must be stored as the positive decimal 2148676694.
        config.setSliderStartColor(sARGB(0x80, 0x12, 0x34, 0x56));
        config.setSliderEndColor(sARGB(0xFF, 0xFE, 0x00, 0x01));
        config.setTimelineClipColor(0xFF00AA55u);
        config.setTimelineRepeat(true);
        config.setRigInputLayers(4);
        config.setRigInputUniverse(63999);
        // The largest 16-bit value, which would come back changed if it passed through a signed
        // 16-bit type on the way.
        config.setRigInputPort(65535);
        config.setOscInputPort(9000);
        config.setRigOutputPriority(200);
        config.setOffscreenTextureSize(QSize(640, 360));
        config.setOffscreenTextureTileSize(QSize(128, 64));
        config.setRigOutputIP("192.168.0.5");
    }
    EXPECT_EQ(stored("Engine/Slider/StartColor").toString(), QString::number(0x80123456u));
    EXPECT_EQ(stored("Timeline/Repeat").toString(), "1");

    Configuration config;
    EXPECT_EQ(hex(config.sliderStartColor()), "80123456");
    EXPECT_EQ(hex(config.sliderEndColor()), "fffe0001");
    EXPECT_EQ(config.timelineClipColor(), 0xFF00AA55u);
    EXPECT_TRUE(config.timelineRepeat());
    EXPECT_EQ(config.rigInputLayers(), 4);
    EXPECT_EQ(config.rigInputUniverse(), 63999);
    EXPECT_EQ(config.rigInputPort(), 65535);
    EXPECT_EQ(config.oscInputPort(), 9000);
    EXPECT_EQ(config.rigOutputPriority(), 200);
    // Width and height differ in both sizes, so swapped keys would show up.
    EXPECT_EQ(size(&Configuration::offscreenTextureSize, config), QSize(640, 360));
    EXPECT_EQ(size(&Configuration::offscreenTextureTileSize, config), QSize(128, 64));
    EXPECT_EQ(text(&Configuration::rigOutputIP, config), "192.168.0.5");
}

} // namespace
