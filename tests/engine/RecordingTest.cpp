// Recording on layer 0 and playing back on the timeline, through the effect
// manager with the recording effect library: the take's clock is stepped by
// the test, frames by update().
#include <QRegularExpression>

#include "ClipTestSupport.h"
#include "EffectManagerFixture.h"

namespace {

using ClipText::describe;

const uint32_t Green = 0xff00ff00;

class RecordingTest : public EffectManagerTest
{
protected:
    void SetUp() override
    {
        EffectManagerTest::SetUp();
        manager->clipManager().recorder().setClock([this] { return now; });
    }

    // A frame of `ms` with the take's clock moving along.
    void frame(uint32_t ms)
    {
        now += ms;
        manager->update(static_cast<int32_t>(ms));
    }

    // Records the first take: effect A, two sliders moved in one millisecond,
    // a touch pressed, moved and released, both colours.
    void recordFirstTake()
    {
        manager->setSlider(SliderIntensity, 0.5f);
        manager->setEffect(PluginA);
        ASSERT_TRUE(manager->armRecording(-1, Green));
        ASSERT_TRUE(manager->startRecording());
        now += 100;
        manager->setSlider(SliderRate, 0.25f);
        manager->setSlider(SliderSize, 0.75f);
        manager->touch(GlimUtils::sTouch(1, GlimUtils::sTouch::Pressed, 0.5f, 0.5f));
        now += 50;
        manager->touch(GlimUtils::sTouch(1, GlimUtils::sTouch::Moved, 0.25f, 0.25f));
        manager->setStartColor(GlimUtils::sARGB(255, 1, 2, 3));
        now += 50;
        manager->setEndColor(GlimUtils::sARGB(255, 4, 5, 6));
        manager->touch(GlimUtils::sTouch(1, GlimUtils::sTouch::Released, 0.25f, 0.25f));
        now += 100;
        ASSERT_TRUE(manager->stopRecording(true, true));
    }

