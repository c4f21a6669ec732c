// What the OSC input does with what it receives, without a socket: apply
// order, change detection, the colour and touch rules, argument conversion,
// bundles, malformed input and the OSCInput show element.
#include "OSCInterface.h"
#include "OSCLayer.h"
#include "OscTestSupport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QTemporaryDir>

#include <atomic>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

using namespace osctest;

namespace {

// Written alpha first, so it prints as 80ff0000. The alpha of 0x80, neither empty nor full, shows
// up in the expected strings whenever a colour form has to leave alpha alone.
const GlimUtils::sARGB kBaseColor(0x80, 0xFF, 0x00, 0x00);

class OscInputTest : public OscEngineTest
{
protected:
    // The base fixture has to build the engine first, since the colours are set through its effect
    // manager. The closing call empties the list of notifications, so that a test which inspects
    // them does not find those of its own set-up.
    void SetUp() override
    {
        OscEngineTest::SetUp();
        EffectManagerWithCommandInterface* manager = engine->effectManager();
        for (uint32_t l = 0; l < 4; ++l) {
            manager->setLayerStartColor(l, kBaseColor);
            manager->setLayerEndColor(l, kBaseColor);
        }
        notifications();
    }
};

// The first argument of a one-argument message.
template <typename T>
osc::ReceivedMessageArgument firstArgument(const std::vector<char>& bytes, std::vector<char>& keep)
{
    // The argument returned below points into the packet instead of owning its data, so the bytes
    // are copied into a vector of the caller that must outlive it. The message needs at least one
    // argument, because the begin iterator is dereferenced without a check.
    keep = bytes;
    osc::ReceivedMessage message(osc::ReceivedPacket(keep.data(), keep.size()));
    return *message.ArgumentsBegin();
}

} // namespace

// The addresses count layers from 1 and the commands from 0, so /layer/2 shows up as layer 1. The
// packed colours arrive as RGBA and leave as ARGB: 0x0000FFFF, opaque blue, becomes ff0000ff, and
// 0x00FF00FF, opaque green, becomes ff00ff00.
TEST_F(OscInputTest, OneFlushSendsGlobalThenLayersInTheDocumentedOrder)
{
    // Sent in scrambled order; the flush orders them.
    receive(Packet::message("/layer/2/touch/mode", osc::int32(1)));
    receive(Packet::message("/layer/2/plugin", osc::int32(4)));
    receive(Packet::message("/layer/2/endColor", osc::int32(0x00FF00FF)));
    receive(Packet::message("/layer/2/startColor", osc::int32(0x0000FFFF)));
    receive(Packet::message("/layer/2/friction", 0.25f));
    receive(Packet::message("/layer/2/intensity", 0.5f));
    receive(Packet::message("/layer/1/effect", osc::int32(1)));
    receive(Packet::message("/fx/blur", 0.5f));
    receive(Packet::message("/playbackOffset", osc::int32(5)));
    receive(Packet::message("/playbackMode", osc::int32(1)));
    receive(Packet::message("/layer/4/size", 0.75f));

    // Within a layer the order is sliders by index, start colour, end colour, effect, touch. The
    // comparison covers order and count, so an extra or repeated command fails as well.
    const std::vector<std::string> expected = {
        "repeat 1", "play", "seek 5000", "fx 0.5 0 0 0 0 1 1 0",
        "effect 0 0",
        "slider 1 0 0.5", "slider 1 3 0.25", "startColor 1 ff0000ff", "endColor 1 ff00ff00", "effect 1 3",
        "touch 1 press 0 0 0",
        "slider 3 2 0.75",
    };
    EXPECT_EQ(expected, flush());
    // The first flush used up the pending changes; a second one without new input reports that it
    // had nothing to send.
    EXPECT_FALSE(osc->flush());
}

// Three values before one flush collapse into a single command, so a fast fader costs the engine
// one call per flush however many messages it sends.
TEST_F(OscInputTest, OnlyChangesAreSentAndTheLastValueWins)
{
    receive(Packet::message("/layer/1/rate", 0.25f));
    receive(Packet::message("/layer/1/rate", 0.5f));
    receive(Packet::message("/layer/1/rate", 0.75f));
    EXPECT_EQ(std::vector<std::string>{"slider 0 1 0.75"}, flush());

    // The same value again is no change, whatever argument type carries it.
    receive(Packet::message("/layer/1/rate", 0.75f));
    // 0.75 is exact in both single and double precision, so the double converts to the very float
    // already stored and compares equal.
    receive(Packet::message("/layer/1/rate", 0.75));
    EXPECT_FALSE(osc->flush());

    // The same number in another argument type is no change either.
    receive(Packet::message("/playbackOffset", osc::int32(0)));
    // The first value received counts as a change even when it is zero: there is no earlier value
    // to compare it with. The false that follows converts to the integer 0, which by then is the
    // stored value.
    EXPECT_EQ(std::vector<std::string>{"seek 0"}, flush());
    receive(Packet::message("/playbackOffset", false));
    EXPECT_FALSE(osc->flush());
    EXPECT_TRUE(recorder.take().empty());
}

