/*
 * Owns the timeline's tracks and segments, keeps each track's end and the total duration, and has
 * a listener create and destroy the effect instances the segments need. Changing a placed segment
 * means taking back its plug-in counts, altering the segment and the track's offset map, counting
 * it again, then refreshing the end, releasing instances no longer counted and updating the
 * duration. The counts in each track, the plug-in list kept per segment and the collection of
 * track ends must stay in step. While a show loads, this upkeep waits until a track is complete.
 */
#include "TrackManager.h"

#include <QDomDocument>
#include <QDomElement>

#include <map>
#include <memory>

#include "EffectManagerClient.h"
#include "Engine.h"
#include "ShowFile.h"

namespace {

const int32_t NewTrack = -1;
const int32_t NoSegment = -1;
const QLatin1String TracksTag("Tracks");
const QLatin1String TrackTag("Track");
const QLatin1String SegmentsTag("Segments");
const QLatin1String SegmentTag("Segment");
const QLatin1String RepeatAttribute("Repeat");

NotificationManager* notifications()
{
    // Null without an engine; callers check for it, so edits still take effect and merely go
    // unannounced.
    Engine* engine = Engine::instance();
    return engine ? engine->notificationManager() : nullptr;
}

void post(NotificationManager::EnumNotification code, uint32_t value)
{
    if (NotificationManager* manager = notifications())
        manager->post(code, &value);
}

// A segment leaves its track: when it was the one playing, the track plays
// nothing until the next frame finds what lies under the position. Left
// set, a new segment that is given the freed identifier would pass for the
// one playing and go on with its effect and clip position.
void leaveTrack(Track* track, uint32_t segmentId)
{
    track->removeSegment(segmentId);
    if (track->currentIndex() == static_cast<int32_t>(segmentId)) {
        track->clearCurrent();
        track->setCurrentIndex(NoSegment);
    }
}

} // namespace

TrackManager::TrackManager() : m_duration(0), m_repeat(false), m_listener(nullptr), m_loading(false) {}

TrackManager::~TrackManager()
{
    clear();
}

void TrackManager::clear()
{
    for (const auto& entry : m_tracks) {
        post(NotificationManager::TrackDeleted, entry.first);
        // Takes the segments out of m_segments but leaves m_tracks alone, so this loop may go on;
        // the registry is emptied after it.
        deleteTrack(entry.second);
    }
    m_tracks.clear();
    m_segmentPlugins.clear();
    m_ends.clear();
    m_duration = 0;
    setRepeat(false);
}

const IdRegistry<Track>& TrackManager::tracks() const
{
    return m_tracks;
}

const IdRegistry<Segment>& TrackManager::segments() const
{
    return m_segments;
}

uint32_t TrackManager::duration() const
{
    return m_duration;
}

bool TrackManager::repeat() const
{
    return m_repeat;
}

void TrackManager::setRepeat(bool repeat)
{
    if (repeat == m_repeat)
        return;
    m_repeat = repeat;
    if (NotificationManager* manager = notifications())
        manager->post(NotificationManager::RepeatChanged);
}

void TrackManager::setListener(EffectManagerClient* listener)
{
    // Existing instances are not destroyed here. Whoever replaces or removes a listener calls
    // releaseInstances() first, while the old one is still set.
    m_listener = listener;
    refreshInstances();
}

Track* TrackManager::trackById(uint32_t id) const
{
    return m_tracks.find(id);
}

Segment* TrackManager::segmentById(uint32_t id) const
{
    return m_segments.find(id);
}

// -------------------------------------------------------------------- tracks

int32_t TrackManager::newTrack()
{
    Track* track = new Track;
    const uint32_t id = m_tracks.add(track);
    track->setId(static_cast<int32_t>(id));
    // An empty track's end is entered too, so that m_ends has one entry per track for updateEnd()
    // and deleteTrack() to take out again.
    m_ends.insert(track->end());
    post(NotificationManager::TrackAdded, id);
    return static_cast<int32_t>(id);
}