    uint32_t now = 1000;
};

TEST_F(RecordingTest, ANewTakeBecomesANormalisedClip)
{
    manager->setEffect(PluginA);
    flush();
    EXPECT_TRUE(manager->armRecording(-1, Green));
    EXPECT_EQ(flush(), (Posted{{0, {}}, {22, {PluginA}}}));
    // One take at a time.
    EXPECT_FALSE(manager->armRecording(-1, Green));
    EXPECT_EQ(flush(), Posted{});
    EXPECT_TRUE(manager->stopRecording(false, true));
    EXPECT_EQ(flush(), (Posted{{2, {}}, {22, {PluginCount}}}));
    EXPECT_TRUE(manager->clipManager().registry().empty());

    recordFirstTake();
    const Posted posted = flush();
    EXPECT_EQ(posted.count(1), 1u);
    EXPECT_EQ(posted.count(2), 1u);
    EXPECT_EQ(posted.at(3), std::vector<uint32_t>{0});
    const Clip* clip = manager->clipManager().clipById(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->duration(), 300u);
    EXPECT_EQ(clip->color(), Green);
    EXPECT_EQ(describe(*clip),
              (QStringList{"0 plugin 0 [0.5 0 0 0] 0 0", "100 slider 1 0.25", "100 slider 2 0.75",
                           "100 touch 1 Pressed 0.5 0.5", "150 touch 1 Moved 0.25 0.25", "150 start ff010203",
                           "200 end ff040506", "200 touch 1 Released 0.25 0.25"}));
    // Every stop leaves the stage without effect.
    EXPECT_EQ(manager->layer(0)->track().current(), nullptr);

    // Without a start command, the first touch after the effect starts the take.
    manager->setEffect(PluginB);
    ASSERT_TRUE(manager->armRecording(-1, Green));
    flush();
    now += 40;
    manager->touch(GlimUtils::sTouch(0, GlimUtils::sTouch::Pressed, 0.0f, 0.0f));
    EXPECT_EQ(flush().count(1), 1u);
    EXPECT_TRUE(manager->clipManager().isRecording());
    EXPECT_TRUE(manager->stopRecording(false, true));
    EXPECT_FALSE(manager->stopRecording(true, true));
    EXPECT_EQ(flush(), (Posted{{2, {}}, {22, {PluginCount, PluginCount}}}));
    EXPECT_EQ(manager->clipManager().registry().size(), 1u);
}

TEST_F(RecordingTest, AnOverdubReplaysTheClipMergesAtItsEndAndTracksFollow)
{
    recordFirstTake();
    const uint32_t track = addTrack();
    addSegment(track, Segment::Clip, 0, 0, 300);
    EXPECT_EQ(manager->trackManager().trackById(track)->instances().count(PluginB), 0u);
    manager->setSlider(SliderIntensity, 0.0f);
    flush();
    takeLog();

    // Arming an overdub puts the clip's starting state on the stage.
    ASSERT_TRUE(manager->armRecording(0, Green));
    EXPECT_EQ(flush(), (Posted{{0, {}}, {16, {0, 1, 2, 3}}, {17, {}}, {18, {}}}));
    EXPECT_EQ(manager->sliderManager().slider(SliderIntensity), 0.5f);
    ASSERT_TRUE(manager->startRecording());
    flush();

    // The replay drives layer 0 and the master sliders, minus what the take
    // already holds: Rate is moved live before its recorded move comes up.
    frame(50);
    manager->setSlider(SliderRate, 0.9f);
    frame(60);
    EXPECT_EQ(manager->sliderManager().slider(SliderRate), 0.9f);
    EXPECT_EQ(manager->sliderManager().slider(SliderSize), 0.75f);
    manager->setEffect(PluginB);
    frame(190);
    EXPECT_TRUE(manager->clipManager().hasRecording());
    // At the clip's end the overdub stops by itself and is kept.
    frame(10);
    EXPECT_FALSE(manager->clipManager().hasRecording());
    const Posted stopped = flush();
    EXPECT_EQ(stopped.count(2), 1u);
    EXPECT_EQ(stopped.at(5), std::vector<uint32_t>{0});

    const Clip* clip = manager->clipManager().clipById(0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->duration(), 300u);
    EXPECT_EQ(describe(*clip),
              (QStringList{"0 plugin 0 [0.5 0 0 0] 0 0", "50 slider 1 0.9", "100 slider 2 0.75",
                           "100 touch 1 Pressed 0.5 0.5", "110 plugin 1 [0.5 0.9 0.75 0] 0 0",
                           "150 touch 1 Moved 0.25 0.25", "150 start ff010203", "200 end ff040506",
                           "200 touch 1 Released 0.25 0.25"}));
    // The clip now also plays B: the track that holds it needs an instance of
    // it, made when the track plays that far.
    Track* holder = manager->trackManager().trackById(track);
    EXPECT_EQ(holder->pluginUses().count(PluginB), 1u);
    manager->setPlayState(EffectManager::Playing);
    manager->update(0);
    manager->update(150);
    EXPECT_EQ(holder->instances().count(PluginB), 1u);
}

TEST_F(RecordingTest, AnOverdubReplaysAnEffectNeverChosenOnTheStage)
{
    // A clip of A, as a show file brings it: A was never chosen on layer 0
    // in this session, which shows B.
    Clip* clip = new Clip;
    ClipText::fill(*clip, 300, {ClipText::plugin(0, PluginA), ClipText::slider(20, SliderRate, 0.4f)});
    const uint32_t clipId = manager->clipManager().addClip(clip);
    manager->setEffect(PluginB);
    ASSERT_EQ(manager->layer(0)->track().instances().count(PluginA), 0u);
    flush();
    takeLog();

    ASSERT_TRUE(manager->armRecording(static_cast<int32_t>(clipId), Green));
    ASSERT_TRUE(manager->startRecording());
    flush();
    takeLog();
    frame(50);

    // The replay made layer 0's A and drives it and the master sliders.
    const EffectInstance* current = manager->layer(0)->track().current();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->pluginIndex, PluginA);
    EXPECT_EQ(manager->layer(0)->track().instances().count(PluginA), 1u);
    EXPECT_EQ(manager->sliderManager().slider(SliderRate), 0.4f);
    EXPECT_EQ(flush().at(16), std::vector<uint32_t>{1});
    const QStringList replayed = takeLog();
    EXPECT_TRUE(replayed.contains(QStringLiteral("A setSlider 0 1 0.4"))) << replayed.join('\n').toStdString();
    manager->draw();
    EXPECT_EQ(only(takeLog(), QStringLiteral("draw")), QStringList{"A draw 0"});