// Changes on layer 1 must raise notifications besides the engine commands, and the same changes on
// layer 2 must not. The entries are looked up wherever they stand in the list, so neither their
// order nor additional notifications matter.
TEST_F(OscInputTest, FirstLayerAlsoTellsThePanels)
{
    receive(Packet::message("/layer/1/size", 0.5f));
    receive(Packet::message("/layer/1/startColor/r", 0.0f));
    receive(Packet::message("/layer/1/endColor/hue", 0.5f));
    flush();
    const std::vector<std::string> first = notifications();
    EXPECT_NE(first.end(), std::find(first.begin(), first.end(), "16 2"));
    EXPECT_NE(first.end(), std::find(first.begin(), first.end(), "17"));
    EXPECT_NE(first.end(), std::find(first.begin(), first.end(), "18"));

    receive(Packet::message("/layer/2/size", 0.5f));
    receive(Packet::message("/layer/2/startColor/r", 0.0f));
    receive(Packet::message("/layer/2/endColor/hue", 0.5f));
    // The three commands prove that the layer 2 messages did take effect; without this check,
    // missing notifications could simply mean that the messages were ignored.
    EXPECT_EQ(3u, flush().size());
    // The search with position 0 is a prefix test: it catches an entry that starts with 16
    // whatever follows it, while the other two are compared whole.
    for (const std::string& n : notifications())
        EXPECT_TRUE(n.rfind("16", 0) != 0 && n != "17" && n != "18") << n;
}

// A blur of 2 passes through unchanged although it lies above 1. The scale pair maps through 0.9 +
// 0.2x, so 0 gives 0.9 and 1 gives 1.1.
TEST_F(OscInputTest, FxStartsFromTheEngineAndIsNotLimited)
{
    receive(Packet::message("/fx/blur", 2.0f));
    receive(Packet::message("/fx/scale", 0.0f, 1.0f));
    EXPECT_EQ(std::vector<std::string>{"fx 2 0 0 0 0 0.9 1.1 0"}, flush());

    // A later single coordinate changes only its own value.
    receive(Packet::message("/fx/scale/x", 0.5f));
    // x becomes 0.9 + 0.2 * 0.5 = 1, while blur 2 and scale y 1.1 stay as the previous flush left
    // them. An fx command carries the full set of fields, so the untouched ones must come from the
    // current state.
    EXPECT_EQ(std::vector<std::string>{"fx 2 0 0 0 0 1 1.1 0"}, flush());

    // The point wins over the single coordinates of the same flush.
    receive(Packet::message("/fx/translate/x", 1.0f));
    receive(Packet::message("/fx/translate", 0.0f, 0.5f));
    receive(Packet::message("/fx/rotate", 1.0f));
    // Translate x alone would have given 0.01 from its 1.0; the point's 0 gives -0.01 instead, and
    // its y of 0.5 lands on 0. Rotate is -2 + 4 * 1 = 2.
    EXPECT_EQ(std::vector<std::string>{"fx 2 0 0 -0.01 0 1 1.1 2"}, flush());
    EXPECT_FLOAT_EQ(2.0f, engine->effectManager()->fx().transform.rotate);
}

// The x value stays at 0.25 throughout, so a change check that looked at the first argument alone
// would miss the second message. For scale, 0.25 gives 0.95 and y goes from 0.9 to 1.1; for
// translate, 0.25 gives -0.005 and y goes from -0.01 to 0.01.
TEST_F(OscInputTest, TwoValueAddressesNoticeAChangeOfYAlone)
{
    const struct
    {
        const char* address;
        std::string first;  // after (0.25, 0)
        std::string second; // after (0.25, 1): only y changed
    } cases[] = {
        {"/layer/1/touch/point", "touch 0 move 0 0.25 0", "touch 0 move 0 0.25 1"},
        {"/fx/scale", "fx 0 0 0 0 0 0.95 0.9 0", "fx 0 0 0 0 0 0.95 1.1 0"},
        {"/fx/translate", "fx 0 0 0 -0.005 -0.01 1 1 0", "fx 0 0 0 -0.005 0.01 1 1 0"},
    };
    // A point produces a move while the finger is down, so the touch row needs this press first.
    receive(Packet::message("/layer/1/touch/mode", osc::int32(1)));
    ASSERT_EQ(std::vector<std::string>{"touch 0 press 0 0 0"}, flush());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Back to neutral for each row, since an fx command repeats the fields it does not change:
        // without this the translate row would still show the scale 0.95 1.1 of the row before.
        // Whatever the reset itself records is then dropped.
        engine->effectManager()->setFx(FxSettings());
        recorder.take();
        receive(Packet::message(c.address, 0.25f, 0.0f));
        EXPECT_EQ(std::vector<std::string>{c.first}, flush());
        receive(Packet::message(c.address, 0.25f, 1.0f));
        EXPECT_EQ(std::vector<std::string>{c.second}, flush());
        // The same point again is no change.
        receive(Packet::message(c.address, 0.25f, 1.0f));
        EXPECT_TRUE(flush().empty());
    }
}

