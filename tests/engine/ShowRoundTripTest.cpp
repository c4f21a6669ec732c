// Whole shows through the engine: saved, emptied and opened again, files
// that are broken in the ways a file from elsewhere can be, and saves that
// fail without touching the show already on disk.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <csignal>
#include <sys/resource.h>

#include "ClipTestSupport.h"
#include "EffectManagerFixture.h"
#include "Patch.h"

namespace {

using namespace ClipText;

// An unreadable file gives a marker text in place of empty bytes, so a comparison with a saved
// show fails instead of passing for an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Set in a child process of the hash-seed test: the path its save goes to.
const char* const SaveChildVariable = "LUMA_TEST_SAVE_SHOW_TO";

// The attribute names of every start tag of a saved file, per element:
// each distinct sequence once.
std::map<QString, QStringList> attributeSequences(const QByteArray& bytes)
{
    std::map<QString, QStringList> sequences;
    // Group 1 is the element's name, group 2 its whole run of attributes. An end tag does not
    // match, because a letter must follow the opening bracket.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z]+)((?:\\s+[A-Za-z]+=\"[^\"]*\")*)\\s*/?>"));
    static const QRegularExpression name(QStringLiteral("([A-Za-z]+)="));
    auto tags = tag.globalMatch(QString::fromUtf8(bytes));
    while (tags.hasNext()) {
        const QRegularExpressionMatch element = tags.next();
        QStringList names;
        auto attributes = name.globalMatch(element.captured(2));
        while (attributes.hasNext())
            names << attributes.next().captured(1);
        // An element without attributes records one empty string, so it still gets an entry.
        // Segment ends up with two entries, one naming a clip and one naming a plug-in, in the
        // order the file first shows them.
        QStringList& seen = sequences[element.captured(1)];
        if (!seen.contains(names.join(' ')))
            seen << names.join(' ');
    }
    return sequences;
}

// WriteOnly truncates what was there, so a test can write one name again and again. A write that
// takes fewer bytes than given counts as failed.
bool writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Turns shows into lists of text lines, so that two of them compare with one EXPECT_EQ and a
// difference is readable in the failure. buildShow makes the show most tests start from; state
// describes all of it with plug-ins by index, pluginsUsed only the plug-ins, by name.
class ShowRoundTripTest : public EffectManagerTest
{
protected:
    QString path(const char* name) const { return QDir(scratch.path()).absoluteFilePath(QString::fromLatin1(name)); }