    // Two paints within one millisecond give a frame of 0 ms: it does not
    // end the overdub, which runs to the clip's end.
    frame(0);
    EXPECT_TRUE(manager->clipManager().hasRecording());
    frame(250);
    frame(10);
    EXPECT_FALSE(manager->clipManager().hasRecording());
}

TEST_F(RecordingTest, AShowOpenedDuringAnOverdubEndsItsReplay)
{
    recordFirstTake();
    ASSERT_TRUE(manager->armRecording(0, Green));
    flush();
    listener.posted.clear();
    // The new show disarms the take, and says so; its first clip takes
    // identifier 0 again.
    EXPECT_TRUE(engine->newShow());
    EXPECT_FALSE(manager->clipManager().hasRecording());
    EXPECT_EQ(listener.posted.count(2), 1u);
    listener.posted.clear();
    EXPECT_TRUE(engine->newShow());
    EXPECT_EQ(listener.posted.count(2), 0u);
    Clip* other = new Clip;
    ClipText::fill(*other, 1000, {ClipText::plugin(0, PluginB), ClipText::slider(20, SliderSize, 0.1f)});
    ASSERT_EQ(manager->clipManager().addClip(other), 0u);
    const QStringList untouched = describe(*other);
    manager->setSlider(SliderSize, 0.6f);
    flush();

    // A new take afterwards is a take of its own: it neither replays nor
    // merges into the clip that now carries the old identifier.
    manager->setEffect(PluginA);
    ASSERT_TRUE(manager->armRecording(-1, Green));
    ASSERT_TRUE(manager->startRecording());
    frame(50);
    EXPECT_EQ(manager->sliderManager().slider(SliderSize), 0.6f);
    manager->touch(GlimUtils::sTouch(1, GlimUtils::sTouch::Pressed, 0.5f, 0.5f));
    frame(50);
    ASSERT_TRUE(manager->stopRecording(true, true));
    const Posted stopped = flush();
    EXPECT_EQ(stopped.count(5), 0u);
    EXPECT_EQ(stopped.at(3), std::vector<uint32_t>{1});
    EXPECT_EQ(describe(*manager->clipManager().clipById(0)), untouched);
    ASSERT_NE(manager->clipManager().clipById(1), nullptr);
    EXPECT_EQ(describe(*manager->clipManager().clipById(1)),
              (QStringList{"0 plugin 0 [0.5 0 0.6 0] 0 0", "50 touch 1 Pressed 0.5 0.5"}));
}

TEST_F(RecordingTest, TrimmingAClipAwayTakesItsSegmentsWithIt)
{
    recordFirstTake();
    addSegment(addTrack(), Segment::Clip, 0, 0, 300);
    flush();

    ClipEditInfo trim;
    trim.setClipId(0);
    trim.setTrimStart(120);
    EXPECT_TRUE(manager->editClips({trim}));
    EXPECT_EQ(flush().at(5), std::vector<uint32_t>{0});
    EXPECT_EQ(describe(*manager->clipManager().clipById(0)),
              (QStringList{"0 plugin 0 [0.5 0.25 0.75 0] 0 0", "0 touch 1 Pressed 0.25 0.25",
                           "30 touch 1 Moved 0.25 0.25", "30 start ff010203",
                           "80 end ff040506", "80 touch 1 Released 0.25 0.25"}));

    trim.setTrimStart(100);
    trim.setTrimEnd(80);
    EXPECT_TRUE(manager->editClips({trim}));
    EXPECT_EQ(flush().at(4), std::vector<uint32_t>{0});
    EXPECT_EQ(manager->clipManager().clipById(0), nullptr);
    // The timeline drops the segment on the deletion it was told about.
    EXPECT_EQ(flush().at(12), std::vector<uint32_t>{0});
    EXPECT_EQ(manager->trackManager().duration(), 0u);
}