TEST_F(OscInputTest, PlaybackModeAndOffset)
{
    // The low byte decides: 257 is 0x101 and acts as 1, 512 is 0x200 and acts as 0, while -1 gives
    // 255, which like 3 is no known mode and sends nothing. Neighbouring rows carry different
    // numbers, because a repeated one would be no change and give no command.
    const struct
    {
        int32_t mode;
        std::vector<std::string> commands;
    } modes[] = {
        {0, {"pause"}}, {1, {"repeat 1", "play"}}, {2, {"repeat 0", "play"}}, {257, {"repeat 1", "play"}},
        {3, {}},        {-1, {}},                  {512, {"pause"}},
    };
    for (const auto& m : modes) {
        receive(Packet::message("/playbackMode", osc::int32(m.mode)));
        EXPECT_EQ(m.commands, flush()) << m.mode;
    }

    // Seconds become milliseconds without overflowing, limited to the
    // position range.
    const struct
    {
        osc::int32 seconds;
        const char* seek;
    } offsets[] = {
        {5, "seek 5000"},
        {0, "seek 0"},
        {-5, "seek 0"},
        {4294967, "seek 4294967000"},
        {4294968, "seek 4294967295"},
        {std::numeric_limits<int32_t>::max(), "seek 4294967295"},
        {std::numeric_limits<int32_t>::min(), "seek 0"},
    };
    // Some neighbouring rows end in the same position, such as 0 and -5, yet both must send their
    // seek. The change is therefore judged by the seconds received and not by the limited result.
    for (const auto& o : offsets) {
        receive(Packet::message("/playbackOffset", o.seconds));
        EXPECT_EQ(std::vector<std::string>{o.seek}, flush()) << o.seconds;
    }
}

TEST_F(OscInputTest, ColourFormsChooseTheFirstThatChanged)
{
    // The packed integer is red, green, blue, alpha from the top byte.
    receive(Packet::message("/layer/1/startColor", osc::int32(int32_t(0xFF000080u))));
    // On its own this hue would turn the colour cyan; the packed integer of the same flush takes
    // precedence. The integer also equals the colour the layer already has and is still sent, so a
    // colour change is judged against what was received, not against the engine.
    receive(Packet::message("/layer/1/startColor/hue", 0.5f));
    EXPECT_EQ(std::vector<std::string>{"startColor 0 80ff0000"}, flush());

    // Hue keeps the current saturation, value and alpha: 180 degrees of a
    // full red is cyan.
    receive(Packet::message("/layer/2/startColor/hue", 0.5f));
    EXPECT_EQ(std::vector<std::string>{"startColor 1 8000ffff"}, flush());

    // Hue with saturation and value of the same flush; the components wait.
    receive(Packet::message("/layer/3/endColor/hue", 0.0f));
    receive(Packet::message("/layer/3/endColor/sat", 0.0f));
    receive(Packet::message("/layer/3/endColor/val", 0.5f));
    receive(Packet::message("/layer/3/endColor/g", 1.0f));
    // Saturation 0 makes the three components equal to the value: 0.5 * 255 = 127.5, rounded to
    // 128, or 0x80. The alpha is the 0x80 of the base colour. Had the green component been used,
    // its byte would be ff.
    EXPECT_EQ(std::vector<std::string>{"endColor 2 80808080"}, flush());

    // Value alone keeps hue and saturation of the current (now grey) colour.
    receive(Packet::message("/layer/3/endColor/val", 1.0f));
    EXPECT_EQ(std::vector<std::string>{"endColor 2 80ffffff"}, flush());

    // Saturation alone on pure red; value from the same flush.
    receive(Packet::message("/layer/4/startColor/sat", 0.0f));
    receive(Packet::message("/layer/4/startColor/val", 0.2f));
    // With no saturation the red disappears and leaves the value: 0.2 * 255 = 51, which is 0x33 in
    // the three components.
    EXPECT_EQ(std::vector<std::string>{"startColor 3 80333333"}, flush());

    // Components replace only themselves; values outside 0..1 are limited.
    receive(Packet::message("/layer/1/endColor/g", 1.0f));
    receive(Packet::message("/layer/1/endColor/a", 7.0f));
    receive(Packet::message("/layer/1/endColor/r", -1.0f));
    // The three messages merge into one command. Green 1 gives ff, alpha 7 is cut to 1 and gives
    // ff, red -1 is cut to 0, and blue keeps its 00 from the base colour.
    EXPECT_EQ(std::vector<std::string>{"endColor 0 ff00ff00"}, flush());
    EXPECT_EQ(GlimUtils::sARGB(0xFF, 0x00, 0xFF, 0x00), engine->effectManager()->layerEndColor(0));
}

