// Every OSC address with an argument of every accepted type: after one flush
// the engine receives exactly the documented command(s).
#include "OSCInterface.h"
#include "OSCLayer.h"
#include "OscTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <set>

using namespace osctest;

namespace {

enum Kind
{
    PlaybackMode,
    PlaybackOffset,
    Fx,
    Slider,
    ColorInteger,
    ColorComponent,
    ColorHue,
    ColorSaturation,
    ColorValue,
    Effect,
    TouchMode,
    TouchPoint,
    TouchPointX,
    TouchPointY
};

// Which value of which command an address sets.
struct Row
{
    std::string address;
    int layer; // -1 global
    Kind kind;
    int index; // FX field, slider, colour component (0 r .. 3 a); colours: 0 start, 1 end
    int colorEnd = 0;
};

enum FxField
{
    Blur,
    Contrast,
    Brightness,
    Scale,
    ScaleX,
    ScaleY,
    Translate,
    TranslateX,
    TranslateY,
    Rotate
};

std::vector<Row> documentedTable()
{
    std::vector<Row> rows = {
        {"/playbackMode", -1, PlaybackMode, 0},       {"/playbackOffset", -1, PlaybackOffset, 0},
        {"/fx/blur", -1, Fx, Blur},                   {"/fx/contrast", -1, Fx, Contrast},
        {"/fx/brightness", -1, Fx, Brightness},       {"/fx/scale", -1, Fx, Scale},
        {"/fx/scale/x", -1, Fx, ScaleX},              {"/fx/scale/y", -1, Fx, ScaleY},
        {"/fx/translate", -1, Fx, Translate},         {"/fx/translate/x", -1, Fx, TranslateX},
        {"/fx/translate/y", -1, Fx, TranslateY},      {"/fx/rotate", -1, Fx, Rotate},
    };
    for (int n = 1; n <= 4; ++n) {
        const std::string p = "/layer/" + std::to_string(n) + "/";
        const int l = n - 1;
        const std::string val = n == 1 ? "value" : "val";
        rows.push_back({p + "intensity", l, Slider, 0});
        rows.push_back({p + "rate", l, Slider, 1});
        rows.push_back({p + "size", l, Slider, 2});
        rows.push_back({p + "friction", l, Slider, 3});
        const char* ends[] = {"startColor", "endColor"};
        for (int e = 0; e < 2; ++e) {
            const std::string c = p + ends[e];
            rows.push_back({c, l, ColorInteger, 0, e});
            rows.push_back({c + "/r", l, ColorComponent, 0, e});
            rows.push_back({c + "/g", l, ColorComponent, 1, e});
            rows.push_back({c + "/b", l, ColorComponent, 2, e});
            rows.push_back({c + "/a", l, ColorComponent, 3, e});
            rows.push_back({c + "/hue", l, ColorHue, 0, e});
            rows.push_back({c + "/sat", l, ColorSaturation, 0, e});
            rows.push_back({c + "/" + val, l, ColorValue, 0, e});
        }
        rows.push_back({p + (n == 1 ? "effect" : "plugin"), l, Effect, 0});
        rows.push_back({p + "touch/mode", l, TouchMode, 0});
        rows.push_back({p + "touch/point", l, TouchPoint, 0});
        rows.push_back({p + "touch/point/x", l, TouchPointX, 0});
        rows.push_back({p + "touch/point/y", l, TouchPointY, 0});
    }
    return rows;
}

// One argument of each accepted OSC type, with what it reads as.
struct Argument
{
    char tag;
    std::function<void(osc::OutboundPacketStream&)> put;
    int32_t asInteger;
    float asFloat;
};

std::vector<Argument> arguments()
{
    const int64_t wide = 0x100000003ll;
    const uint64_t time = 0x0000000500000002ull;
    return {
        {'i', [](auto& s) { s << osc::int32(2); }, 2, 2.0f},
        {'f', [](auto& s) { s << 0.75f; }, 1, 0.75f},
        {'h', [=](auto& s) { s << osc::int64(wide); }, 3, float(wide)},
        {'d', [](auto& s) { s << -0.5; }, -1, -0.5f},
        {'c', [](auto& s) { s << 'A'; }, 65, 65.0f},
        {'r', [](auto& s) { s << osc::RgbaColor(0x11223344u); }, 0x11223344, float(0x11223344u)},
        {'m', [](auto& s) { s << osc::MidiMessage(0x00904060u); }, 0x00904060, float(0x00904060u)},
        {'t', [=](auto& s) { s << osc::TimeTag(time); }, 2, float(time)},
        {'T', [](auto& s) { s << true; }, 1, 1.0f},
        {'F', [](auto& s) { s << false; }, 0, 0.0f},
        {'N', [](auto& s) { s << osc::OscNil; }, 0, 0.0f},
        {'I', [](auto& s) { s << osc::Infinitum; }, std::numeric_limits<int32_t>::max(),
         std::numeric_limits<float>::max()},
    };
}

// The colour every layer starts each case with: half-transparent pure red
// (hue 0, full saturation and value).
const GlimUtils::sARGB kBaseColor(0x80, 0xFF, 0x00, 0x00);
constexpr float kSecondCoordinate = 0.5f;

uint8_t unitByte(float x)
{
    return uint8_t(std::min(1.0f, std::max(0.0f, x)) * 255.0f + 0.5f);
}

std::string fxLine(FxSettings fx)
{
    return line("fx", fx.blur, fx.contrast, fx.brightness, fx.transform.translate.x, fx.transform.translate.y,
                fx.transform.scale.x, fx.transform.scale.y, fx.transform.rotate);
}

std::vector<std::string> expected(const Row& row, const Argument& a)
{
    const int32_t i = a.asInteger;
    const float f = a.asFloat;
    const char* colorCommand = row.colorEnd == 0 ? "startColor" : "endColor";
    const auto hsv = [&](int h, uint8_t s, uint8_t v) {
        GlimUtils::sRGB rgb;
        GlimUtils::hsvToRgb(h, s, v, rgb);
        return line(colorCommand, row.layer, hexColor(GlimUtils::sARGB(kBaseColor.alpha, rgb.red, rgb.green, rgb.blue)));
    };
    switch (row.kind) {
    case PlaybackMode:
        switch (int8_t(uint32_t(i) & 0xFF)) {
        case 0: return {"pause"};
        case 1: return {"repeat 1", "play"};
        case 2: return {"repeat 0", "play"};
        default: return {};
        }
    case PlaybackOffset: {
        const int64_t ms = std::min<int64_t>(std::max<int64_t>(int64_t(i) * 1000, 0), 0xFFFFFFFFll);
        return {line("seek", uint32_t(ms))};
    }
    case Fx: {
        FxSettings fx;
        const float y = kSecondCoordinate;
        switch (row.index) {
        case Blur: fx.blur = GlimUtils::lerp(0, 1, f); break;
        case Contrast: fx.contrast = GlimUtils::lerp(-1, 1, f); break;
        case Brightness: fx.brightness = GlimUtils::lerp(-1, 1, f); break;
        case Scale:
            fx.transform.scale.x = GlimUtils::lerp(0.9f, 1.1f, f);
            fx.transform.scale.y = GlimUtils::lerp(0.9f, 1.1f, y);
            break;
        case ScaleX: fx.transform.scale.x = GlimUtils::lerp(0.9f, 1.1f, f); break;
        case ScaleY: fx.transform.scale.y = GlimUtils::lerp(0.9f, 1.1f, f); break;
        case Translate:
            fx.transform.translate.x = GlimUtils::lerp(-0.01f, 0.01f, f);
            fx.transform.translate.y = GlimUtils::lerp(-0.01f, 0.01f, y);
            break;
        case TranslateX: fx.transform.translate.x = GlimUtils::lerp(-0.01f, 0.01f, f); break;
        case TranslateY: fx.transform.translate.y = GlimUtils::lerp(-0.01f, 0.01f, f); break;
        case Rotate: fx.transform.rotate = GlimUtils::lerp(-2, 2, f); break;
        }
        // The largest float mapped onto a range of width 2 or 4 overflows;
        // the command processor refuses FX values that are not finite.
        const float values[] = {fx.blur, fx.contrast, fx.brightness, fx.transform.scale.x, fx.transform.scale.y,
                                fx.transform.translate.x, fx.transform.translate.y, fx.transform.rotate};
        for (float v : values)
            if (!std::isfinite(v))
                return {};
        return {fxLine(fx)};
    }
    case Slider: return {line("slider", row.layer, row.index, std::min(1.0f, std::max(0.0f, f)))};
    case ColorInteger: {
        const uint32_t v = uint32_t(i);
        return {line(colorCommand, row.layer, hexColor(GlimUtils::sARGB(uint8_t(v), uint8_t(v >> 24),
                                                                        uint8_t(v >> 16), uint8_t(v >> 8))))};
    }
    case ColorComponent: {
        GlimUtils::sARGB c = kBaseColor;
        uint8_t* parts[] = {&c.red, &c.green, &c.blue, &c.alpha};
        *parts[row.index] = unitByte(f);
        return {line(colorCommand, row.layer, hexColor(c))};
    }
    case ColorHue: return {hsv(int(std::min(1.0f, std::max(0.0f, f)) * 360.0f + 0.5f), 255, 255)};
    case ColorSaturation: return {hsv(0, unitByte(f), 255)};
    case ColorValue: return {hsv(0, 255, unitByte(f))};
    case Effect: return {line("effect", row.layer, uint32_t(i) - 1u)};
    case TouchMode:
        if (i == 1)
            return {line("touch", row.layer, "press", 0, 0.0f, 0.0f)};
        if (i == 2)
            return {line("touch", row.layer, "press", 0, 0.0f, 0.0f), line("touch", row.layer, "release", 0, 0.0f, 0.0f)};
        return {};
    case TouchPoint: return {line("touch", row.layer, "move", 0, f, kSecondCoordinate)};
    case TouchPointX: return {line("touch", row.layer, "move", 0, f, 0.0f)};
    case TouchPointY: return {line("touch", row.layer, "move", 0, 0.0f, f)};
    }
    return {};
}

class OscAddressTableTest : public OscEngineTest
{
protected:
    // Each case starts from a known engine state and a fresh OSC input.
    void startCase()
    {
        osc->listener().reset();
        EffectManagerWithCommandInterface* manager = engine->effectManager();
        manager->setFx(FxSettings());
        for (uint32_t l = 0; l < 4; ++l) {
            manager->setLayerStartColor(l, kBaseColor);
            manager->setLayerEndColor(l, kBaseColor);
        }
        recorder.take();
    }
};

} // namespace