    // A show with every part: clips with every event kind (identifiers 1 and
    // 2 once clip 0 is deleted), tracks with clip and live segments, FX,
    // interface and stage values, the timeline's repeat.
    void buildShow()
    {
        // Exists only to take identifier 0 and be deleted again. The gap it leaves makes the
        // identifiers of the first save (1 and 2) differ from those a load hands out (0 and 1).
        Clip* doomed = new Clip;
        fill(*doomed, 10, {plugin(0, PluginA)});
        manager->clipManager().addClip(doomed);

        Clip* full = new Clip;
        // The events are in order of time, since loading drops those that are not, and the last
        // falls exactly on the clip's duration of 900. The coordinate 1e-05 is one that four
        // decimals would round to zero.
        fill(*full, 900,
             {plugin(0, PluginA, 0.25f, 0.5f, 0.75f, 1.0f), touch(10, 0, GlimUtils::sTouch::Pressed, -0.4375f, 0.5f),
              slider(10, SliderRate, 0.125f), slider(10, SliderFriction, 0.5f), touch(20, 0, GlimUtils::sTouch::Moved, 1e-05f, -1.0f),
              start(30, 0xff102030), end(40, 0x0a), plugin(500, PluginB, 0.1f), touch(900, 0, GlimUtils::sTouch::Released, 0.25f, 0.25f)});
        full->setColor(0xffff3700);
        manager->clipManager().addClip(full);

        Clip* small = new Clip;
        fill(*small, 100, {plugin(0, PluginB), touch(50, 3, GlimUtils::sTouch::Pressed, 0.5f, 0.5f)});
        small->setColor(0xff00ff00);
        manager->clipManager().addClip(small);
        // A failed ASSERT leaves only this method, not the test that called it, which then runs on
        // with a half-built show.
        ASSERT_TRUE(manager->deleteClips({0}));

        const uint32_t first = addTrack();
        // The arguments after the mode are source, offset and duration. This track plays clip 1
        // from 0 to 500 and B from 600 to 1000; the second plays clip 2 from 100 to 200 and A from
        // 1000 to 1050. The numbers in the tests below rest on these.
        addSegment(first, Segment::Clip, 1, 0, 500);
        addSegment(first, Segment::Live, PluginB, 600, 400);
        const uint32_t second = addTrack();
        addSegment(second, Segment::Clip, 2, 100, 100);
        addSegment(second, Segment::Live, PluginA, 1000, 50);
        TrackEditInfo edit;
        edit.setTrackId(static_cast<int32_t>(first));
        edit.setRepeat(true);
        manager->editTracks({edit});
        manager->setRepeat(true);

        manager->setFx(sampleFx());
        manager->setTimelineScale(0.25f);
        manager->setOffscreenSize(640, 480);
        manager->setSlider(SliderIntensity, 0.75f);
        manager->setSlider(SliderSize, 0.5f);
        manager->setStartColor(GlimUtils::sARGB(255, 1, 2, 3));
        manager->setEndColor(GlimUtils::sARGB(128, 4, 5, 6));
        // Carries out the work the edits above left pending, so the tests start from a settled
        // show.
        flush();
    }

    // The plug-ins the clips' effect events and the live segments name, by
    // identifier.
    QStringList pluginsUsed()
    {
        QStringList names;
        // An index without a plug-in gives a question mark, so its line stays in the list and
        // shows up in a comparison.
        const auto nameOf = [&](uint32_t index) {
            QString name;
            return manager->pluginManager().pluginName(index, name) ? name : QStringLiteral("?");
        };
        for (const auto& entry : manager->clipManager().registry()) {
            for (const ClipEvent* event : entry.second->events()) {
                // The kind has to be checked first: it is what makes the static_cast to
                // ClipPluginEvent valid.
                if (event->kind() == ClipEvent::Plugin)
                    names << QStringLiteral("clip event %1 at %2")
                                 .arg(nameOf(uint32_t(static_cast<const ClipPluginEvent*>(event)->pluginIndex())))
                                 .arg(event->timestamp());
            }
        }
        for (const auto& entry : manager->trackManager().segments()) {
            if (entry.second->mode() == Segment::Live)
                names << QStringLiteral("live %1 at %2").arg(nameOf(entry.second->source())).arg(entry.second->offset());
        }
        return names;
    }