TEST_F(OscInputTest, TouchFollowsTheModeAndThePoint)
{
    // A coordinate before any point makes the point (x, 0).
    receive(Packet::message("/layer/2/touch/point/x", 0.25f));
    receive(Packet::message("/layer/2/touch/mode", osc::int32(1)));
    // The point arrived while the finger was up, so it goes out as the position of the press and
    // not as a separate move.
    EXPECT_EQ(std::vector<std::string>{"touch 1 press 0 0.25 0"}, flush());

    receive(Packet::message("/layer/2/touch/point/y", -0.5f));
    EXPECT_EQ(std::vector<std::string>{"touch 1 move 0 0.25 -0.5"}, flush());
    receive(Packet::message("/layer/2/touch/point", 3.0f, 4.0f)); // stage coordinates as they are
    EXPECT_EQ(std::vector<std::string>{"touch 1 move 0 3 4"}, flush());
    // This address last carried 0.25, but the two-value point has since moved x to 3. The
    // resulting point is the same, so nothing goes out: the single coordinates and the point share
    // one position.
    receive(Packet::message("/layer/2/touch/point/x", 3.0f)); // no change
    EXPECT_FALSE(osc->flush());

    // A tap while down lifts first.
    receive(Packet::message("/layer/2/touch/mode", osc::int32(2)));
    EXPECT_EQ((std::vector<std::string>{"touch 1 release 0 3 4", "touch 1 press 0 3 4", "touch 1 release 0 3 4"}),
              flush());
    // Up already: release and unknown modes say nothing.
    receive(Packet::message("/layer/2/touch/mode", osc::int32(0)));
    EXPECT_TRUE(flush().empty());
    receive(Packet::message("/layer/2/touch/mode", osc::int32(1)));
    // The 9 replaces the 1 before the flush, so the press is lost, as with other values that are
    // overwritten in time. It also becomes the stored mode, which is why the next 1 counts as a
    // change and presses.
    receive(Packet::message("/layer/2/touch/mode", osc::int32(9)));
    EXPECT_TRUE(flush().empty());
    receive(Packet::message("/layer/2/touch/mode", osc::int32(1)));
    EXPECT_EQ(std::vector<std::string>{"touch 1 press 0 3 4"}, flush());
    receive(Packet::message("/layer/2/touch/mode", osc::int32(0)));
    EXPECT_EQ(std::vector<std::string>{"touch 1 release 0 3 4"}, flush());

    // A reset (new show) lifts the finger: the next hold presses again.
    receive(Packet::message("/layer/3/touch/mode", osc::int32(1)));
    flush();
    // Without the reset the second 1 would repeat the stored mode and send nothing. The press at 0
    // 0 shows that the layer starts again from the origin.
    osc->listener().reset();
    receive(Packet::message("/layer/3/touch/mode", osc::int32(1)));
    EXPECT_EQ(std::vector<std::string>{"touch 2 press 0 0 0"}, flush());
}

TEST(OscArgumentConversion, IntegersRoundHalfAwayAndSaturate)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Floating-point input is rounded with halves away from zero, so -2.5 gives -3, and finite
    // values beyond the range stop at its ends. The 64-bit types are cut instead:
    // 0x7FFFFFFF00000005 keeps its low word 5, and a time tag with low word 0x80000000 reads as
    // the smallest integer. The colour 0xFFFFFFFE is taken bit for bit as -2.
    const struct
    {
        std::vector<char> bytes;
        bool ok;
        int32_t value;
    } cases[] = {
        {Packet::message("/a", 2.5f), true, 3},
        {Packet::message("/a", -2.5f), true, -3},
        {Packet::message("/a", 2.4999f), true, 2},
        {Packet::message("/a", -0.4f), true, 0},
        {Packet::message("/a", 3.0e9f), true, std::numeric_limits<int32_t>::max()},
        {Packet::message("/a", -3.0e9f), true, std::numeric_limits<int32_t>::min()},
        {Packet::message("/a", 2147483647.0), true, std::numeric_limits<int32_t>::max()},
        {Packet::message("/a", -2147483648.4), true, std::numeric_limits<int32_t>::min()},
        {Packet::message("/a", 1.0e300), true, std::numeric_limits<int32_t>::max()},
        {Packet::message("/a", nan), false, 0},
        {Packet::message("/a", inf), false, 0},
        {Packet::message("/a", -std::numeric_limits<double>::infinity()), false, 0},
        {Packet::message("/a", osc::int64(-1)), true, -1},
        {Packet::message("/a", osc::int64(0x7FFFFFFF00000005ll)), true, 5},
        {Packet::message("/a", char(-3)), true, -3},
        {Packet::message("/a", osc::RgbaColor(0xFFFFFFFEu)), true, -2},
        {Packet::message("/a", osc::TimeTag(0xFFFFFFFF80000000ull)), true, std::numeric_limits<int32_t>::min()},
        {Packet::message("/a", "12"), false, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> keep;
        int32_t out = 0;
        EXPECT_EQ(c.ok, OSCInterface::argumentToInteger(firstArgument<int>(c.bytes, keep), out));
        // The output is compared after a successful conversion alone; what a refused argument
        // leaves in it is not part of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(c.value, out);
        }
    }
}

