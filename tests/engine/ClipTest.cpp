// Clips on their own: the normalisation of a take, trimming at either end,
// merging an overdub, the recorder's clock, the library's edits, and a
// clip's element in a show file.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <functional>
#include <limits>
#include <vector>

#include "ClipManager.h"
#include "ClipRecorder.h"
#include "ClipTestSupport.h"

namespace {

using namespace ClipText;

// Short names for the touch states, so that a whole take fits on a line or two in the tables
// below.
const GlimUtils::sTouch::EnumState P = GlimUtils::sTouch::Pressed;
const GlimUtils::sTouch::EnumState M = GlimUtils::sTouch::Moved;
const GlimUtils::sTouch::EnumState R = GlimUtils::sTouch::Released;

// Each row builds a raw take, normalises it and compares it as text. An expected line starts with
// the time in milliseconds and the kind; a plugin line goes on with the plug-in index, its four
// slider values, the start colour and the end colour.
TEST(ClipNormalisation, TakesComeOutOrderedFoldedAndWithWholeTouches)
{
    const struct
    {
        const char* name;
        // Must repeat the number the row's build function gives to fill, because those lambdas
        // capture nothing. Normalising is expected to leave it unchanged.
        uint32_t duration;
        std::function<void(Clip&)> build;
        QStringList expected;
    } cases[] = {
        {"moves of several sliders in one millisecond all stay, the last per slider",
         1000,
         [](Clip& c) {
             // Slider 0 is set twice at 10. The 0.1 goes and the 0.3 stays at its own later place,
             // which is why slider 1 comes first in the result. The 0.5 at 11 belongs to another
             // millisecond and stays too.
             fill(c, 1000, {plugin(0, 0), slider(10, 0, 0.1f), slider(10, 1, 0.2f), slider(10, 0, 0.3f),
                            slider(10, 2, 0.4f), slider(11, 0, 0.5f)});
         },
         {"0 plugin 0 [0 0 0 0] 0 0", "10 slider 1 0.2", "10 slider 0 0.3", "10 slider 2 0.4",
          "11 slider 0 0.5"}},
        {"a touch first seen moving is pressed there",
         1000,
         [](Clip& c) { fill(c, 1000, {plugin(0, 0), touch(5, 3, M, 0.1f), touch(6, 3, M, 0.2f), touch(7, 3, R)}); },
         {"0 plugin 0 [0 0 0 0] 0 0", "5 touch 3 Pressed 0.1 0", "6 touch 3 Moved 0.2 0",
          "7 touch 3 Released 0 0"}},
        {"a second press and a release of an unpressed touch go",
         1000,
         [](Clip& c) { fill(c, 1000, {plugin(0, 0), touch(5, 1, P), touch(6, 1, P), touch(7, 1, R), touch(8, 1, R)}); },
         {"0 plugin 0 [0 0 0 0] 0 0", "5 touch 1 Pressed 0 0", "7 touch 1 Released 0 0"}},
        {"a take ending with a finger down keeps it down",
         1000,
         [](Clip& c) { fill(c, 1000, {plugin(0, 0), touch(5, 2, P), touch(6, 2, M)}); },
         {"0 plugin 0 [0 0 0 0] 0 0", "5 touch 2 Pressed 0 0", "6 touch 2 Moved 0 0"}},
        {"values before the plug-in event fold into it; touches before it go",
         1000,
         [](Clip& c) {
             // Slider 2 was set to 0.7 before the effect, so it replaces the 0.3 of the plugin
             // event, and both colours move into that event as well. The result keeps the plugin's
             // time of 3, and the slider at 4 comes later and stays an event of its own.
             fill(c, 1000, {slider(0, 2, 0.7f), start(0, 0xff010203), touch(0, 1, P), end(0, 0xff040506),
                            plugin(3, 1, 0.1f, 0.2f, 0.3f, 0.4f), slider(4, 2, 0.9f)});
         },
         {"3 plugin 1 [0.1 0.2 0.7 0.4] ff010203 ff040506", "4 slider 2 0.9"}},
        {"an earlier event after a later one is dropped, not sorted",
         1000,
         [](Clip& c) { fill(c, 1000, {plugin(0, 0), slider(50, 1, 0.5f), slider(40, 2, 0.5f), slider(60, 3, 0.5f)}); },
         {"0 plugin 0 [0 0 0 0] 0 0", "50 slider 1 0.5", "60 slider 3 0.5"}},
        {"events after the duration go; one exactly at it stays",
         100,
         [](Clip& c) { fill(c, 100, {plugin(0, 0), touch(50, 1, P), touch(100, 1, R), slider(101, 0, 1.0f)}); },
         {"0 plugin 0 [0 0 0 0] 0 0", "50 touch 1 Pressed 0 0", "100 touch 1 Released 0 0"}},
    };
    for (const auto& c : cases) {
        Clip clip;
        c.build(clip);
        // The time rules can be followed in the last two rows: after 50 is kept, 40 is dropped and
        // 60 stays; with a duration of 100, the event at 100 stays and the one at 101 goes.
        clip.normalize();
        // The row's name is added to the message because all rows share this line, and EXPECT lets
        // the remaining rows run after a failure.
        EXPECT_EQ(describe(clip), c.expected) << c.name;
        EXPECT_EQ(clip.duration(), c.duration) << c.name;
    }
}

// All rows cut the same take of 5000 ms. A successful cut is compared after normalising, a refused
// one must leave the clip as it was.
TEST(ClipTrimming, CutsRebuildTheStateAtTheCut)
{
    const struct
    {
        const char* name;
        std::function<bool(Clip&)> trim;
        // What the trim call returns: true if the clip was cut, false if the amount was 0 or took
        // the whole duration.
        bool result;
        uint32_t duration;
        // Left empty in the refused rows, which are compared with the text taken before the call
        // instead.
        QStringList expected;
    } cases[] = {
        {"start: the effect and the held touch begin at the cut", [](Clip& c) { return c.trimStart(1000); }, true,
         4000,
         {"0 plugin 0 [0.1 0 0.5 0] ff000001 0", "0 touch 4 Pressed 0.9 0.9", "0 touch 2 Pressed 0.5 0.5",
          "200 touch 2 Moved 0.5 0.5", "500 touch 4 Released 0 0", "1000 slider 1 0.8",
          "3000 touch 1 Pressed 0 0"}},
        {"end: the events behind the new end go with the next normalisation",
         [](Clip& c) { return c.trimEnd(2500); }, true, 2500,
         {"0 plugin 0 [0.1 0 0 0] 0 0", "100 start ff000001", "600 slider 2 0.5", "800 touch 2 Pressed 0.2 0.2",
          "900 touch 4 Pressed 0.9 0.9", "950 touch 9 Pressed 0 0", "960 touch 9 Released 0 0",
          "1200 touch 2 Moved 0.5 0.5", "1500 touch 4 Released 0 0", "2000 slider 1 0.8"}},
        {"start by the whole duration changes nothing", [](Clip& c) { return c.trimStart(5000); }, false, 5000, {}},
        {"end by nothing changes nothing", [](Clip& c) { return c.trimEnd(0); }, false, 5000, {}},
        {"end by the whole duration changes nothing", [](Clip& c) { return c.trimEnd(5000); }, false, 5000, {}},
    };
    for (const auto& c : cases) {
        Clip clip;
        // For the start cut at 1000, the colour at 100 and the slider at 600 end up in the plugin
        // event at 0. Touches 2 and 4 are still down and are pressed again at 0, while touch 9 was
        // released at 960 and disappears. Later events move forward by 1000, so the slider at 2000
        // comes out at 1000.
        fill(clip, 5000,
             {plugin(0, 0, 0.1f), start(100, 0xff000001), slider(600, 2, 0.5f), touch(800, 2, P, 0.2f, 0.2f),
              touch(900, 4, P, 0.9f, 0.9f), touch(950, 9, P), touch(960, 9, R), touch(1200, 2, M, 0.5f, 0.5f),
              touch(1500, 4, R), slider(2000, 1, 0.8f), touch(4000, 1, P)});
        const QStringList before = describe(clip);
        EXPECT_EQ(c.trim(clip), c.result) << c.name;
        EXPECT_EQ(clip.duration(), c.duration) << c.name;
        if (!c.result) {
            EXPECT_EQ(describe(clip), before) << c.name;
            continue;
        }
        // Needed for the end cut, which shortens the duration but leaves the touch at 4000 in the
        // list until the clip is normalised.
        clip.normalize();
        EXPECT_EQ(describe(clip), c.expected) << c.name;
    }

    // Without an effect before the cut nothing is put at its front.
    Clip bare;
    // The first two events lie before the cut at 300 and go; the move at 600 lands at 300. The
    // clip is described without normalising, so the touch is seen as Moved, just as trimStart left
    // it.
    fill(bare, 1000, {touch(100, 1, P), slider(200, 0, 0.5f), touch(600, 1, M, 0.3f, 0.3f)});
    EXPECT_TRUE(bare.trimStart(300));
    EXPECT_EQ(describe(bare), QStringList{"300 touch 1 Moved 0.3 0.3"});
}

// Merges one take into the same old clip with and without the limit. A channel here is one slider,
// one touch id, the effect or a colour, and the old clip loses a channel only from the moment the
// take first uses it.
TEST(ClipMerging, ChannelsTheNewTakePlayedGiveWayFromItsFirstUse)
{
    for (const bool limit : {true, false}) {
        SCOPED_TRACE(limit ? "limit" : "no limit");
        Clip old;
        // The take uses slider 2 and touch 1 from 1500 on, so their old events at 4000 and 4500
        // give way, while the old slider 2 event at 1000 is early enough to stay. Slider 1 and the
        // start colour are not in the take at all.
        fill(old, 5000,
             {plugin(0, 0), slider(1000, 2, 0.1f), slider(4000, 2, 0.2f), slider(4000, 1, 0.3f),
              touch(4500, 1, P), start(4600, 0xff000001)});
        old.setColor(0xff111111);
        Clip take;
        fill(take, 3000, {slider(1500, 2, 0.9f), touch(1500, 1, P), touch(2000, 1, R), plugin(2500, 1)});
        take.setColor(0xff222222);

        old.merge(take, limit);
        // With the limit the result ends with the take, at 3000; without it the longer old clip
        // keeps its 5000.
        EXPECT_EQ(old.duration(), limit ? 3000u : 5000u);
        EXPECT_EQ(old.color(), 0xff222222u);
        QStringList expected{"0 plugin 0 [0 0 0 0] 0 0",    "1000 slider 2 0.1",         "1500 slider 2 0.9",
                             "1500 touch 1 Pressed 0 0",     "2000 touch 1 Released 0 0", "2500 plugin 1 [0 0 0 0] 0 0"};
        // These two events are on channels the take never played, so only the limit can remove
        // them: both lie behind 3000.
        if (!limit)
            expected << "4000 slider 1 0.3" << "4600 start ff000001";
        EXPECT_EQ(describe(old), expected);
        // The take itself is left as it was.
        EXPECT_EQ(take.events().size(), 4u);
    }
}

// Follows one take from before the effect is chosen to its end, with a clock that moves only when
// the test moves it.
TEST(ClipRecording, EventsAreStampedByTheTakesOwnClock)
{
    // Starts well above 0, so a stamp taken from the raw clock instead of the take's own start
    // would show up at once.
    uint32_t now = 5000;
    ClipRecorder recorder;
    recorder.setClock([&] { return now; });
    Clip take;
    recorder.begin(take);

    // Until the effect is chosen, touches are not recorded and the clock waits.
    EXPECT_EQ(recorder.recordTouch(take, GlimUtils::sTouch(1, P, 0, 0), false), nullptr);
    EXPECT_FALSE(recorder.isRunning());
    // Sliders are accepted before the effect and while the clock waits, and they get the time 0.
    recorder.recordSlider(take, 0, 0.5f);
    const float sliders[4] = {0.5f, 0, 0, 0};
    EXPECT_NE(recorder.recordPlugin(take, 0, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()), nullptr);
    // This wait must not appear in the take, because the clock is not running yet. The touch that
    // follows starts it at 5700.
    now += 700;
    // The first touch starts the clock at 0.
    EXPECT_NE(recorder.recordTouch(take, GlimUtils::sTouch(1, P, 0, 0), false), nullptr);
    EXPECT_TRUE(recorder.isRunning());
    now += 250;
    recorder.recordTouch(take, GlimUtils::sTouch(1, M, 0.5f, 0), false);
    now += 50;
    recorder.recordEndColor(take, GlimUtils::sARGB(255, 0, 0, 1));
    now += 100;
    recorder.finish(take);
    // Finishing at 6100 gives 6100 - 5700 = 400. In the same way the move at 5950 is stamped 250
    // and the colour at 6000 is stamped 300.
    EXPECT_EQ(take.duration(), 400u);
    // The slider event still stands before the plugin event, although its value is in there too,
    // since nothing has normalised this take.
    EXPECT_EQ(describe(take), (QStringList{"0 slider 0 0.5", "0 plugin 0 [0.5 0 0 0] 0 0", "0 touch 1 Pressed 0 0",
                                           "250 touch 1 Moved 0.5 0", "300 end ff000001"}));

    // An overdub records touches at once.
    Clip overdub;
    recorder.begin(overdub);
    // The last argument marks an overdub; with it the touch is taken although this clip has no
    // plugin event.
    EXPECT_NE(recorder.recordTouch(overdub, GlimUtils::sTouch(2, P, 0, 0), true), nullptr);
}

// Each row applies one edit to a fresh green clip of 4000 ms and checks the returned flag, whether
// the clip still exists and how long it is.
TEST(ClipLibrary, EditsTrimRecolourOrDeleteAndNeverWrapTheirSums)
{
    // As 32-bit numbers this value plus 2 gives 1, so a wrapped sum would look like a trim of one
    // millisecond and the clip would wrongly survive.
    const uint32_t maxMs = std::numeric_limits<uint32_t>::max();
    const struct
    {
        const char* name;
        // The clip goes when both trims together reach its length: 1500 + 2500 = 4000 deletes it,
        // while 1500 + 2499 leaves 1 ms. Colour 0 means that the colour is not to be changed.
        uint32_t trimStart, trimEnd, colour;
        bool result;
        bool exists;
        // Looked at only in rows where the clip still exists; the 0 in the others is a filler.
        uint32_t duration;
    } cases[] = {
        {"trims that use the whole clip delete it", 1500, 2500, 0, true, false, 0},
        {"trims that leave one millisecond keep it", 1500, 2499, 0, true, true, 1},
        {"trims whose 32-bit sum would wrap delete it", maxMs, 2, 0, true, false, 0},
        {"a trim past the end deletes it", 0, 5000, 0, true, false, 0},
        {"colour 0 and no trims change nothing", 0, 0, 0, false, true, 4000},
        {"the same colour changes nothing", 0, 0, 0xff00ff00, false, true, 4000},
        {"a new colour changes it", 0, 0, 0xff0000ff, true, true, 4000},
    };
    for (const auto& c : cases) {
        ClipManager library;
        Clip* clip = new Clip;
        fill(*clip, 4000, {plugin(0, 0)});
        clip->setColor(0xff00ff00);
        // The test never deletes the clip itself; from here on it is left to the library.
        const uint32_t id = library.addClip(clip);
        ClipEditInfo edit;
        edit.setClipId(static_cast<int32_t>(id));
        edit.setTrimStart(c.trimStart);
        edit.setTrimEnd(c.trimEnd);
        edit.setColour(c.colour);
        EXPECT_EQ(library.editClips({edit}), c.result) << c.name;
        // The clip is looked up again by its id, because the old pointer must not be used once an
        // edit may have deleted the clip.
        Clip* after = library.clipById(id);
        // Stops the whole test on a mismatch. The check for null below is still needed, since a
        // missing clip is the right outcome in some rows.
        ASSERT_EQ(after != nullptr, c.exists) << c.name;
        if (after) {
            EXPECT_EQ(after->duration(), c.duration) << c.name;
        }
    }
    ClipManager empty;
    // An empty list changes nothing, so both calls have to report false.
    EXPECT_FALSE(empty.editClips({}));
    EXPECT_FALSE(empty.deleteClips({}));
}

// Runs several recordings on one library, so each block relies on the clips and ids the earlier
// blocks left behind.
TEST(ClipLibrary, TakesBecomeClipsOnlyWhenKeptWithARunningClock)
{
    uint32_t now = 0;
    ClipManager library;
    library.recorder().setClock([&] { return now; });
    const float sliders[4] = {0, 0, 0, 0};

    // Stopped before the clock ever ran: discarded.
    library.beginRecording(0xff123456);
    library.recordPlugin(0, sliders, GlimUtils::sARGB(), GlimUtils::sARGB());
    // The first argument is the clip to overdub, with -1 for none, and the second says whether to
    // keep the take. This take is to be kept, yet it is dropped because recording an effect does
    // not start the clock.
    library.endRecording(-1, true, true);
    EXPECT_FALSE(library.hasRecording());
    EXPECT_TRUE(library.registry().empty());

    // Cancelled: discarded.
    library.beginRecording(0xff123456);
    library.startRecordingClock();
    // Here the clock did run, so it is the false alone that discards the take.
    library.endRecording(-1, false, true);
    EXPECT_TRUE(library.registry().empty());

    // Kept: a new clip with the take's colour and length.
    library.beginRecording(0xff123456);
    library.recordPlugin(0, sliders, GlimUtils::sARGB(), GlimUtils::sARGB());
    library.startRecordingClock();
    now += 1200;
    library.endRecording(-1, true, true);
    // An ASSERT, because the next lines use clip 0 without checking the pointer. It also shows
    // that the two discarded takes used up no id.
    ASSERT_EQ(library.registry().size(), 1u);
    EXPECT_EQ(library.clipById(0)->duration(), 1200u);
    EXPECT_EQ(library.clipById(0)->color(), 0xff123456u);

    // An overdub of a clip that went while recording becomes a new clip.
    library.beginRecording(1);
    library.startRecordingClock();
    now += 10;
    // The library holds only clip 0, so 7 names nothing to merge into, and the take is added as
    // clip 1.
    library.endRecording(7, true, true);
    EXPECT_EQ(library.registry().size(), 2u);

    // Identifiers freed in the middle are handed out again.
    library.addClip(new Clip);
    // The clip added just above has id 2, so deleting 1 leaves a hole between 0 and 2, which the
    // next recording has to fill.
    EXPECT_TRUE(library.deleteClips({1}));
    library.beginRecording(1);
    library.startRecordingClock();
    now += 10;
    library.endRecording(-1, true, true);
    EXPECT_NE(library.clipById(1), nullptr);
}

// ------------------------------------------------------------- show elements

QDomElement clipElement(QDomDocument& document, const QString& text)
{
    // A failure is reported at this line and not at the caller's, so the message carries the XML
    // to show which text was at fault.
    EXPECT_TRUE(document.setContent(text)) << text.toStdString();
    return document.documentElement();
}

// Saves a clip holding each kind of event, checks some attributes as text and loads the same
// element into a second clip.
TEST(ClipFile, SavedClipsReadBackWithEveryEventKind)
{
    TwoPlugins plugins;
    ShowFile file(&plugins);
    Clip clip;
    // The values are chosen to survive the text form: 0.125 and 0.5 fit into the four decimals of
    // Percent, so the final comparison can be exact. The negative and the very small coordinate
    // check how touches are written.
    fill(clip, 900,
         {plugin(0, 1, 0.25f, 0.5f, 0.75f, 1.0f), touch(10, 0, P, -0.4375f, 1e-05f), slider(10, 0, 0.125f),
          slider(10, 3, 0.5f), start(20, 0xff102030), end(30, 0x0a), touch(900, 0, R, 0.5f, 0.5f)});
    clip.setColor(0xffff3700);

    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Clip"));
    document.appendChild(element);
    // Without a saved element the checks below would say nothing, so the test stops here on
    // failure.
    ASSERT_TRUE(clip.save(&file, element));
    const QString text = document.toString(1);
    // These checks pin the written form itself, which a round trip alone would not notice if
    // saving and loading changed together.
    EXPECT_TRUE(text.contains(QStringLiteral("Color=\"ffff3700\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("X=\"-0.4375\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Y=\"1e-05\"")));
    // The clip holds the plug-in as index 1, but the file names it by its path; loading has to
    // turn that back into the index.
    EXPECT_TRUE(text.contains(QStringLiteral("Plugin=\"B/B.so\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("Percent=\"0.1250\"")));

    // The Released touch at exactly the duration survives the round trip.
    Clip loaded;
    EXPECT_TRUE(loaded.load(&file, element));
    EXPECT_EQ(loaded.duration(), 900u);
    EXPECT_EQ(loaded.color(), 0xffff3700u);
    EXPECT_EQ(describe(loaded), describe(clip));
}

// Each row puts a few events into an otherwise good clip. One bad event makes load return false,
// but the good ones around it are still read.
TEST(ClipFile, BadEventsAreSkippedAndReported)
{
    TwoPlugins plugins;
    ShowFile file(&plugins);
    const struct
    {
        const char* name;
        const char* events;
        // False only when an event is at fault. Unknown tags, late events and events out of order
        // are left out without changing the result.
        bool result;
        QStringList expected;
    } cases[] = {
        {"an unknown tag is skipped without blame",
         "<Whatever Timestamp=\"5\"/><SliderEvent Timestamp=\"6\" Mode=\"Rate\" Percent=\"0.5\"/>", true,
         {"6 slider 1 0.5"}},
        {"an event after the duration goes quietly",
         "<SliderEvent Timestamp=\"1001\" Mode=\"Rate\" Percent=\"0.5\"/>", true, {}},
        {"an event earlier than the last kept goes quietly",
         "<SliderEvent Timestamp=\"50\" Mode=\"Rate\" Percent=\"0.5\"/>"
         "<SliderEvent Timestamp=\"40\" Mode=\"Size\" Percent=\"0.5\"/>",
         true, {"50 slider 1 0.5"}},
        {"touch id 300 saturates; states read in any case",
         "<TouchEvent Timestamp=\"1\" Id=\"300\" State=\"pressed\" X=\"0.5\" Y=\"0\"/>", true,
         {"1 touch 255 Pressed 0.5 0"}},
        {"an unknown state fails the event",
         "<TouchEvent Timestamp=\"1\" Id=\"1\" State=\"Hovered\" X=\"0.5\" Y=\"0\"/>", false, {}},
        {"NaN, infinity and text fail a number",
         "<TouchEvent Timestamp=\"1\" Id=\"1\" State=\"Pressed\" X=\"nan\" Y=\"0\"/>"
         "<TouchEvent Timestamp=\"2\" Id=\"1\" State=\"Pressed\" X=\"0\" Y=\"inf\"/>"
         "<SliderEvent Timestamp=\"3\" Mode=\"Rate\" Percent=\"abc\"/>",
         false, {}},
        {"huge slider values stay within the slider's range",
         "<SliderEvent Timestamp=\"3\" Mode=\"Rate\" Percent=\"1e30\"/>"
         "<SliderEvent Timestamp=\"4\" Mode=\"Size\" Percent=\"-7\"/>",
         true, {"3 slider 1 1", "4 slider 2 0"}},
        {"a timestamp beyond 32 bits fails the event",
         "<SliderEvent Timestamp=\"99999999999\" Mode=\"Rate\" Percent=\"0.5\"/>", false, {}},
        {"an unknown slider fails the event", "<SliderEvent Timestamp=\"3\" Mode=\"Volume\" Percent=\"0.5\"/>",
         false, {}},
        {"a colour without its value fails",
         "<StartColorEvent Timestamp=\"3\"/><EndColorEvent Timestamp=\"4\" Color=\"ff00ff00\"/>", false,
         {"4 end ff00ff00"}},
        {"a plug-in that is not installed loses the plug-in event",
         "<PluginEvent Timestamp=\"0\" Plugin=\"Z/Z.so\"/><SliderEvent Timestamp=\"5\" Mode=\"Rate\" Percent=\"0.5\"/>",
         false, {"5 slider 1 0.5"}},
        {"a plug-in event without children keeps zeros", "<PluginEvent Timestamp=\"0\" Plugin=\"A/A.so\"/>", true,
         {"0 plugin 0 [0 0 0 0] 0 0"}},
    };
    for (const auto& c : cases) {
        QDomDocument document;
        // Every row gets the same valid duration and colour, so the outcome depends on its events
        // alone. The duration of 1000 is what rules out the event at 1001.
        const QDomElement element = clipElement(
            document, QStringLiteral("<Clip Duration=\"1000\" Color=\"ff000000\"><Events>%1</Events></Clip>")
                          .arg(QString::fromLatin1(c.events)));
        Clip clip;
        EXPECT_EQ(clip.load(&file, element), c.result) << c.name;
        // Compared in the failing rows too, since they must still keep their good events.
        // Out-of-range numbers are clamped and not refused: id 300 becomes 255, and slider values
        // of 1e30 and -7 become 1 and 0.
        EXPECT_EQ(describe(clip), c.expected) << c.name;
    }

    // Without Duration and Color the events still load; only one at 0 fits.
    QDomDocument document;
    Clip clip;
    // The result is false because of the missing attributes, and yet the clip is filled, as the
    // next check shows.
    EXPECT_FALSE(clip.load(&file, clipElement(document, QStringLiteral(
                                                           "<Clip><Events><SliderEvent Timestamp=\"0\" Mode=\"Rate\""
                                                           " Percent=\"0.5\"/></Events></Clip>"))));
    EXPECT_EQ(describe(clip), QStringList{"0 slider 1 0.5"});
}

} // namespace