bool TrackManager::editTracks(const std::vector<TrackEditInfo>& edits)
{
    bool changed = false;
    for (const TrackEditInfo& edit : edits) {
        // Negative identifiers are sorted out before the cast, which would turn -1 into
        // 4294967295.
        Track* track = edit.trackId() >= 0 ? trackById(static_cast<uint32_t>(edit.trackId())) : nullptr;
        if (!track || track->repeat() == edit.repeat())
            continue;
        track->setRepeat(edit.repeat());
        post(NotificationManager::TrackChanged, static_cast<uint32_t>(edit.trackId()));
        changed = true;
    }
    return changed;
}

bool TrackManager::reorderTracks(const std::vector<uint32_t>& ids)
{
    if (!m_tracks.reorder(ids))
        return false;
    if (NotificationManager* manager = notifications())
        manager->post(NotificationManager::TracksReordered);
    return true;
}

bool TrackManager::deleteTracks(const std::vector<uint32_t>& ids)
{
    bool deleted = false;
    for (const uint32_t id : ids) {
        // An identifier that is unknown or given a second time yields null and is skipped.
        Track* track = m_tracks.remove(id);
        if (!track)
            continue;
        post(NotificationManager::TrackDeleted, id);
        deleteTrack(track);
        deleted = true;
    }
    if (deleted)
        updateDuration();
    return deleted;
}

void TrackManager::deleteTrack(Track* track)
{
    // Segments go without a notification of their own; the TrackDeleted posted by the caller
    // covers them. The caller also takes the track out of m_tracks and brings the duration up to
    // date.
    for (const auto& entry : track->segmentMap()) {
        m_segmentPlugins.erase(entry.second);
        delete m_segments.remove(entry.second);
    }
    // Takes out a single entry, because other tracks may have the same end.
    const auto end = m_ends.find(track->end());
    if (end != m_ends.end())
        m_ends.erase(end);
    if (m_listener) {
        track->clearCurrent();
        // The track does not destroy its instances, so they go back to the listener before it is
        // deleted.
        for (const auto& entry : track->instances())
            m_listener->destroyInstance(entry.second);
        track->instances().clear();
    }
    delete track;
}

// ------------------------------------------------------------------ segments

int32_t TrackManager::addSegment(uint32_t trackId, Segment* segment)
{
    Track* track = trackById(trackId);
    // On -1 the segment still belongs to the caller; on success the manager owns it and deletes it
    // later. load() relies on this difference.
    if (!segment || !track)
        return -1;
    // The track holds one segment per offset; a newcomer on a taken offset
    // would be registered but never played or saved.
    if (segment->overflows() || track->segmentMap().count(segment->offset()))
        return -1;
    const uint32_t id = m_segments.add(segment);
    // The identifier has to be set before the upkeep below, since countSegment() files the plug-in
    // list under it.
    segment->setId(id);
    segment->setTrack(trackId);
    track->insertSegment(segment->offset(), id);
    // A show being opened brings each track up to date once, after its
    // last segment: per segment, a long track would load in quadratic time.
    if (!m_loading) {
        countSegment(track, segment, nullptr);
        updateEnd(track);
        updateDuration();
    }
    post(NotificationManager::SegmentAdded, id);
    return static_cast<int32_t>(id);
}

bool TrackManager::deleteSegments(const std::vector<uint32_t>& ids)
{
    std::set<uint32_t> affected;
    bool deleted = false;
    for (const uint32_t id : ids) {
        Segment* segment = m_segments.remove(id);
        if (!segment)
            continue;
        Track* track = trackById(segment->track());
        // Called even when the track is gone, so that the segment's plug-in list is dropped in any
        // case.
        uncountSegment(track, id);
        if (track) {
            leaveTrack(track, id);
            affected.insert(segment->track());
        }
        post(NotificationManager::SegmentDeleted, id);
        delete segment;
        deleted = true;
    }
    for (const uint32_t trackId : affected) {
        if (Track* track = trackById(trackId)) {
            // Done once per track after all removals, so an instance survives as long as one
            // remaining segment counts its plug-in.
            updateEnd(track);
            releaseUnneeded(track);
        }
    }
    if (deleted)
        updateDuration();
    return deleted;
}

