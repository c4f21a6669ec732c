// Editing the timeline: tracks and segments through the effect manager's
// operations, what each posts, and the edits that must be refused whole.
#include "ClipTestSupport.h"
#include "CommandMessage.h"
#include "CommandProcessor.h"
#include "EffectManagerFixture.h"

namespace {

const uint32_t Unset = 0xFFFFFFFFu;

class TimelineEditTest : public EffectManagerTest
{
protected:
    TrackManager& tracks() { return manager->trackManager(); }

    // A segment value as an operation takes it, built without posting, so
    // that what a test sees posted is the operation's own doing.
    Segment value(uint32_t id, uint32_t offset, uint32_t duration)
    {
        Segment segment(Segment::Clip, Unset, offset, duration);
        segment.setId(id);
        return segment;
    }

    // Every track in order with its end and its segments as offset:id+duration.
    QStringList layout()
    {
        QStringList lines{QStringLiteral("duration %1").arg(tracks().duration())};
        for (const auto& entry : tracks().tracks()) {
            QString line = QStringLiteral("track %1 end %2:").arg(entry.first).arg(entry.second->end());
            for (const auto& placed : entry.second->segmentMap()) {
                const Segment* segment = tracks().segmentById(placed.second);
                line += QStringLiteral(" %1:%2+%3").arg(placed.first).arg(placed.second).arg(
                    segment ? segment->duration() : Unset);
                if (segment && (segment->offset() != placed.first || segment->track() != entry.first))
                    line += QStringLiteral("(misplaced)");
            }
            lines << line;
        }
        lines << QStringLiteral("segments %1").arg(tracks().segments().size());
        return lines;
    }
};

TEST_F(TimelineEditTest, EditsPostTheirNotifications)
{
    // The values the commands carry are built first: their own setters post.
    const Segment liveA = value(PluginA, 1000, 2000);
    const Segment missingClip = value(7, 0, 10);
    const Segment toFirst = value(0, 0, 1000);
    flush();
    const struct
    {
        const char* operation;
        std::function<bool()> run;
        bool result;
        Posted expected;
    } rows[] = {
        {"new track", [&] { return tracks().newTrack() == 0; }, true, {{6, {0}}}},
        {"second track", [&] { return tracks().newTrack() == 1; }, true, {{6, {1}}}},
        // The new segment's setters post before it has an identifier.
        {"add a live segment", [&] { return manager->addEffectSegments(0, {liveA}); }, true,
         {{11, {0}}, {13, {Unset, Unset, Unset}}}},
        {"add a missing clip on a new track", [&] { return manager->addClipSegments(-1, {missingClip}); }, true,
         {{6, {2}}}},
        {"same timing", [&] { return manager->setSegmentTiming(0, 1000, 2000); }, false, {}},
        {"new offset", [&] { return manager->setSegmentTiming(0, 500, 2000); }, true, {{13, {0}}}},
        {"move across tracks", [&] { return manager->moveSegments(1, {toFirst}); }, true,
         {{11, {0}}, {12, {0}}, {13, {0, 0}}}},
        {"move nothing to a new track", [&] { return manager->moveSegments(-1, {}); }, false, {}},
        {"repeat a track", [&] {
             TrackEditInfo edit;
             edit.setTrackId(1);
             edit.setRepeat(true);
             return manager->editTracks({edit});
         }, true, {{8, {1}}}},
        {"reorder", [&] { return manager->reorderTracks({2, 1, 0}); }, true, {{9, {}}}},
        {"reorder with one missing", [&] { return manager->reorderTracks({2, 1}); }, false, {}},
        {"delete the segment", [&] { return manager->deleteSegments({0}); }, true, {{12, {0}}}},
        {"delete a track", [&] { return manager->deleteTracks({2}); }, true, {{7, {2}}}},
        {"empty lists", [&] {
             return manager->deleteTracks({}) || manager->deleteSegments({}) || manager->editTracks({}) ||
                    manager->deleteClips({}) || manager->editClips({});
         }, false, {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.run(), row.result) << row.operation;
        EXPECT_EQ(flush(), row.expected) << row.operation;
    }
    EXPECT_EQ(tracks().tracks().size(), 2u);
}

TEST_F(TimelineEditTest, EditsOntoATakenOffsetOrPastThirtyTwoBitsChangeNothing)
{
    const uint32_t first = addTrack();
    addSegment(first, Segment::Live, PluginA, 0, 1000);
    addSegment(first, Segment::Live, PluginB, 1000, 1000);
    const uint32_t second = addTrack();
    addSegment(second, Segment::Live, PluginA, 0, 500);
    Clip* clip = new Clip;
    ClipText::fill(*clip, 100, {ClipText::plugin(0, PluginA)});
    const uint32_t clipId = manager->clipManager().addClip(clip);
    flush();
    const QStringList before = layout();
    ASSERT_EQ(before, (QStringList{"duration 2000", "track 0 end 2000: 0:0+1000 1000:1+1000", "track 1 end 500: 0:2+500",
                                   "segments 3"}));

    const struct
    {
        const char* operation;
        std::function<bool()> run;
    } refused[] = {
        {"add onto a taken offset",
         [&] {
             Segment stray(Segment::Live, Unset, 1000, 10);
             // Refused, the segment stays with the caller (here, on the stack).
             return tracks().addSegment(first, &stray) >= 0;
         }},
        {"add with an end past 32 bits",
         [&] {
             Segment stray(Segment::Live, Unset, 0xFFFFFF00u, 0x1000u);
             return tracks().addSegment(first, &stray) >= 0;
         }},
        {"move within the track onto another segment", [&] { return manager->moveSegments(0, {value(0, 1000, 1000)}); }},
        {"move across tracks onto another segment", [&] { return manager->moveSegments(0, {value(2, 0, 500)}); }},
        {"two moves onto one offset",
         [&] { return manager->moveSegments(1, {value(0, 3000, 10), value(1, 3000, 10)}); }},
        {"move with an end past 32 bits", [&] { return manager->moveSegments(0, {value(1, 1000, 0xFFFFFFFFu)}); }},
        {"retime onto another segment", [&] { return manager->setSegmentTiming(0, 1000, 10); }},
        {"retime past 32 bits", [&] { return manager->setSegmentTiming(1, 1000, 0xFFFFFFFFu); }},
        {"add through the command onto a taken offset",
         [&] {
             manager->addEffectSegments(1, {value(PluginB, 0, 10)});
             return tracks().segments().size() != 3;
         }},
        {"add a clip through the command onto a taken offset",
         [&] {
             manager->addClipSegments(0, {value(clipId, 1000, 10)});
             return tracks().segments().size() != 3;
         }},
        {"a command message that adds a clip onto a taken offset",
         [&] {
             CommandMessage::sSegmentEntry entry;
             entry.id = clipId;
             entry.start = 1000;
             entry.duration = 10;
             CommandMessage::sSegmentList list;
             list.track = 0;
             list.entries = &entry;
             list.count = 1;
             CommandMessage* message = CommandMessage::createAddClipSegments(list);
             list.entries = nullptr; // the entry lives on the stack
             engine->commandProcessor()->process(message);
             return tracks().segments().size() != 3;
         }},
    };
    // A refused edit changes nothing a save would write: no segment is
    // added, deleted or changed, and the show stays unmodified.
    for (const auto& row : refused) {
        engine->notificationManager()->clearModified();
        EXPECT_FALSE(row.run()) << row.operation;
        EXPECT_EQ(layout(), before) << row.operation;
        // A refused edit neither adds, deletes nor changes a segment
        // (SegmentAdded 11, SegmentDeleted 12, SegmentChanged 13).
        const Posted posted = flush();
        for (const uint16_t code : {11, 12, 13})
            EXPECT_EQ(posted.count(code), 0u) << row.operation << ": code " << code;
        EXPECT_FALSE(engine->notificationManager()->isModified()) << row.operation;
    }

    // Moves of a list may take each other's offsets: the whole list counts.
    EXPECT_TRUE(manager->moveSegments(0, {value(0, 1000, 1000), value(1, 2000, 500)}));
    EXPECT_EQ(layout(), (QStringList{"duration 2500", "track 0 end 2500: 1000:0+1000 2000:1+500",
                                     "track 1 end 500: 0:2+500", "segments 3"}));
}

TEST_F(TimelineEditTest, TrackEndsFollowTheLastSegmentAndInstancesFollowSegments)
{
    const uint32_t track = addTrack();
    addSegment(track, Segment::Live, PluginA, 0, 5000);
    addSegment(track, Segment::Live, PluginB, 1000, 1000);
    // The end is that of the segment with the greatest offset.
    EXPECT_EQ(tracks().trackById(track)->end(), 2000u);
    EXPECT_EQ(tracks().duration(), 2000u);
    // A segment's instance is made when it first plays.
    EXPECT_TRUE(takeLog().isEmpty());
    manager->setPlayState(EffectManager::Playing);
    manager->update(16);
    EXPECT_EQ(only(takeLog(), "createData"), QStringList{"A createData 0"});
    manager->update(1000);
    EXPECT_EQ(only(takeLog(), "createData"), QStringList{"B createData 0"});
    manager->setPlayState(EffectManager::Paused);
    takeLog();

    // A move that keeps the last segment's offset and only lengthens it
    // carries the track's end and the timeline with it.
    const Segment longer = value(1, 1000, 3000);
    flush();
    EXPECT_FALSE(manager->moveSegments(static_cast<int32_t>(track), {longer}));
    EXPECT_EQ(flush(), (Posted{{13, {1}}}));
    EXPECT_EQ(tracks().trackById(track)->end(), 4000u);
    EXPECT_EQ(tracks().duration(), 4000u);
    EXPECT_FALSE(manager->moveSegments(static_cast<int32_t>(track), {value(1, 1000, 1000)}));
    EXPECT_EQ(tracks().duration(), 2000u);
    EXPECT_TRUE(takeLog().isEmpty());

    // Moving B to a new track drops its instance here; the new track makes
    // its own when it plays B.
    flush();
    EXPECT_TRUE(manager->moveSegments(-1, {value(1, 300, 100)}));
    EXPECT_EQ(flush().at(6), std::vector<uint32_t>{1});
    EXPECT_EQ(takeLog(), (QStringList{"B destroyData 0"}));
    EXPECT_EQ(tracks().trackById(1)->pluginUses().count(PluginB), 1u);
    EXPECT_TRUE(tracks().trackById(1)->instances().empty());
    EXPECT_EQ(tracks().trackById(track)->end(), 5000u);
    EXPECT_EQ(tracks().trackById(1)->end(), 400u);

    // Deleting a track posts no deletion of its segments.
    EXPECT_TRUE(manager->deleteTracks({0, 1}));
    const Posted deleted = flush();
    EXPECT_EQ(deleted.at(7), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(deleted.count(12), 0u);
    EXPECT_EQ(tracks().duration(), 0u);
    EXPECT_EQ(tracks().segments().size(), 0u);
    EXPECT_EQ(takeLog(), (QStringList{"A destroyData 0"}));
}

// Each track counts the plug-ins its segments need as every edit goes: a
// clip segment needs the plug-ins of the clip's effect events up to its
// length, a live segment its own. Instances exist only for what is counted.
TEST_F(TimelineEditTest, PluginNeedsFollowEveryEdit)
{
    Clip* clip = new Clip;
    const float sliders[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    clip->addEvent(new ClipPluginEvent(0, PluginA, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
    clip->addEvent(new ClipPluginEvent(500, PluginB, sliders, GlimUtils::sARGB(), GlimUtils::sARGB()));
    clip->setDuration(1000);
    const uint32_t clipId = manager->clipManager().addClip(clip);

    // Every track as "track: plug-in x segments ...", then the timeline's length.
    const auto needs = [&] {
        QStringList lines;
        for (const auto& entry : tracks().tracks()) {
            QString line = QStringLiteral("%1:").arg(entry.first);
            for (const auto& use : entry.second->pluginUses())
                line += QStringLiteral(" %1x%2").arg(use.first).arg(use.second);
            lines << line;
        }
        lines << QStringLiteral("duration %1").arg(tracks().duration());
        return lines;
    };

    const uint32_t first = addTrack();
    const struct
    {
        const char* edit;
        std::function<void()> run;
        QStringList expected;
    } steps[] = {
        {"a clip segment shorter than the clip's second effect",
         [&] { addSegment(first, Segment::Clip, clipId, 0, 300); }, {"0: 0x1", "duration 300"}},
        {"lengthened past it", [&] { ASSERT_TRUE(tracks().setSegmentTiming(0, 0, 600)); },
         {"0: 0x1 1x1", "duration 600"}},
        {"a live segment of B", [&] { addSegment(first, Segment::Live, PluginB, 2000, 100); },
         {"0: 0x1 1x2", "duration 2100"}},
        {"the clip segment moved to a new track",
         [&] { ASSERT_TRUE(manager->moveSegments(-1, {value(0, 50, 600)})); },
         {"0: 1x1", "1: 0x1 1x1", "duration 2100"}},
        {"the live segment deleted", [&] { ASSERT_TRUE(tracks().deleteSegments({1})); },
         {"0:", "1: 0x1 1x1", "duration 650"}},
        {"the clip deleted", [&] { tracks().removeSegmentsOfClips({clipId}); }, {"0:", "1:", "duration 0"}},
    };
    for (const auto& step : steps) {
        step.run();
        EXPECT_EQ(needs(), step.expected) << step.edit;
    }
}

} // namespace