TEST(OscAddressMap, HoldsExactlyTheDocumentedAddresses)
{
    const auto rows = documentedTable();
    ASSERT_EQ(112u, rows.size());
    const OSCInterface::AddressMap& map = OSCInterface::addressMap();
    std::set<std::string> documented;
    for (const Row& row : rows) {
        documented.insert(row.address);
        const auto found = map.find(row.address);
        ASSERT_NE(map.end(), found) << row.address;
        EXPECT_EQ(row.layer, found->second.layer) << row.address;
        EXPECT_EQ(row.address, found->second.address);
    }
    EXPECT_EQ(documented.size(), map.size());
}

TEST_F(OscAddressTableTest, EveryAddressWithEveryArgumentTypeGivesTheDocumentedCommands)
{
    int cases = 0;
    for (const Row& row : documentedTable()) {
        for (const Argument& a : arguments()) {
            startCase();
            if (row.kind == TouchPoint || row.kind == TouchPointX || row.kind == TouchPointY) {
                // A point moves a finger that is already down.
                receive(Packet::message(("/layer/" + std::to_string(row.layer + 1) + "/touch/mode").c_str(),
                                        osc::int32(1)));
                ASSERT_EQ(1u, flush().size());
            }
            Packet p;
            p.stream() << osc::BeginMessage(row.address.c_str());
            a.put(p.stream());
            if (row.kind == TouchPoint || (row.kind == Fx && (row.index == Scale || row.index == Translate)))
                p.stream() << kSecondCoordinate;
            p.stream() << osc::EndMessage;
            receive(p.bytes());
            EXPECT_EQ(expected(row, a), flush()) << row.address << " with an argument of type " << a.tag;
            ++cases;
        }
    }
    EXPECT_EQ(112 * 12, cases);
}