    // Everything a show holds, with clips named by their place in the
    // library so that renumbering does not count as a difference.
    QStringList state()
    {
        QStringList lines;
        const FxSettings& fx = manager->fx();
        // The FX, interface and stage lines must stay the first three: the test of a new show cuts
        // them off by position as the part that is kept.
        lines << QStringLiteral("fx %1 %2 %3 %4 %5 %6 %7 %8")
                     .arg(double(fx.blur))
                     .arg(double(fx.contrast))
                     .arg(double(fx.brightness))
                     .arg(double(fx.transform.translate.x))
                     .arg(double(fx.transform.translate.y))
                     .arg(double(fx.transform.scale.x))
                     .arg(double(fx.transform.scale.y))
                     .arg(double(fx.transform.rotate));
        int32_t width = 0;
        int32_t height = 0;
        manager->offscreenSize(width, height);
        lines << QStringLiteral("interface %1 %2x%3").arg(double(manager->timelineScale())).arg(width).arg(height);
        const SliderManager& sliders = manager->sliderManager();
        uint32_t startColor = 0;
        uint32_t endColor = 0;
        GlimUtils::argbToUInt(sliders.startColor(), startColor);
        GlimUtils::argbToUInt(sliders.endColor(), endColor);
        lines << QStringLiteral("stage %1 %2 %3 %4 %5 %6")
                     .arg(double(sliders.slider(SliderIntensity)))
                     .arg(double(sliders.slider(SliderRate)))
                     .arg(double(sliders.slider(SliderSize)))
                     .arg(double(sliders.slider(SliderFriction)))
                     .arg(startColor, 0, 16)
                     .arg(endColor, 0, 16);

        std::map<uint32_t, int> place;
        for (const auto& entry : manager->clipManager().registry()) {
            // C++17 evaluates the right side before place[...] inserts, so the first clip gets 0,
            // not 1. Identifiers 1 and 2 before a save and 0 and 1 after a load both become places
            // 0 and 1.
            place[entry.first] = static_cast<int>(place.size());
            lines << QStringLiteral("clip %1 %2 %3").arg(place.size() - 1).arg(entry.second->duration()).arg(
                         entry.second->color(), 0, 16);
            lines << describe(*entry.second);
        }
        TrackManager& tracks = manager->trackManager();
        lines << QStringLiteral("timeline %1 repeat %2").arg(tracks.duration()).arg(tracks.repeat());
        for (const auto& entry : tracks.tracks()) {
            // The number of instances is part of the line, so a show that has played differs from
            // the same show freshly opened. Take the states to be compared before playing.
            lines << QStringLiteral("track repeat %1 end %2 instances %3")
                         .arg(entry.second->repeat())
                         .arg(entry.second->end())
                         .arg(entry.second->instances().size());
            for (const auto& placed : entry.second->segmentMap()) {
                const Segment* segment = tracks.segmentById(placed.second);
                // Only a clip segment is looked up in place, and at() throws when its clip is no
                // longer registered. After deleting a clip, flush before calling state. A live
                // segment shows its raw plug-in index.
                const bool clip = segment->mode() == Segment::Clip;
                lines << QStringLiteral("  %1 %2 %3+%4")
                             .arg(clip ? QStringLiteral("clip") : QStringLiteral("live"))
                             .arg(clip ? place.at(segment->source()) : int(segment->source()))
                             .arg(segment->offset())
                             .arg(segment->duration());
            }
        }
        return lines;
    }
};

TEST_F(ShowRoundTripTest, SaveNewOpenSaveGivesTheSameBytesAndTheSameShow)
{
    buildShow();
    // Taken before the save, with clips 1 and 2; it can still equal the state after loading
    // because state names clips by place.
    const QStringList before = state();
    ASSERT_TRUE(engine->notificationManager()->isModified());
    ASSERT_TRUE(engine->saveShow(path("first.xml")));
    EXPECT_FALSE(engine->notificationManager()->isModified());

    // Emptying the show in between proves that what openShow brings back comes from the file.
    EXPECT_TRUE(engine->newShow());
    EXPECT_TRUE(manager->clipManager().registry().empty());
    EXPECT_TRUE(manager->trackManager().tracks().empty());
    EXPECT_FALSE(manager->trackManager().repeat());

    EXPECT_TRUE(engine->openShow(path("first.xml")));
    EXPECT_FALSE(engine->notificationManager()->isModified());
    EXPECT_EQ(state(), before);
    // The clips are numbered afresh in file order; the segments follow them.
    const Segment* clipSegment = manager->trackManager().segmentById(0);
    ASSERT_NE(clipSegment, nullptr);
    // This segment played clip 1 when it was saved. With clip 0 gone, clip 1 is the first in the
    // file and becomes 0, and the segment's source has to move with it.
    EXPECT_EQ(clipSegment->source(), 0u);
    EXPECT_NE(manager->clipManager().clipById(1), nullptr);
    EXPECT_EQ(manager->clipManager().clipById(2), nullptr);

    // From here on the identifiers are those a file gives: save, new, open
    // and save again write the same bytes, as does saving twice.
    ASSERT_TRUE(engine->saveShow(path("second.xml")));
    ASSERT_TRUE(engine->saveShow(path("again.xml")));
    EXPECT_TRUE(engine->newShow());
    EXPECT_TRUE(engine->openShow(path("second.xml")));
    EXPECT_EQ(state(), before);
    ASSERT_TRUE(engine->saveShow(path("third.xml")));
    const QByteArray second = readAll(path("second.xml"));
    EXPECT_EQ(readAll(path("third.xml")), second);
    EXPECT_EQ(readAll(path("again.xml")), second);
    EXPECT_TRUE(second.startsWith("<lumaTile Version="));
    EXPECT_TRUE(second.contains("ClipId=\"0\""));
    // Two clips numbered afresh are 0 and 1, so a 2 here would be an identifier left from before
    // the load.
    EXPECT_FALSE(second.contains("ClipId=\"2\""));

    // Plug-ins are matched by identifier, not by their place in the list: a
    // new plug-in folder sorted before B moves B's index, and the show
    // still plays B where it played B.
    const QStringList used = pluginsUsed();
    install(EFFECTS_RECORDING_PLUGIN, "AA");
    manager->loadPlugins(QDir(pluginFolder));
    ASSERT_EQ(manager->pluginManager().plugins().size(), PluginCount + 1);
    EXPECT_TRUE(engine->openShow(path("second.xml")));
    EXPECT_EQ(pluginsUsed(), used);
    // The live segment of B now shows another index, so the states must differ. If they were
    // equal, the new folder would not have moved B and the check above would prove nothing.
    EXPECT_NE(state(), before);
}

// QDom keeps an element's attributes in a hash whose order follows the
// process's hash seed; a save must not. Children saving the same show under
// other seeds give the same bytes, with each element's attributes in the
// order the show format lists them.
TEST_F(ShowRoundTripTest, ASaveGivesTheSameBytesUnderAnyHashSeedWithAttributesInTheirOrder)
{
    buildShow();
    // buildShow sets no patch; this one gives the file the Patch and Lamp elements whose attribute
    // order is checked below.
    Patch* patch = new Patch;
    patch->setPriority(120);
    patch->setWidth(4);
    patch->setHeight(2);
    patch->addLamp(1, 0, Lamp(Lamp::RGB, 0, 3));
    patch->addLamp(1, 3, Lamp(Lamp::RGB, 1, 3));
    engine->sacnOutput()->setPatch(patch);
    // The child runs this same test body. Finding the variable set, it builds the same show, saves
    // it where the parent asked and returns; without the return it would start children of its
    // own.
    const QString childTarget = qEnvironmentVariable(SaveChildVariable);
    if (!childTarget.isEmpty()) {
        ASSERT_TRUE(engine->saveShow(childTarget));
        return;
    }

    ASSERT_TRUE(engine->saveShow(path("here.xml")));
    const QByteArray here = readAll(path("here.xml"));
    const struct
    {
        const char* name;
        const char* seed; // null: unset
    } seeds[] = {{"unset", nullptr}, {"zero", "0"}, {"other", "2718281"}, {"another", "314159"}};
    for (const auto& seed : seeds) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A seed set for the parent would otherwise be inherited. Without the variable Qt picks a
        // random seed for each process, and with 0 a fixed one.
        environment.remove(QStringLiteral("QT_HASH_SEED"));
        if (seed.seed)
            environment.insert(QStringLiteral("QT_HASH_SEED"), QString::fromLatin1(seed.seed));
        const QString target = path(seed.name) + QStringLiteral(".xml");
        environment.insert(QString::fromLatin1(SaveChildVariable), target);
        QProcess child;
        child.setProcessEnvironment(environment);
        // Joins the child's error output to its standard output, so that readAll below puts both
        // into the failure message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this very executable with only the current test. The test's name is looked up,
        // but the fixture's name is written out and has to follow if the class is renamed.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=ShowRoundTripTest.") +
                     QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())});
        ASSERT_TRUE(child.waitForFinished(60000)) << seed.name;
        EXPECT_EQ(child.exitCode(), 0) << seed.name << child.readAll().toStdString();
        // Also catches a child whose filter matched no test: it can exit with 0 but writes no
        // file, and the marker from readAll does not equal the saved bytes.
        EXPECT_EQ(readAll(target), here) << seed.name;
    }

    // The parent's own file is enough here, since the children's files have just been compared
    // with it byte for byte.
    const std::map<QString, QStringList> sequences = attributeSequences(here);
    // Each row must equal the full list of sequences found for its element. Segment has two, the
    // clip form first because the first track begins with a clip segment. Elements without a row
    // are not checked, so a new one needs a row here.
    const struct
    {
        const char* element;
        QStringList orders;
    } expected[] = {
        {"lumaTile", {"Version"}},
        {"Transform", {"ScaleX ScaleY TranslateX TranslateY Rotate"}},
        {"OffscreenTexture", {"Width Height"}},
        {"Clip", {"Id Duration Color"}},
        {"PluginEvent", {"Timestamp Plugin"}},
        {"TouchEvent", {"Timestamp Id State X Y"}},
        {"SliderEvent", {"Timestamp Mode Percent"}},
        {"StartColorEvent", {"Timestamp Color"}},
        {"EndColorEvent", {"Timestamp Color"}},
        {"Segment", {"Mode ClipId Offset Duration", "Mode Plugin Offset Duration"}},
        {"Gradient", {"Start End"}},
        {"RigInput", {"Universe Port Layers"}},
        {"Patch", {"Priority Width Height"}},
        {"Lamp", {"Port Mode Index Footprint"}},
    };
    for (const auto& element : expected) {
        const auto found = sequences.find(QString::fromLatin1(element.element));
        ASSERT_NE(found, sequences.end()) << element.element;
        EXPECT_EQ(found->second, element.orders) << element.element;
    }
}