bool TrackManager::moveSegments(int32_t trackId, const std::vector<Segment>& moves)
{
    if (moves.empty())
        return false;
    // NewTrack leaves the target null for now. The track is made only after the checks, so a
    // refused list does not leave an empty one behind.
    Track* target = trackId == NewTrack ? nullptr : (trackId >= 0 ? trackById(uint32_t(trackId)) : nullptr);
    if (trackId != NewTrack && !target)
        return false;

    // One entry per existing segment, the last move of it winning, in the
    // order the segments first appear.
    std::vector<uint32_t> order;
    // The pointers refer into the caller's list, which stays unchanged during the call.
    std::map<uint32_t, const Segment*> wanted;
    for (const Segment& move : moves) {
        if (!segmentById(move.id()))
            continue;
        if (wanted.emplace(move.id(), &move).second)
            order.push_back(move.id());
        else
            wanted[move.id()] = &move;
    }

    // Check the layout the whole list leads to before touching anything.
    std::set<uint32_t> taken;
    // Starts with the offsets of segments that are not in the list. With A at 0 and B at 100,
    // moving A to 100 and B to 0 starts empty and passes; moving just A to 100 finds B's offset
    // taken and fails.
    if (target) {
        for (const auto& entry : target->segmentMap()) {
            if (!wanted.count(entry.second))
                taken.insert(entry.first);
        }
    }
    for (const uint32_t id : order) {
        const Segment* move = wanted[id];
        if (move->overflows() || !taken.insert(move->offset()).second)
            return false;
    }
    if (order.empty())
        return false;

    if (!target) {
        const int32_t created = newTrack();
        target = created >= 0 ? trackById(uint32_t(created)) : nullptr;
        if (!target)
            return false;
    }
    const uint32_t targetId = static_cast<uint32_t>(target->id());

    // Everything that changes place leaves its old entry first, so that
    // segments of the list may take each other's offsets. Each moved
    // segment is counted again where and as long as it ends up.
    for (const uint32_t id : order) {
        const Segment* segment = segmentById(id);
        // Must run while the segment still names its old track, because the counts to take back
        // are kept there.
        uncountSegment(trackById(segment->track()), id);
        const Segment* move = wanted[id];
        // A segment that keeps its track and offset keeps its map entry, matching the loop below,
        // which inserts again only after a change of place.
        if (segment->track() != targetId || segment->offset() != move->offset()) {
            if (Track* from = trackById(segment->track()))
                from->removeSegment(id);
        }
    }

    std::set<uint32_t> affected;
    bool result = false;
    for (const uint32_t id : order) {
        Segment* segment = segmentById(id);
        const Segment* move = wanted[id];
        if (segment->track() == targetId) {
            if (segment->offset() != move->offset()) {
                segment->setOffset(move->offset());
                segment->setDuration(move->duration());
                target->insertSegment(move->offset(), id);
                affected.insert(targetId);
                result = true;
            } else if (segment->duration() != move->duration()) {
                segment->setDuration(move->duration());
                // Not a move, but the track's end, the timeline's length and
                // the instances a clip needs up to the new length follow it.
                affected.insert(targetId);
            }
            continue;
        }
        // The track left behind needs a new end and may no longer need some of its instances.
        if (trackById(segment->track()))
            affected.insert(segment->track());
        // A change of track is announced as a deletion and an addition under the same identifier,
        // the deletion while the segment still names the old track.
        post(NotificationManager::SegmentDeleted, id);
        segment->setTrack(targetId);
        segment->setOffset(move->offset());
        segment->setDuration(move->duration());
        target->insertSegment(move->offset(), id);
        affected.insert(targetId);
        post(NotificationManager::SegmentAdded, id);
        result = true;
    }
    // All listed segments were uncounted above, so those that did not change are counted again as
    // well.
    for (const uint32_t id : order) {
        const Segment* segment = segmentById(id);
        if (Track* track = trackById(segment->track()))
            countSegment(track, segment, nullptr);
    }
    for (const uint32_t affectedId : affected) {
        if (Track* track = trackById(affectedId)) {
            updateEnd(track);
            // Released only after the recount, so an instance that a moved segment still needs on
            // this track is not destroyed in between.
            releaseUnneeded(track);
        }
    }
    if (!affected.empty())
        updateDuration();
    // True only when a segment changed its offset or track. A list that alters nothing but
    // durations is applied and still returns false.
    return result;
}