TEST_F(OscAddressTableTest, UnsupportedArgumentsAndWrongCountsAreIgnored)
{
    struct Case
    {
        const char* what;
        std::vector<char> bytes;
    };
    const char blobData[4] = {1, 2, 3, 4};
    const Case cases[] = {
        {"string", Packet::message("/layer/1/intensity", "0.5")},
        {"symbol", Packet::message("/layer/1/intensity", osc::Symbol("x"))},
        {"blob", Packet::message("/layer/1/intensity", osc::Blob(blobData, 4))},
        {"array", Packet::message("/layer/1/intensity", osc::BeginArray, 0.5f, osc::EndArray)},
        {"no argument", Packet::message("/layer/1/intensity")},
        {"no argument (integer)", Packet::message("/playbackMode")},
        {"no argument (colour)", Packet::message("/layer/1/startColor")},
        {"point with one argument", Packet::message("/fx/scale", 0.5f)},
        {"point with a string second", Packet::message("/layer/2/touch/point", 0.5f, "y")},
        {"NaN float", Packet::message("/layer/1/rate", std::numeric_limits<float>::quiet_NaN())},
        {"infinite float", Packet::message("/fx/blur", std::numeric_limits<float>::infinity())},
        {"NaN double to an integer", Packet::message("/playbackMode", std::numeric_limits<double>::quiet_NaN())},
        {"infinite double to an integer", Packet::message("/playbackOffset", -std::numeric_limits<double>::infinity())},
        {"NaN in a point", Packet::message("/fx/translate", 0.5f, std::numeric_limits<float>::quiet_NaN())},
        {"layer 1 short spelling", Packet::message("/layer/1/startColor/val", 0.5f)},
        {"layer 2 long spelling", Packet::message("/layer/2/startColor/value", 0.5f)},
        {"layer 3 long end spelling", Packet::message("/layer/3/endColor/value", 0.5f)},
        {"layer 2 effect", Packet::message("/layer/2/effect", osc::int32(3))},
        {"layer 1 plugin", Packet::message("/layer/1/plugin", osc::int32(3))},
        {"capitals", Packet::message("/LAYER/1/RATE", 0.5f)},
        {"mixed case", Packet::message("/layer/1/Rate", 0.5f)},
        {"trailing slash", Packet::message("/layer/1/rate/", 0.5f)},
        {"layer 0", Packet::message("/layer/0/rate", 0.5f)},
        {"layer 5", Packet::message("/layer/5/rate", 0.5f)},
        {"prefix only", Packet::message("/fx", 0.5f)},
        {"wildcard", Packet::message("/layer/*/rate", 0.5f)},
        {"empty address", Packet::message("", 0.5f)},
    };
    for (const Case& c : cases) {
        startCase();
        receive(c.bytes);
        EXPECT_FALSE(osc->flush()) << c.what;
        EXPECT_TRUE(recorder.take().empty()) << c.what;
    }
}
