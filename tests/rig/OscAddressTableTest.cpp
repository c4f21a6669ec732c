// Every OSC address with an argument of every accepted type: after one flush
// the engine receives exactly the documented command(s).
#include "OSCInterface.h"
#include "OSCLayer.h"
#include "OscTestSupport.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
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

// One argument of each accepted OSC type with, per kind of address, what the
// engine must receive for it, written out by hand from the conversions: an
// integer address reads i, a float address reads x (as printed below), and
//   FX blur        x                   contrast, brightness  -1 + 2x
//   FX scale       0.9 + 0.2x          FX translate          -0.01 + 0.02x
//   FX rotate      -2 + 4x             (not limited; a value that is not
//                                       finite is refused: nothing is sent)
//   slider         x limited to 0..1   colour byte           x limited, x 255, rounded
//   hue            x limited, x 360, rounded, at full saturation and value
//   playback mode  the low byte of i: 0 pause, 1 repeat and play, 2 play once
//   offset         i seconds, limited to 0..2^32-1 ms; effect: plug-in i - 1
//   colour         i as RGBA; touch mode: 1 press, 2 press and release.
// The arguments: i 2, f 0.75, h 2^32+3, d -0.5, c 'A' (65), r 0x11223344,
// m 0x00904060, t 5.2^32+2 (its low word 2 as an integer), T, F, N, and I
// (the largest integer, the largest float). As floats h, r and t round to
// 2^32, 287454016 and 21474836480. In single precision the width of the
// scale range, 1.1 - 0.9, is 0.20000005: 2^32 maps to 8.58994e+08.
struct Argument
{
    char tag;
    std::function<void(osc::OutboundPacketStream&)> put;
    std::vector<std::string> playbackMode;
    const char* seekMs;
    const char* effect;
    const char* colorInteger; // ARGB
    int touches;              // touch/mode: 0 nothing, 1 press, 2 press and release
    const char* unit;         // x as printed: FX blur, touch points
    const char* signedUnit;   // contrast, brightness; null when refused
    const char* scale;
    const char* translate;
    const char* rotate;       // null when refused
    const char* slider;
    const char* byte;         // two hex digits
    const char* hueColor;     // RGB at full saturation and value
};

std::vector<Argument> arguments()
{
    const int64_t wide = 0x100000003ll;
    const uint64_t time = 0x0000000500000002ull;
    const std::vector<std::string> none, pause{"pause"}, loop{"repeat 1", "play"}, once{"repeat 0", "play"};
    return {
        {'i', [](auto& s) { s << osc::int32(2); }, once, "2000", "1", "02000000", 2,
         "2", "3", "1.3", "0.03", "6", "1", "ff", "ff0000"},
        {'f', [](auto& s) { s << 0.75f; }, loop, "1000", "0", "01000000", 1,
         "0.75", "0.5", "1.05", "0.005", "1", "0.75", "bf", "8000ff"},
        {'h', [=](auto& s) { s << osc::int64(wide); }, none, "3000", "2", "03000000", 0,
         "4.29497e+09", "8.58993e+09", "8.58994e+08", "8.58993e+07", "1.71799e+10", "1", "ff", "ff0000"},
        {'d', [](auto& s) { s << -0.5; }, none, "0", "4294967294", "ffffffff", 0,
         "-0.5", "-2", "0.8", "-0.02", "-4", "0", "00", "ff0000"},
        {'c', [](auto& s) { s << 'A'; }, none, "65000", "64", "41000000", 0,
         "65", "129", "13.9", "1.29", "258", "1", "ff", "ff0000"},
        {'r', [](auto& s) { s << osc::RgbaColor(0x11223344u); }, none, "4294967295", "287454019", "44112233", 0,
         "2.87454e+08", "5.74908e+08", "5.74908e+07", "5.74908e+06", "1.14982e+09", "1", "ff", "ff0000"},
        {'m', [](auto& s) { s << osc::MidiMessage(0x00904060u); }, none, "4294967295", "9453663", "60009040", 0,
         "9.45366e+06", "1.89073e+07", "1.89073e+06", "189073", "3.78147e+07", "1", "ff", "ff0000"},
        {'t', [=](auto& s) { s << osc::TimeTag(time); }, once, "2000", "1", "02000000", 2,
         "2.14748e+10", "4.29497e+10", "4.29497e+09", "4.29497e+08", "8.58993e+10", "1", "ff", "ff0000"},
        {'T', [](auto& s) { s << true; }, loop, "1000", "0", "01000000", 1,
         "1", "1", "1.1", "0.01", "2", "1", "ff", "ff0000"},
        {'F', [](auto& s) { s << false; }, pause, "0", "4294967295", "00000000", 0,
         "0", "-1", "0.9", "-0.01", "-2", "0", "00", "ff0000"},
        {'N', [](auto& s) { s << osc::OscNil; }, pause, "0", "4294967295", "00000000", 0,
         "0", "-1", "0.9", "-0.01", "-2", "0", "00", "ff0000"},
        {'I', [](auto& s) { s << osc::Infinitum; }, none, "4294967295", "2147483646", "ff7fffff", 0,
         "3.40282e+38", nullptr, "6.80565e+37", "6.80565e+36", nullptr, "1", "ff", "ff0000"},
    };
}