bool TrackManager::setSegmentTiming(uint32_t segmentId, uint32_t offset, uint32_t duration)
{
    Segment* segment = segmentById(segmentId);
    if (!segment || (segment->offset() == offset && segment->duration() == duration))
        return false;
    Track* track = trackById(segment->track());
    if (!track)
        return false;
    // Written as a subtraction because offset + duration could wrap: at offset 4294967290 the
    // longest duration allowed is 5.
    if (duration > UINT32_MAX - offset)
        return false;
    // Checked only for a new offset; otherwise the segment's own entry would count as taken.
    if (offset != segment->offset() && track->segmentMap().count(offset))
        return false;
    uncountSegment(track, segmentId);
    // Finds the entry by the old offset, so it has to run before setOffset(). With an unchanged
    // offset it does nothing and the entry stays right.
    track->moveSegment(segmentId, segment->offset(), offset);
    segment->setOffset(offset);
    segment->setDuration(duration);
    countSegment(track, segment, nullptr);
    updateEnd(track);
    releaseUnneeded(track);
    updateDuration();
    return true;
}

void TrackManager::removeSegmentsOfClips(const std::set<uint32_t>& clipIds)
{
    if (clipIds.empty())
        return;
    std::set<uint32_t> affected;
    for (const uint32_t clipId : clipIds) {
        // Identifiers are gathered first, so that the registry is not changed while it is being
        // walked.
        std::vector<uint32_t> doomed;
        for (const auto& entry : m_segments) {
            // The mode matters, because the source of a live segment is a plug-in index and may
            // equal a clip identifier.
            if (entry.second->mode() == Segment::Clip && entry.second->source() == clipId)
                doomed.push_back(entry.first);
        }
        for (const uint32_t id : doomed) {
            Segment* segment = m_segments.remove(id);
            Track* track = trackById(segment->track());
            uncountSegment(track, id);
            if (track) {
                leaveTrack(track, id);
                affected.insert(segment->track());
            }
            post(NotificationManager::SegmentDeleted, id);
            delete segment;
        }
    }
    for (const uint32_t trackId : affected) {
        if (Track* track = trackById(trackId)) {
            updateEnd(track);
            releaseUnneeded(track);
        }
    }
    if (!affected.empty())
        updateDuration();
}

void TrackManager::refreshClips(const std::set<uint32_t>& clipIds)
{
    // Segments with the same clip and duration share one question to the listener during this
    // pass.
    ClipPluginMemo memo;
    std::set<Track*> affected;
    for (const auto& entry : m_segments) {
        const Segment* segment = entry.second;
        if (segment->mode() != Segment::Clip || !clipIds.count(segment->source()))
            continue;
        Track* track = trackById(segment->track());
        if (!track)
            continue;
        // Works from the list stored when the segment was counted, so the old counts come off
        // correctly although the clip's contents may have changed since.
        uncountSegment(track, entry.first);
        countSegment(track, segment, &memo);
        affected.insert(track);
    }
    // Offsets and durations are untouched, so ends and total duration need no update here.
    for (Track* track : affected)
        releaseUnneeded(track);
}