TEST_F(RecordingTest, TimelineReplaysClipEventsAtTheirMillisecondOnceOrLooping)
{
    Clip* clip = new Clip;
    ClipText::fill(*clip, 100,
                   {ClipText::plugin(0, PluginA), ClipText::slider(30, SliderRate, 0.5f),
                    ClipText::touch(60, 2, GlimUtils::sTouch::Pressed, 0.5f, 0.5f)});
    const uint32_t clipId = manager->clipManager().addClip(clip);
    const uint32_t track = addTrack();
    // The segment is longer than its clip: the clip loops inside it.
    addSegment(track, Segment::Clip, clipId, 1000, 150);
    manager->setPlayState(EffectManager::Playing);
    frame(1000);
    takeLog();

    frame(40);
    EXPECT_EQ(takeLog(), (QStringList{"A update 0 30", "A setSlider 0 1 0.5", "A update 0 10"}));
    frame(70);
    const QStringList looped = takeLog();
    EXPECT_EQ(only(looped, "update"), (QStringList{"A update 0 20", "A update 0 40", "A update 0 10"}));
    EXPECT_EQ(only(looped, "touch"), QStringList{"A touch 0 id=2 state=0 x=0.5 y=0.5"});
    // The restart keeps the instance: no reset.
    EXPECT_TRUE(only(looped, "reset").isEmpty());

    // Without repeat the timeline stops at its end.
    frame(50);
    EXPECT_EQ(manager->position(), 1150u);
    EXPECT_EQ(manager->playState(), EffectManager::Paused);

    // With the track repeating, the segment plays again every cycle.
    TrackEditInfo edit;
    edit.setTrackId(static_cast<int32_t>(track));
    edit.setRepeat(true);
    EXPECT_TRUE(manager->editTracks({edit}));
    manager->setRepeat(true);
    manager->seek(1030);
    manager->setPlayState(EffectManager::Playing);
    takeLog();
    frame(10);
    const QStringList sought = takeLog();
    EXPECT_EQ(only(sought, "reset"), QStringList{"A reset 0"});
    EXPECT_EQ(only(sought, "update"), (QStringList{"A update 0 30", "A update 0 10"}));
    EXPECT_EQ(manager->position(), 1040u);
}

TEST_F(RecordingTest, ARepeatingTrackReplaysItsClipEveryCycle)
{
    Clip* clip = new Clip;
    ClipText::fill(*clip, 100, {ClipText::plugin(0, PluginA), ClipText::slider(30, SliderRate, 0.5f)});
    const uint32_t clipId = manager->clipManager().addClip(clip);
    const uint32_t short_ = addTrack();
    addSegment(short_, Segment::Clip, clipId, 0, 100);
    TrackEditInfo edit;
    edit.setTrackId(static_cast<int32_t>(short_));
    edit.setRepeat(true);
    ASSERT_TRUE(manager->editTracks({edit}));
    // A longer track makes the timeline outlast the repeating one.
    addSegment(addTrack(), Segment::Live, PluginB, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    takeLog();

    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        // Each cycle starts the clip over: its effect's state, then the
        // slider move at 30 ms. Only the first start sets the effect up
        // afresh; later cycles go on with the same instance.
        frame(40);
        const QStringList start = takeLog().filter(QRegularExpression(QStringLiteral("^A ")));
        ASSERT_FALSE(only(start, "setSlider").isEmpty());
        EXPECT_EQ(only(start, "setSlider").last(), QStringLiteral("A setSlider 0 1 0.5"));
        EXPECT_EQ(only(start, "reset").size(), cycle == 0 ? 1 : 0);
        frame(60);
        EXPECT_TRUE(only(takeLog(), "setSlider").isEmpty());
    }
    EXPECT_EQ(manager->position(), 300u);
}