// The colour every layer starts each case with: half-transparent pure red
// (hue 0, full saturation and value).
const GlimUtils::sARGB kBaseColor(0x80, 0xFF, 0x00, 0x00);
constexpr float kSecondCoordinate = 0.5f;

// The FX line with every field at its neutral value ("0 0 0 0 0 1 1 0": blur,
// contrast, brightness, translate x and y, scale x and y, rotate) but one.
std::vector<std::string> fxLine(int field, const char* value)
{
    if (!value)
        return {};
    std::string fields[] = {"0", "0", "0", "0", "0", "1", "1", "0"};
    // The point addresses carry y = 0.5, the middle of the range: scale 1, translate 0.
    const int position[] = {0, 1, 2, 5, 5, 6, 3, 3, 4, 7};
    fields[position[field]] = value;
    std::string out = "fx";
    for (const std::string& f : fields)
        out += " " + f;
    return {out};
}

std::vector<std::string> expected(const Row& row, const Argument& a)
{
    const std::string color = std::string(row.colorEnd == 0 ? "startColor " : "endColor ") + std::to_string(row.layer) + " ";
    const std::string touch = "touch " + std::to_string(row.layer) + " ";
    switch (row.kind) {
    case PlaybackMode: return a.playbackMode;
    case PlaybackOffset: return {std::string("seek ") + a.seekMs};
    case Fx:
        switch (row.index) {
        case Blur: return fxLine(row.index, a.unit);
        case Contrast:
        case Brightness: return fxLine(row.index, a.signedUnit);
        case Scale:
        case ScaleX:
        case ScaleY: return fxLine(row.index, a.scale);
        case Translate:
        case TranslateX:
        case TranslateY: return fxLine(row.index, a.translate);
        case Rotate: return fxLine(row.index, a.rotate);
        }
        return {};
    case Slider: return {"slider " + std::to_string(row.layer) + " " + std::to_string(row.index) + " " + a.slider};
    case ColorInteger: return {color + a.colorInteger};
    case ColorComponent: {
        // From half-transparent red, 80 ff 00 00 as ARGB.
        std::string argb = "80ff0000";
        const int at[] = {2, 4, 6, 0}; // r, g, b, a
        argb.replace(at[row.index], 2, a.byte);
        return {color + argb};
    }
    case ColorHue: return {color + "80" + a.hueColor};
    case ColorSaturation: {
        // Red at saturation s: the other two components are 255 - s.
        const std::map<std::string, std::string> rgb = {{"ff", "ff0000"}, {"bf", "ff4040"}, {"00", "ffffff"}};
        return {color + "80" + rgb.at(a.byte)};
    }
    case ColorValue: return {color + "80" + a.byte + "0000"};
    case Effect: return {"effect " + std::to_string(row.layer) + " " + a.effect};
    case TouchMode:
        if (a.touches == 1)
            return {touch + "press 0 0 0"};
        if (a.touches == 2)
            return {touch + "press 0 0 0", touch + "release 0 0 0"};
        return {};
    case TouchPoint: return {touch + "move 0 " + a.unit + " 0.5"};
    case TouchPointX: return {touch + "move 0 " + a.unit + " 0"};
    case TouchPointY: return {touch + "move 0 0 " + a.unit};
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
    // The program answers exactly 112 addresses: 12 global ones and 25 for
    // each of the four layers, each of them one of the rows below.
    const OSCInterface::AddressMap& map = OSCInterface::addressMap();
    EXPECT_EQ(map.size(), 112u);
    const auto rows = documentedTable();
    std::set<std::string> documented;
    for (const Row& row : rows) {
        documented.insert(row.address);
        const auto found = map.find(row.address);
        ASSERT_NE(map.end(), found) << row.address;
        EXPECT_EQ(row.layer, found->second.layer) << row.address;
        EXPECT_EQ(row.address, found->second.address);
    }
    EXPECT_EQ(documented.size(), rows.size()) << "an address listed twice";
    EXPECT_EQ(documented.size(), map.size());
}

TEST_F(OscAddressTableTest, EveryAddressWithEveryArgumentTypeGivesTheDocumentedCommands)
{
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
        }
    }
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