TEST_F(ShowRoundTripTest, ANewShowEmptiesClipsAndTracksAndKeepsTheStage)
{
    buildShow();
    ASSERT_TRUE(manager->setOscPort(9000));
    // The FX, interface and stage lines, which a new show leaves as they were.
    const QStringList kept = state().mid(0, 3);
    EXPECT_TRUE(engine->newShow());
    EXPECT_FALSE(engine->notificationManager()->isModified());
    // The whole state is compared, so a leftover clip or track line fails too. The timeline's
    // repeat, which buildShow turned on, must be off again.
    EXPECT_EQ(state(), kept + QStringList{QStringLiteral("timeline 0 repeat 0")});
    // The port is not part of state, so it is checked by itself: it does not survive a new show.
    EXPECT_EQ(engine->oscManager()->port(), 0);
}

// Memory at opening follows what plays: a track makes the instance of a
// plug-in when one of its segments first plays it, not when it is loaded.
TEST_F(ShowRoundTripTest, OpeningAShowMakesNoInstanceUntilItsSegmentsPlay)
{
    buildShow();
    ASSERT_TRUE(engine->saveShow(path("show.xml")));
    // Throws away the calls logged so far, so that the next takeLog holds only what opening the
    // show caused.
    takeLog();
    ASSERT_TRUE(engine->openShow(path("show.xml")));
    EXPECT_EQ(only(takeLog(), "createData"), QStringList());
    const TrackManager& tracks = manager->trackManager();
    ASSERT_EQ(tracks.tracks().size(), 2u);
    for (const auto& entry : tracks.tracks()) {
        EXPECT_TRUE(entry.second->instances().empty());
        // The plug-ins a track will need, A and B on both, are known from loading alone, before
        // there is any instance.
        EXPECT_EQ(entry.second->pluginUses().size(), 2u);
    }

    // The first track's clip starts with A; the second track plays nothing yet.
    manager->setPlayState(EffectManager::Playing);
    // At 16 ms the first track is inside its clip, whose event at 0 selects A. The second track's
    // first segment starts at 100.
    manager->update(16);
    const QStringList first = only(takeLog(), "createData");
    EXPECT_EQ(first.size(), 1);
    EXPECT_TRUE(first.value(0).startsWith(QStringLiteral("A createData"))) << first.join(QLatin1Char(' ')).toStdString();
    // By the end of the timeline each track has made an instance of each
    // plug-in it plays, and no more.
    for (int i = 0; i < 20; ++i)
        manager->update(50);
    // The frames add up to 16 + 20 * 50 = 1016 ms, past 1000, where the second track's live
    // segment of A starts, and short of its end at 1050.
    for (const auto& entry : tracks.tracks())
        EXPECT_EQ(entry.second->instances().size(), 2u);
    // Two tracks with two plug-ins each make four instances. The first frame's was already taken
    // from the log, which leaves three.
    EXPECT_EQ(only(takeLog(), "createData").size(), 3);
}