void TrackManager::releaseInstances()
{
    for (const auto& entry : m_tracks) {
        Track* track = entry.second;
        // Cleared before the instances go, so the track does not point at a destroyed one. The
        // plug-in counts stay, and makeInstance() can create the instances again on demand.
        track->clearCurrent();
        track->setCurrentIndex(NoSegment);
        if (m_listener) {
            for (const auto& instance : track->instances())
                m_listener->destroyInstance(instance.second);
        }
        track->instances().clear();
    }
}

void TrackManager::refreshInstances()
{
    for (const auto& entry : m_tracks)
        updateTrack(entry.second);
}

void TrackManager::makeInstance(Track* track, uint32_t pluginIndex)
{
    if (!track || !m_listener)
        return;
    // Comparing the pointer as well as the identifier turns away a track that is not part of the
    // timeline, even if its identifier matches one that is.
    const bool timeline = track->id() >= 0 && trackById(static_cast<uint32_t>(track->id())) == track;
    Track::InstanceMap& instances = track->instances();
    // An instance is made only for a plug-in that is counted here, since releaseUnneeded() would
    // destroy one without a count at the next change.
    if (timeline && !instances.count(pluginIndex) && track->pluginUses().count(pluginIndex)) {
        EffectInstance* instance = m_listener->createInstance(pluginIndex);
        // An instance the track could not keep is given back at once, as nothing else holds a
        // pointer to it.
        if (instance && !track->addInstance(pluginIndex, instance))
            m_listener->destroyInstance(instance);
    }
}

void TrackManager::selectInstance(Track* track, uint32_t pluginIndex)
{
    if (!track)
        return;
    // Instances are made on first use, not when a segment is added. If there is none afterwards,
    // the track's current instance becomes null.
    makeInstance(track, pluginIndex);
    track->selectInstance(pluginIndex);
}

// -------------------------------------------------------------------- upkeep

void TrackManager::updateTrack(Track* track)
{
    // A fresh memo for each call, because what a clip needs can change between calls.
    ClipPluginMemo memo;
    rebuildTrack(track, &memo);
}

void TrackManager::rebuildTrack(Track* track, ClipPluginMemo* memo)
{
    // Starts from nothing instead of adjusting, so it also suits segments that addSegment() left
    // uncounted during a load.
    for (const auto& entry : track->segmentMap())
        m_segmentPlugins.erase(entry.second);
    track->pluginUses().clear();
    for (const auto& entry : track->segmentMap()) {
        if (const Segment* segment = segmentById(entry.second))
            countSegment(track, segment, memo);
    }
    updateEnd(track);
    releaseUnneeded(track);
}

void TrackManager::countSegment(Track* track, const Segment* segment, ClipPluginMemo* memo)
{
    // The segment must not be counted already: its plug-ins would go up twice, while only the
    // latest list is kept for taking them back. Without a listener the list stays empty.
    std::vector<uint32_t> plugins;
    if (m_listener && segment->mode() == Segment::Clip) {
        // The duration is part of the key because a shorter segment may reach fewer plug-ins: clip
        // 7 at 1000 and at 3000 are two entries.
        const std::pair<uint32_t, uint32_t> key(segment->source(), segment->duration());
        const ClipPluginMemo::const_iterator known = memo ? memo->find(key) : ClipPluginMemo::const_iterator();
        // The memo is tested first because without one the iterator is default-made and must not
        // be compared.
        if (memo && known != memo->cend()) {
            plugins = known->second;
        } else {
            // A set, so that a plug-in counts once per segment however often the clip uses it.
            std::set<uint32_t> found;
            m_listener->collectClipPlugins(segment->source(), segment->duration(), found);
            plugins.assign(found.begin(), found.end());
            if (memo)
                memo->emplace(key, plugins);
        }
    } else if (m_listener && segment->mode() == Segment::Live) {
        plugins.push_back(segment->source());
    }
    Track::PluginUses& uses = track->pluginUses();
    for (const uint32_t plugin : plugins)
        ++uses[plugin];
    // Moves the list away, so this has to stay behind the loop that counts it.
    m_segmentPlugins[segment->id()] = std::move(plugins);
}