TEST(OscArgumentConversion, FloatsRejectNonFiniteAndSaturateDoubles)
{
    const float fmax = std::numeric_limits<float>::max();
    // A finite double too large for a float stops at the largest float, whereas infinities and NaN
    // are refused. The OSC type for infinity is a tag without a value and maps to the largest
    // float. The expected numbers are exact in single precision, 2^40 included, so plain equality
    // is enough.
    const struct
    {
        std::vector<char> bytes;
        bool ok;
        float value;
    } cases[] = {
        {Packet::message("/a", 0.25), true, 0.25f},
        {Packet::message("/a", 1.0e300), true, fmax},
        {Packet::message("/a", -1.0e300), true, -fmax},
        {Packet::message("/a", std::numeric_limits<double>::quiet_NaN()), false, 0},
        {Packet::message("/a", -std::numeric_limits<float>::infinity()), false, 0},
        {Packet::message("/a", osc::int32(-7)), true, -7.0f},
        {Packet::message("/a", osc::TimeTag(1ull << 40)), true, float(1ull << 40)},
        {Packet::message("/a", osc::Infinitum), true, fmax},
        {Packet::message("/a", osc::Symbol("s")), false, 0},
    };
    for (const auto& c : cases) {
        std::vector<char> keep;
        float out = 0;
        EXPECT_EQ(c.ok, OSCInterface::argumentToFloat(firstArgument<float>(c.bytes, keep), out));
        if (c.ok) {
            EXPECT_EQ(c.value, out);
        }
    }
}

TEST_F(OscInputTest, EffectNumbersCountFromOne)
{
    // The subtraction of 1 wraps as unsigned: 0 becomes 0xFFFFFFFF, and the smallest integer,
    // 0x80000000, becomes 0x7FFFFFFF. In signed arithmetic the latter would overflow. The index
    // reaches the engine without a range check on the way.
    const struct
    {
        int32_t sent;
        uint32_t index;
    } cases[] = {{1, 0}, {0, 0xFFFFFFFFu}, {std::numeric_limits<int32_t>::min(), 0x7FFFFFFFu}};
    for (const auto& c : cases) {
        receive(Packet::message("/layer/3/plugin", osc::int32(c.sent)));
        EXPECT_EQ(std::vector<std::string>{line("effect", 2, c.index)}, flush()) << c.sent;
    }
}

TEST_F(OscInputTest, ABundleIsStoredWholeOrNotAtAll)
{
    // Nested bundles land like their messages.
    Packet nested;
    nested.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/layer/1/intensity") << 0.25f
                    << osc::EndMessage << osc::BeginBundleImmediate << osc::BeginMessage("/layer/1/rate") << 0.5f
                    << osc::EndMessage << osc::EndBundle << osc::EndBundle;
    receive(nested.bytes());
    EXPECT_EQ((std::vector<std::string>{"slider 0 0 0.25", "slider 0 1 0.5"}), flush());

    // A bundle whose second element is malformed leaves no trace, not even
    // of its first message.
    Packet good;
    // Kept intact as a template: the broken variants below are copies of it that differ in the
    // second message. If the first message were stored early, the flush would show slider 0 2
    // 0.75.
    good.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/layer/1/size") << 0.75f << osc::EndMessage
                  << osc::BeginMessage("/layer/1/friction") << 0.75f << osc::EndMessage << osc::EndBundle;
    std::vector<char> bad = good.bytes();
    const std::string marker = "friction";
    auto at = std::search(bad.begin(), bad.end(), marker.begin(), marker.end());
    ASSERT_NE(bad.end(), at);
    // The friction message's type tags ",f" become ",s": a string that runs
    // off the end of its element.
    auto tags = std::find(at, bad.end(), ',');
    ASSERT_NE(bad.end(), tags);
    tags[1] = 's';
    // The tags take four bytes, comma, type and two zeros, so this overwrites the float after
    // them. No zero is left to end the string. The message is the last in the bundle, so no size
    // field is hit and the bundle still looks right from outside.
    std::fill(tags + 4, bad.end(), 'x');
    receive(bad);
    EXPECT_FALSE(osc->flush());
    EXPECT_TRUE(recorder.take().empty());

    // The same for an element whose arrays do not pair up: ",f" becomes ",]"
    // or ",[", which the parser only refuses when it reaches that message.
    for (char unpaired : {']', '['}) {
        // A fresh copy for each bracket, so the two faults are tested separately. The value bytes
        // stay as they were; just the type character changes.
        std::vector<char> unbalanced = good.bytes();
        auto frictionTags = std::find(std::search(unbalanced.begin(), unbalanced.end(), marker.begin(), marker.end()),
                                      unbalanced.end(), ',');
        frictionTags[1] = unpaired;
        receive(unbalanced);
        EXPECT_FALSE(osc->flush()) << unpaired;
        EXPECT_TRUE(recorder.take().empty()) << unpaired;
    }
}