TEST_F(ShowRoundTripTest, ALiveSegmentOfAMissingPluginIsLeftOutOfEverySave)
{
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginA, 0, 100);
    // No plug-in has index 9, so this segment has no name that could be written to the file.
    addSegment(track, Segment::Live, 9, 200, 100);
    for (const char* name : {"one.xml", "two.xml"}) {
        EXPECT_TRUE(engine->saveShow(path(name))) << name;
        // The space after the element's name keeps the enclosing Segments element out of the
        // count. Saving twice shows that the first save does not change what the second one
        // writes.
        EXPECT_EQ(readAll(path(name)).count("<Segment "), 1) << name;
    }
}

TEST_F(ShowRoundTripTest, ASegmentOfAClipDeletedBeforeTheFlushIsLeftOutAndTheTrackSurvives)
{
    Clip* kept = new Clip;
    fill(*kept, 100, {plugin(0, PluginA)});
    manager->clipManager().addClip(kept);
    Clip* doomed = new Clip;
    fill(*doomed, 100, {plugin(0, PluginB)});
    manager->clipManager().addClip(doomed);
    const uint32_t track = addTrack();
    addSegment(track, Segment::Clip, 0, 0, 100);
    addSegment(track, Segment::Live, PluginB, 200, 100);
    addSegment(track, Segment::Clip, 1, 400, 100);

    // Saved in the same cycle as the delete: the flush that removes the
    // segment has not run yet.
    ASSERT_TRUE(manager->deleteClips({1}));
    ASSERT_TRUE(engine->saveShow(path("deleted.xml")));
    EXPECT_EQ(readAll(path("deleted.xml")).count("<Segment "), 2);

    // Opening returns true only because the save left the orphan out. A segment that cannot be
    // loaded costs its whole track and makes openShow return false, as the broken files below
    // show.
    EXPECT_TRUE(engine->openShow(path("deleted.xml")));
    ASSERT_EQ(manager->trackManager().tracks().size(), 1u);
    EXPECT_EQ(manager->trackManager().tracks().at(0).second->segmentMap().size(), 2u);
}