void TrackManager::uncountSegment(Track* track, uint32_t segmentId)
{
    const auto counted = m_segmentPlugins.find(segmentId);
    // A segment that was never counted, such as one added during a load, is left alone.
    if (counted == m_segmentPlugins.end())
        return;
    if (track) {
        Track::PluginUses& uses = track->pluginUses();
        for (const uint32_t plugin : counted->second) {
            const auto use = uses.find(plugin);
            // An entry that reaches zero is erased, because other methods only ask whether it
            // exists. Two segments using plug-in 3 count 2; removing one leaves 1, removing the
            // other drops the entry.
            if (use != uses.end() && --use->second == 0)
                uses.erase(use);
        }
    }
    m_segmentPlugins.erase(counted);
}

void TrackManager::updateEnd(Track* track)
{
    const Track::SegmentMap& map = track->segmentMap();
    uint32_t end = 0;
    if (!map.empty()) {
        // The map is sorted by offset, so its last entry is the segment that starts latest, and
        // that one sets the track's end.
        if (const Segment* last = segmentById(map.rbegin()->second))
            end = last->end();
    }
    if (end == track->end())
        return;
    // Looked up by the old end, so the track gets its new one last. One entry leaves and one
    // enters, which keeps one per track.
    const auto old = m_ends.find(track->end());
    if (old != m_ends.end())
        m_ends.erase(old);
    m_ends.insert(end);
    track->setEnd(end);
}

void TrackManager::releaseUnneeded(Track* track)
{
    // Without a listener nothing could destroy the instances, so they stay in the map.
    if (!m_listener)
        return;
    const Track::PluginUses& uses = track->pluginUses();
    Track::InstanceMap& instances = track->instances();
    for (auto it = instances.begin(); it != instances.end();) {
        if (uses.count(it->first)) {
            ++it;
            continue;
        }
        // The current pointer is dropped before its instance is destroyed, so that current() does
        // not return a dangling one.
        if (track->current() == it->second)
            track->clearCurrent();
        m_listener->destroyInstance(it->second);
        it = instances.erase(it);
    }
}

void TrackManager::neededPlugins(Track* track, std::set<uint32_t>& plugins)
{
    // Works the set out from the segments themselves and neither reads nor changes the counts.
    // Earlier contents are discarded, also when there is no listener.
    plugins.clear();
    if (!m_listener)
        return;
    for (const auto& entry : track->segmentMap()) {
        const Segment* segment = segmentById(entry.second);
        if (!segment)
            continue;
        if (segment->mode() == Segment::Clip)
            m_listener->collectClipPlugins(segment->source(), segment->duration(), plugins);
        else if (segment->mode() == Segment::Live)
            plugins.insert(segment->source());
    }
}

void TrackManager::updateDuration()
{
    // The ends are sorted, so the last one is the latest; with no tracks the timeline has length
    // 0.
    m_duration = m_ends.empty() ? 0 : *m_ends.rbegin();
}

// ----------------------------------------------------------------- show file