TEST_F(RecordingTest, ASegmentGivenTheIdentifierOfTheOneJustPlayingStartsAfresh)
{
    const uint32_t track = addTrack();
    // Later segments of A keep A's instance on the track.
    addSegment(track, Segment::Live, PluginA, 2000, 1000);
    addSegment(track, Segment::Live, PluginA, 4000, 1000);
    manager->setPlayState(EffectManager::Playing);

    // The segment under the position goes while it plays; its identifier
    // goes to the next new segment, which lies under the position too and
    // plays another effect.
    const struct
    {
        const char* how;
        Segment::EnumMode mode;
        std::function<void(uint32_t segment, uint32_t clip)> remove;
    } cases[] = {
        {"deleted", Segment::Live,
         [&](uint32_t segment, uint32_t) { ASSERT_TRUE(manager->deleteSegments({segment})); }},
        {"its clip deleted", Segment::Clip, [&](uint32_t, uint32_t clip) {
             ASSERT_TRUE(manager->deleteClips({clip}));
             flush();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Clip* clip = new Clip;
        ClipText::fill(*clip, 1000, {ClipText::plugin(0, PluginA)});
        const uint32_t clipId = manager->clipManager().addClip(clip);
        Segment* playing = new Segment(c.mode);
        playing->setSource(c.mode == Segment::Clip ? clipId : PluginA);
        playing->setDuration(1000);
        const int32_t id = manager->trackManager().addSegment(track, playing);
        ASSERT_GE(id, 0);
        manager->seek(500);
        frame(10);
        ASSERT_EQ(manager->trackManager().trackById(track)->currentIndex(), id);

        c.remove(static_cast<uint32_t>(id), clipId);
        Segment* replacement = new Segment(Segment::Live);
        replacement->setSource(PluginB);
        replacement->setOffset(100);
        replacement->setDuration(1000);
        ASSERT_EQ(manager->trackManager().addSegment(track, replacement), id);
        takeLog();
        frame(10);
        const QStringList calls = takeLog();
        // Which effect, what call, its arguments: the instance serial aside.
        QStringList played;
        for (const QString& call : only(calls, "reset") + only(calls, "update"))
            played << (call.section(' ', 0, 1) + ' ' + call.section(' ', 3)).trimmed();
        EXPECT_EQ(played, (QStringList{"B reset", "B update 420"})) << calls.join(' ').toStdString();
        ASSERT_TRUE(manager->deleteSegments({static_cast<uint32_t>(id)}));
        manager->deleteClips({clipId});
        flush();
    }
}

TEST_F(RecordingTest, NegativeFrameTimesStandStill)
{
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginA, 0, 1000);
    manager->setPlayState(EffectManager::Playing);
    frame(100);
    takeLog();
    manager->update(-50);
    EXPECT_EQ(manager->position(), 100u);
    for (const QString& call : only(takeLog(), "update"))
        EXPECT_TRUE(call.endsWith(QStringLiteral(" 0"))) << call.toStdString();

    // Nor does a step longer than an effect's time argument holds (entering
    // a segment weeks long far past its start) reach an effect as negative.
    const uint32_t weeks = 3000000000u;
    for (const Segment::EnumMode mode : {Segment::Live, Segment::Clip}) {
        Clip* clip = new Clip;
        ClipText::fill(*clip, weeks, {ClipText::plugin(0, PluginA), ClipText::slider(weeks - 1, SliderRate, 0.5f)});
        const uint32_t clipId = manager->clipManager().addClip(clip);
        const uint32_t longTrack = addTrack();
        addSegment(longTrack, mode, mode == Segment::Clip ? clipId : PluginA, 0, weeks);
        manager->seek(weeks - 10);
        manager->setPlayState(EffectManager::Playing);
        takeLog();
        manager->update(5);
        long long total = 0;
        for (const QString& call : only(takeLog(), "update")) {
            EXPECT_GE(call.section(' ', 3, 3).toLongLong(), 0) << call.toStdString();
            total += call.section(' ', 3, 3).toLongLong();
        }
        // The pieces add up to the step into the segment.
        EXPECT_EQ(total, static_cast<long long>(weeks - 5));
        manager->deleteTracks({longTrack});
    }
}

} // namespace