TEST_F(OscInputTest, AFlushSeesAllOfABundleOrNone)
{
    // One thread keeps storing bundles that set three sliders to one value;
    // every flush must see the three equal.
    std::atomic<bool> done{false};
    // The values i / 4096 are exact in single precision, differ from bundle to bundle and stay
    // below 1 (3000 / 4096 is about 0.73). Each bundle is thus a real change of all three sliders,
    // and the limit to 0..1 cannot make different values look alike.
    std::thread sender([&] {
        static const IpEndpointName from;
        for (int i = 1; i <= 3000; ++i) {
            const float v = float(i) / 4096.0f;
            Packet p;
            p.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/layer/1/intensity") << v
                       << osc::EndMessage << osc::BeginMessage("/layer/1/rate") << v << osc::EndMessage
                       << osc::BeginMessage("/layer/1/size") << v << osc::EndMessage << osc::EndBundle;
            const std::vector<char> bytes = p.bytes();
            osc->listener().ProcessPacket(bytes.data(), int(bytes.size()), from);
        }
        // Set after the last bundle has been stored, so once the loop below sees it, one more
        // flush is enough to collect what is left.
        done = true;
    });
    int flushes = 0;
    // A failing ASSERT leaves just this lambda, not the test. That matters because leaving the
    // test before the join would destroy a running std::thread, which ends the program. An empty
    // flush means that no bundle arrived since the last one and is not counted.
    auto check = [&] {
        const std::vector<std::string> calls = flush();
        if (calls.empty())
            return;
        ++flushes;
        ASSERT_EQ(3u, calls.size());
        // The text after the last space of a slider command is its value; comparing the printed
        // form is enough, as equal floats print alike.
        const std::string value = calls[0].substr(calls[0].rfind(' '));
        for (const std::string& c : calls)
            EXPECT_EQ(value, c.substr(c.rfind(' '))) << calls[0] << " / " << c;
    };
    while (!done)
        check();
    sender.join();
    // Picks up a bundle stored after the loop's last flush. It also covers a sender that finished
    // before the loop ran even once, so the count below cannot be zero merely because of timing.
    check();
    EXPECT_GT(flushes, 0);
}