TEST_F(ShowRoundTripTest, BrokenFilesLoseTheirBadRecordsOnly)
{
    buildShow();
    ASSERT_TRUE(engine->saveShow(path("good.xml")));
    const QByteArray good = readAll(path("good.xml"));
    // Loaded once so that whole describes the show as a file gives it. The bytes in good were
    // saved earlier and still name clips 1 and 2, which is what the replacements below look for.
    ASSERT_TRUE(engine->openShow(path("good.xml")));
    const QStringList whole = state();

    // The anchor at the line's start matters: segment lines are indented, so the prefix "clip "
    // counts the clips of the library and not the segments that play them.
    const auto count = [](const QStringList& lines, const char* prefix) {
        return lines.filter(QRegularExpression(QStringLiteral("^") + QString::fromLatin1(prefix))).size();
    };
    // One bad segment or repeat costs the whole first track, while both clips and the second track
    // stay. The offset 4294967000 still fits 32 bits, but with the duration of 400 the end is
    // 4294967400, above the limit of 4294967295.
    const auto firstTrackDropped = [&](const QStringList& s) {
        return count(s, "track ") == 1 && count(s, "clip ") == 2 && s.contains(QStringLiteral("  live 0 1000+50"));
    };
    const auto empty = [&](const QStringList& s) { return count(s, "clip ") == 0 && count(s, "track ") == 0; };

    const struct
    {
        const char* name;
        // Takes the bytes by value, so each case damages its own copy and good stays whole for the
        // next.
        std::function<QByteArray(QByteArray)> broken;
        // What of the whole show is left after loading it.
        std::function<bool(const QStringList&)> check;
    } cases[] = {
        {"a clip without a readable duration, and the track that plays it",
         [](QByteArray b) { return b.replace("Duration=\"100\" Color=\"ff00ff00\"", "Duration=\"1OO\" Color=\"ff00ff00\""); },
         [&](const QStringList& s) {
             // The letters O in the duration cost the green clip, and with it the second track,
             // which plays it. The first track's live segment of B remains.
             return count(s, "clip ") == 1 && count(s, "track ") == 1 && s.contains(QStringLiteral("  live 1 600+400"));
         }},
        {"NaN in the FX",
         [](QByteArray b) { return b.replace("<Contrast Percent=\"0.3000\"/>", "<Contrast Percent=\"nan\"/>"); },
         [&](const QStringList& s) { return s == whole; }},
        {"a huge offset",
         [](QByteArray b) { return b.replace("ClipId=\"1\" Offset=\"0\"", "ClipId=\"1\" Offset=\"99999999999\""); },
         firstTrackDropped},
        {"an unknown plug-in",
         [](QByteArray b) { return b.replace("Plugin=\"B/B.so\" Offset=\"600\"", "Plugin=\"Q/Q.so\" Offset=\"600\""); },
         firstTrackDropped},
        {"a segment on an occupied offset",
         [](QByteArray b) { return b.replace("Offset=\"600\"", "Offset=\"0\""); }, firstTrackDropped},
        {"an offset and duration past 32 bits",
         [](QByteArray b) { return b.replace("Offset=\"600\"", "Offset=\"4294967000\""); }, firstTrackDropped},
        {"a segment without its duration",
         [](QByteArray b) { return b.replace(" Duration=\"500\"/>", "/>"); }, firstTrackDropped},
        {"a track whose repeat is no number",
         [](QByteArray b) { return b.replace("<Track Repeat=\"1\">", "<Track Repeat=\"yes\">"); },
         firstTrackDropped},
        // A clip that reports a lost event is dropped, and so is the track
        // whose segment names it.
        {"an event with a bad timestamp",
         [](QByteArray b) { return b.replace("Timestamp=\"30\" Color=\"ff102030\"", "Timestamp=\"x\" Color=\"ff102030\""); },
         [&](const QStringList& s) {
             // The mirror of the first case: the longer clip is lost, the first track goes with
             // it, and the second track's live segment of A remains.
             return count(s, "clip ") == 1 && count(s, "track ") == 1 && s.contains(QStringLiteral("  live 0 1000+50"));
         }},
        {"no Interface element",
         [](QByteArray b) { return b.replace("<Interface>", "<Interfaces>").replace("</Interface>", "</Interfaces>"); },
         [&](const QStringList& s) { return s == whole; }},
        {"not XML at all", [](QByteArray) { return QByteArray("\x89PNG\r\n\x1a\n not a show"); }, empty},
        {"an empty file", [](QByteArray) { return QByteArray(); }, empty},
        {"nested 100,000 deep",
         [](QByteArray b) {
             // These start tags get no end tags. The next case closes its 60 levels, so that one
             // differs from the good show in depth alone.
             return b.replace("<Tracks", QByteArray("<Fx>").repeated(100000) + "<Tracks");
         },
         empty},
        {"nested one level past the bound",
         [](QByteArray b) {
             // Tracks > Track > Segments > Segment lie 5 deep under the root;
             // 60 more levels around them make the deepest 65.
             return b.replace("<Tracks", QByteArray("<Fx>").repeated(60) + "<Tracks")
                 .replace("</Tracks>", "</Tracks>" + QByteArray("</Fx>").repeated(60));
         },
         empty},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = c.broken(good);
        // A replacement that no longer finds its text would leave the file unbroken; this catches
        // it when the save format changes.
        ASSERT_NE(bytes, good) << c.name;
        ASSERT_TRUE(writeAll(path("broken.xml"), bytes));
        // False means that something was lost, not that nothing was loaded: in most cases part of
        // the show is there, and even the bad FX value, which changes nothing in the state, is
        // reported.
        EXPECT_FALSE(engine->openShow(path("broken.xml"))) << c.name;
        EXPECT_FALSE(engine->notificationManager()->isModified()) << c.name;
        const QStringList loaded = state();
        EXPECT_TRUE(c.check(loaded)) << c.name << "\n" << loaded.join(QLatin1Char('\n')).toStdString();
        // What loaded plays: a few frames run clean.
        manager->setPlayState(EffectManager::Playing);
        // The first step lands inside the clip segment that runs to 500; the second reaches 1200,
        // beyond the end of the last segment at 1050.
        manager->update(300);
        manager->update(900);
        manager->draw();
        manager->setPlayState(EffectManager::Paused);
        // Opening the good show again brings everything back.
        ASSERT_TRUE(engine->openShow(path("good.xml"))) << c.name;
        // Equality also shows that nothing of the broken show, nor any instance made while it
        // played, stays behind.
        ASSERT_EQ(state(), whole) << c.name;
    }

    // Events out of order are dropped without blame, as documented.
    QByteArray unordered = good;
    // The start colour event now claims time 5 but follows a touch at 20. Unlike an unreadable
    // timestamp, this drops only the event, and openShow still returns true.
    unordered.replace("Timestamp=\"30\"", "Timestamp=\"5\"");
    ASSERT_TRUE(writeAll(path("unordered.xml"), unordered));
    EXPECT_TRUE(engine->openShow(path("unordered.xml")));
    EXPECT_EQ(state().filter(QStringLiteral("start ff102030")).size(), 0);
    EXPECT_FALSE(engine->openShow(path("missing.xml")));
    // A file that does not exist still replaces the show: the clips loaded just before are gone.
    EXPECT_TRUE(manager->clipManager().registry().empty());
}