bool TrackManager::save(ShowFile* file, QDomElement& root)
{
    QDomDocument document = root.ownerDocument();
    QDomElement tracks;
    if (!GlimUtils::appendChildElement(document, root, TracksTag, tracks))
        return false;
    tracks.setAttribute(RepeatAttribute, QString::number(m_repeat ? 1 : 0));

    bool result = true;
    for (const auto& entry : m_tracks) {
        Track* track = entry.second;
        QDomElement trackElement;
        QDomElement segments;
        if (!GlimUtils::appendChildElement(document, tracks, TrackTag, trackElement)) {
            result = false;
            continue;
        }
        // The call stands before the &&, so the track is saved even after an earlier failure has
        // made the result false.
        result = track->save(file, trackElement) && result;
        if (!GlimUtils::appendChildElement(document, trackElement, SegmentsTag, segments)) {
            result = false;
            continue;
        }
        // Goes by the track's map, so segments are stored in ascending order of offset.
        for (const auto& placed : track->segmentMap()) {
            Segment* segment = segmentById(placed.second);
            if (!segment)
                continue;
            // A live effect whose plug-in is not loaded cannot be named in the
            // file; it is left out like a segment that no longer exists,
            // rather than failing this and every later save.
            QString name;
            if (segment->mode() == Segment::Live &&
                !(file && file->pluginName(static_cast<int>(segment->source()), name)))
                continue;
            // The same for a clip deleted since the last flush: its segments
            // are still here, and a file naming a clip it does not hold would
            // lose the whole track on opening.
            if (segment->mode() == Segment::Clip && m_listener && !m_listener->hasClip(segment->source()))
                continue;
            // Appended only after both checks, so a segment that is left out leaves no empty
            // element behind.
            QDomElement element;
            if (!GlimUtils::appendChildElement(document, segments, SegmentTag, element)) {
                result = false;
                continue;
            }
            result = segment->save(file, element) && result;
        }
    }
    return result;
}

bool TrackManager::load(ShowFile* file, const QDomElement& root)
{
    clear();
    // Set for the whole load, and unset however it ends.
    struct Loading
    {
        explicit Loading(bool& flag) : flag(flag) { flag = true; }
        ~Loading() { flag = false; }
        bool& flag;
    } loading(m_loading);
    // The plug-ins of a clip up to a length, worked out once per load.
    ClipPluginMemo memo;
    bool result = true;
    bool repeatRead = false;
    // Tracks from several such elements are joined into one timeline; the repeat flag comes from
    // the first one where it can be read.
    for (QDomElement tracks = root.firstChildElement(TracksTag); !tracks.isNull();
         tracks = tracks.nextSiblingElement(TracksTag)) {
        if (!repeatRead) {
            uint32_t repeat = 0;
            if (GlimUtils::readULongAttribute(tracks, RepeatAttribute, repeat)) {
                setRepeat(repeat != 0);
                repeatRead = true;
            }
        }
        for (QDomElement element = tracks.firstChildElement(TrackTag); !element.isNull();
             element = element.nextSiblingElement(TrackTag)) {
            const int32_t trackId = newTrack();
            Track* track = trackId >= 0 ? trackById(uint32_t(trackId)) : nullptr;
            if (!track) {
                result = false;
                continue;
            }
            bool whole = track->load(file, element);
            if (whole) {
                for (QDomElement segments = element.firstChildElement(SegmentsTag); !segments.isNull();
                     segments = segments.nextSiblingElement(SegmentsTag)) {
                    for (QDomElement item = segments.firstChildElement(SegmentTag); !item.isNull();
                         item = item.nextSiblingElement(SegmentTag)) {
                        std::unique_ptr<Segment> segment(new Segment);
                        // When either step fails the segment still belongs to the unique_ptr,
                        // which deletes it. The loop goes on, but the track is already marked as
                        // not whole.
                        if (!segment->load(file, item) || addSegment(uint32_t(trackId), segment.get()) < 0) {
                            whole = false;
                            continue;
                        }
                        // The manager owns the segment from here on, so the pointer must let go of
                        // it without deleting.
                        segment.release();
                    }
                }
            }
            if (!whole) {
                // One unreadable segment discards the whole track, including the segments already
                // added; the other tracks are kept and the result turns false.
                deleteTracks({uint32_t(trackId)});
                result = false;
            } else {
                // Does the counting and the track's end that addSegment() skipped during the load.
                rebuildTrack(track, &memo);
            }
        }
    }
    // rebuildTrack() updates only the track's own end, so the total is taken once here.
    updateDuration();
    return result;
}