TEST(OscPacketCheck, AcceptsWhatTheParserCanWalkAndNothingElse)
{
    // Takes integers so that the rows can mix characters, sizes and negative numbers without a
    // cast for each byte.
    const auto bytes = [](std::initializer_list<int> b) {
        std::vector<char> v;
        for (int c : b)
            v.push_back(char(c));
        return v;
    };
    // Sixteen bytes: the word #bundle with its closing zero, then an eight-byte time tag whose
    // value 1 means immediately.
    const std::vector<char> header = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // The size field is passed in separately from the element, so a row can claim a size that does
    // not match the bytes that follow.
    const auto bundleOf = [&](std::vector<char> sizeField, const std::vector<char>& element) {
        std::vector<char> b = header;
        b.insert(b.end(), sizeField.begin(), sizeField.end());
        b.insert(b.end(), element.begin(), element.end());
        return b;
    };
    const std::vector<char> rate = Packet::message("/layer/1/rate", 0.5f); // 24 bytes
    std::vector<char> blob = Packet::message("/a", osc::Blob("abcd", 4));
    std::vector<char> longBlob = blob;
    // The packet ends with a four-byte big-endian length and four bytes of data, so this is the
    // lowest byte of the length. The blob now claims 8 bytes where 4 are left.
    longBlob[longBlob.size() - 8 + 3] = 8;

    // The rate message has 24 bytes: 16 for the padded address, 4 for the tags, 4 for the float.
    // Hence 28 points four bytes past the end and 22 breaks the alignment, while -1, -1, -1, -4
    // spells the size -4. A message without type tags and a bundle without elements are both
    // accepted.
    const struct
    {
        const char* what;
        std::vector<char> packet;
        bool ok;
    } cases[] = {
        {"message", rate, true},
        {"address without type tags", bytes({'/', 'a', 0, 0}), true},
        {"bundle of one message", bundleOf(bytes({0, 0, 0, 24}), rate), true},
        {"empty bundle", header, true},
        {"blob", blob, true},
        {"address without its end", bytes({'/', 'a', 'b', 'c'}), false},
        {"size not a multiple of four", bytes({'/', 'a', 0, 0, ',', 0}), false},
        {"no comma before the type tags", bytes({'/', 'a', 0, 0, 'f', 0, 0, 0, 0, 0, 0, 0}), false},
        {"argument missing", bytes({'/', 'a', 0, 0, ',', 'f', 0, 0}), false},
        {"unknown type tag", bytes({'/', 'a', 0, 0, ',', 'q', 0, 0, 0, 0, 0, 0}), false},
        {"nested arrays", bytes({'/', 'a', 0, 0, ',', '[', '[', ']', ']', 0, 0, 0}), true},
        {"array never closed", bytes({'/', 'a', 0, 0, ',', 'f', '[', 0, 0, 0, 0, 0}), false},
        {"array closed before it opens", bytes({'/', 'a', 0, 0, ',', ']', '[', 0}), false},
        {"blob longer than the packet", longBlob, false},
        {"element size zero", bundleOf(bytes({0, 0, 0, 0}), rate), false},
        {"negative element size", bundleOf(bytes({-1, -1, -1, -4}), rate), false},
        {"element size past the end", bundleOf(bytes({0, 0, 0, 28}), rate), false},
        {"element size not a multiple of four", bundleOf(bytes({0, 0, 0, 22}), rate), false},
        {"bundle header cut short", std::vector<char>(header.begin(), header.begin() + 12), false},
        {"nested element that is no bundle", bundleOf(bytes({0, 0, 0, 4}), bytes({'#', 'x', 0, 0})), false},
        // The parser looks only at every fourth byte for a string's end.
        {"address padding not zero", bytes({'/', 0, 'x', 0}), false},
        {"type tag padding not zero",
         bytes({'/', 'a', 0, 0, ',', 'f', 0, 'b', 0, 0, 0, 0x62, 0, 0, 0, 0}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.ok, OSCInterface::isWellFormed(c.packet.data(), int(c.packet.size()))) << c.what;
}

TEST_F(OscInputTest, MalformedAndRandomPacketsChangeNothing)
{
    std::vector<std::vector<char>> valid = {
        Packet::message("/layer/1/intensity", 0.5f),
        Packet::message("/fx/scale", 0.5f, 0.25f),
        Packet::message("/layer/4/startColor", osc::int32(0x12345678)),
    };
    // Goes in last, because the code below reaches the bundle through valid.back() and patches it
    // at fixed offsets.
    Packet bundle;
    bundle.stream() << osc::BeginBundleImmediate << osc::BeginMessage("/layer/2/touch/point") << 0.5f << 0.5f
                    << osc::EndMessage << osc::BeginMessage("/layer/2/touch/mode") << osc::int32(1)
                    << osc::EndMessage << osc::EndBundle;
    valid.push_back(bundle.bytes());

    std::vector<std::vector<char>> garbage;
    // Every strict prefix of a valid packet, except the bundle cut right
    // after its first element, which is a valid bundle of one message.
    const std::size_t firstElementEnd = 16 + 4 + std::size_t(uint8_t(valid.back()[19]));
    for (const auto& v : valid) {
        for (std::size_t n = 0; n < v.size(); ++n) {
            // The first message takes 24 + 4 + 8 = 36 bytes, so the cut at 16 + 4 + 36 = 56 is
            // left out. The cut at 16 may stay: a bundle header alone is well formed but stores
            // nothing. The same goes for an address cut off before its tags, which has no
            // argument.
            if (&v == &valid.back() && n == firstElementEnd)
                continue;
            garbage.emplace_back(v.begin(), v.begin() + n);
        }
    }
    // Bundles with element sizes that lie.
    for (uint32_t size : {0u, 3u, 0x7FFFFFFCu, 0xFFFFFFFCu, 0x80000000u}) {
        // Bytes 16 to 19 hold the size of the first element, highest byte first. The sizes cover
        // zero, a misaligned one, the largest aligned positive one, which would overflow a
        // careless offset sum, and two that are negative as signed numbers.
        std::vector<char> b = valid.back();
        b[16] = char(size >> 24);
        b[17] = char(size >> 16);
        b[18] = char(size >> 8);
        b[19] = char(size);
        garbage.push_back(b);
    }
    // A blob whose length runs past the packet, and a string without an end.
    {
        std::vector<char> m = Packet::message("/layer/1/rate", osc::Blob("abcd", 4));
        // The highest byte of the blob's length, which turns 4 into 0x7F000004.
        m[m.size() - 8] = char(0x7F);
        garbage.push_back(m);
        std::vector<char> s = Packet::message("/layer/1/rate", "abc");
        std::fill(s.end() - 4, s.end(), 'z');
        garbage.push_back(s);
    }
    // Bundles nested far deeper than any sender needs.
    {
        std::vector<char> inner = Packet::message("/layer/1/rate", 0.5f);
        // Each level adds a 16-byte header and a 4-byte size, so the result is 24 + 400 * 20 =
        // 8024 bytes. All its sizes are correct, so the empty flush below requires that the depth
        // itself be refused.
        for (int depth = 0; depth < 400; ++depth) {
            std::vector<char> outer = {'#', 'b', 'u', 'n', 'd', 'l', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 1};
            const uint32_t n = uint32_t(inner.size());
            outer.push_back(char(n >> 24));
            outer.push_back(char(n >> 16));
            outer.push_back(char(n >> 8));
            outer.push_back(char(n));
            outer.insert(outer.end(), inner.begin(), inner.end());
            inner.swap(outer);
        }
        garbage.push_back(inner);
    }
    // Random bytes, some starting like a bundle or an address.
    std::mt19937 random(20261217);
    for (int i = 0; i < 3000; ++i) {
        // Lengths from 0 to 252 in steps of four, so that these packets are not turned away for
        // their size alone and reach the later checks.
        std::vector<char> r(4 * (random() % 64));
        for (char& c : r)
            c = char(random());
        if (!r.empty() && i % 3 == 0)
            r[0] = '#';
        if (!r.empty() && i % 3 == 1)
            r[0] = '/';
        garbage.push_back(r);
    }
    for (const auto& g : garbage)
        receive(g);
    // More than a UDP datagram can hold. The two calls after it go straight to the listener, since
    // a vector cannot express a null pointer with a positive length or a negative length.
    receive(std::vector<char>(70000, '\0'));
    osc->listener().ProcessPacket(nullptr, 16, IpEndpointName());
    osc->listener().ProcessPacket(valid[0].data(), -4, IpEndpointName());
    EXPECT_FALSE(osc->flush());
    EXPECT_TRUE(recorder.take().empty());

    // Flipped bytes in valid packets may well form other valid messages, so
    // they only must not hurt.
    for (int i = 0; i < 3000; ++i) {
        std::vector<char> v = valid[i % valid.size()];
        // The mask runs from 1 to 255 and is never zero, so the chosen byte really changes.
        v[random() % v.size()] ^= char(1 + random() % 255);
        receive(v);
    }
    // Clears whatever the altered packets managed to set, so that the last check sees the friction
    // message alone. One changed byte cannot turn the packets above into that address, so its
    // value is certain to be new.
    osc->flush();
    recorder.take();

    // Still listening.
    receive(Packet::message("/layer/4/friction", 0.125f));
    EXPECT_EQ(std::vector<std::string>{"slider 3 3 0.125"}, flush());
}

TEST_F(OscInputTest, ShowElementRoundTrips)
{
    // A port that nothing else uses inside this test's own namespace.
    constexpr uint16_t kPort = 47123;
    osc->setPort(kPort);
    notifications();

    QDomDocument document;
    QDomElement root = document.createElement("lumaTile");
    document.appendChild(root);
    // The element goes in as a child of the node passed, which the same call pattern of load
    // expects as its parent.
    ASSERT_TRUE(osc->save(nullptr, root));
    EXPECT_EQ(QString("<lumaTile>\n    <OSCInput Port=\"47123\"/>\n</lumaTile>\n"), document.toString(4));

    // Loading clears first, so the stored port comes back through a change
    // that the settings page hears of.
    ASSERT_TRUE(osc->load(nullptr, root));
    EXPECT_EQ(kPort, osc->port());
    EXPECT_TRUE(osc->isActive());
    EXPECT_NE(nullptr, osc->thread());
    const std::vector<std::string> heard = notifications();
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "24"));

    // Port 0 is a valid entry that means closed, so loading succeeds. Of two elements the first
    // counts. A missing element or attribute, a number outside 16 bits and hexadecimal notation
    // make the load fail, and the input then ends up closed instead of keeping its old port.
    const struct
    {
        const char* xml;
        bool ok;
        uint16_t port;
    } cases[] = {
        {"<lumaTile><OSCInput Port=\"0\"/></lumaTile>", true, 0},
        {"<lumaTile><OSCInput Port=\"9000\"/><OSCInput Port=\"9001\"/></lumaTile>", true, 9000},
        {"<lumaTile/>", false, 0},
        {"<lumaTile><OSCInput/></lumaTile>", false, 0},
        {"<lumaTile><OSCInput Port=\"65536\"/></lumaTile>", false, 0},
        {"<lumaTile><OSCInput Port=\"-1\"/></lumaTile>", false, 0},
        {"<lumaTile><OSCInput Port=\"0x20\"/></lumaTile>", false, 0},
    };
    for (const auto& c : cases) {
        // Opens the input before each row; otherwise a port of 0 afterwards could be left over
        // from the row before and would not show that the load closed it.
        osc->setPort(kPort);
        QDomDocument d;
        ASSERT_TRUE(d.setContent(QString(c.xml)));
        EXPECT_EQ(c.ok, osc->load(nullptr, d.documentElement())) << c.xml;
        EXPECT_EQ(c.port, osc->port()) << c.xml;
        // The receiving thread exists exactly while the port is not 0, on failed loads too.
        EXPECT_EQ(c.port != 0, osc->thread() != nullptr) << c.xml;
    }
    // A null parent (a show that could not be read) empties the input.
    osc->setPort(kPort);
    EXPECT_FALSE(osc->load(nullptr, QDomElement()));
    EXPECT_EQ(0, osc->port());
    QDomElement none;
    EXPECT_FALSE(osc->save(nullptr, none));
}

TEST_F(OscInputTest, ThePortTravelsWithTheShowFile)
{
    constexpr uint16_t kPort = 47124;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("show.xml");
    // Set through the effect manager here, not on the input directly, so the test also covers that
    // path to the same port.
    ASSERT_TRUE(engine->effectManager()->setOscPort(kPort));
    ASSERT_TRUE(engine->saveShow(path));

    // A new show closes the input; opening the saved one listens again.
    ASSERT_TRUE(engine->newShow());
    EXPECT_EQ(0, osc->port());
    EXPECT_EQ(nullptr, osc->thread());
    // Discards what was raised up to the closing, so the entry looked for at the end must come
    // from opening the show.
    notifications();
    ASSERT_TRUE(engine->openShow(path));
    EXPECT_EQ(kPort, osc->port());
    EXPECT_NE(nullptr, osc->thread());
    const std::vector<std::string> heard = notifications();
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "24"));
}