TEST_F(ShowRoundTripTest, FailedSavesKeepThePreviousFileAndTheModifiedFlag)
{
    buildShow();
    ASSERT_TRUE(engine->saveShow(path("show.xml")));
    const QByteArray previous = readAll(path("show.xml"));
    // A change after the save, so that the modified flag is set and the failing saves have
    // something to lose.
    manager->setRepeat(false);
    flush();
    ASSERT_TRUE(engine->notificationManager()->isModified());

    // A folder that cannot be written: its path is a plain file.
    EXPECT_FALSE(engine->saveShow(path("show.xml") + QStringLiteral("/show.xml")));
    EXPECT_TRUE(engine->notificationManager()->isModified());

    // The disk refuses more halfway through the write.
    for (int i = 0; i < 200; ++i) {
        // The extra clips make the new file much longer than the previous one, whose size becomes
        // the limit, so the write runs into it partway.
        Clip* clip = new Clip;
        fill(*clip, 100, {plugin(0, PluginA), touch(50, 1, GlimUtils::sTouch::Pressed, 0.5f, 0.5f)});
        manager->clipManager().addClip(clip);
    }
    flush();
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that saveShow can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = static_cast<rlim_t>(previous.size());
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit is lifted, because the limit holds for
    // any file this process writes, including a test log its output may be redirected to.
    const bool written = engine->saveShow(path("show.xml"));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(engine->notificationManager()->isModified());
    EXPECT_EQ(readAll(path("show.xml")), previous);
    // The pattern also matches names that go on after .xml, so a partly written file left beside
    // the show would be found.
    EXPECT_EQ(QDir(scratch.path()).entryList({QStringLiteral("*.xml*")}, QDir::Files),
              QStringList{QStringLiteral("show.xml")});
}

} // namespace
