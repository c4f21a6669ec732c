#include "TrackManager.h"

#include "EffectManagerClient.h"
#include "Engine.h"

// Tracks and segments are built, looked up and cleared here; the editing
// operations (edit, reorder, delete, move, retime) and storing tracks in
// shows are not part of it yet and refuse.

namespace {

NotificationManager* notifications()
{
    Engine* engine = Engine::instance();
    return engine ? engine->notificationManager() : nullptr;
}

void post(NotificationManager::EnumNotification code, uint32_t value)
{
    if (NotificationManager* manager = notifications())
        manager->post(code, &value);
}

} // namespace

TrackManager::TrackManager() : m_duration(0), m_repeat(false), m_listener(nullptr) {}

TrackManager::~TrackManager()
{
    clear();
}

bool TrackManager::load(ShowFile*, const QDomElement&)
{
    clear();
    return true;
}

bool TrackManager::save(ShowFile*, QDomElement&)
{
    return true;
}

void TrackManager::clear()
{
    for (const auto& entry : m_tracks) {
        post(NotificationManager::TrackDeleted, entry.first);
        deleteTrack(entry.second);
    }
    m_tracks.clear();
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

int32_t TrackManager::newTrack()
{
    Track* track = new Track;
    const uint32_t id = m_tracks.add(track);
    track->setId(static_cast<int32_t>(id));
    post(NotificationManager::TrackAdded, id);
    return static_cast<int32_t>(id);
}

bool TrackManager::editTracks(const std::vector<TrackEditInfo>&)
{
    return false;
}

bool TrackManager::reorderTracks(const std::vector<uint32_t>&)
{
    return false;
}

bool TrackManager::deleteTracks(const std::vector<uint32_t>&)
{
    return false;
}

int32_t TrackManager::addSegment(uint32_t trackId, Segment* segment)
{
    Track* track = trackById(trackId);
    if (!segment || !track)
        return -1;
    const uint32_t id = m_segments.add(segment);
    segment->setId(id);
    segment->setTrack(trackId);
    track->insertSegment(segment->offset(), id);
    updateTrack(track);
    updateDuration();
    post(NotificationManager::SegmentAdded, id);
    return static_cast<int32_t>(id);
}

bool TrackManager::deleteSegments(const std::vector<uint32_t>&)
{
    return false;
}

bool TrackManager::moveSegments(int32_t, const std::vector<Segment>&)
{
    return false;
}

bool TrackManager::setSegmentTiming(uint32_t, uint32_t, uint32_t)
{
    return false;
}

void TrackManager::removeSegmentsOfClips(const std::set<uint32_t>&) {}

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
    m_listener = listener;
}

Track* TrackManager::trackById(uint32_t id) const
{
    return m_tracks.find(id);
}

Segment* TrackManager::segmentById(uint32_t id) const
{
    return m_segments.find(id);
}

void TrackManager::deleteTrack(Track* track)
{
    for (const auto& entry : track->segmentMap())
        delete m_segments.remove(entry.second);
    if (m_listener) {
        track->clearCurrent();
        for (const auto& entry : track->instances())
            m_listener->destroyInstance(entry.second);
        track->instances().clear();
    }
    delete track;
}

void TrackManager::updateTrack(Track* track)
{
    const Track::SegmentMap& map = track->segmentMap();
    uint32_t end = 0;
    if (!map.empty()) {
        if (const Segment* last = segmentById(map.rbegin()->second))
            end = last->end();
    }
    track->setEnd(end);
    if (!m_listener)
        return;

    std::set<uint32_t> needed;
    neededPlugins(track, needed);
    Track::InstanceMap& instances = track->instances();
    for (auto it = instances.begin(); it != instances.end();) {
        if (needed.count(it->first)) {
            ++it;
            continue;
        }
        if (track->current() == it->second)
            track->clearCurrent();
        m_listener->destroyInstance(it->second);
        it = instances.erase(it);
    }
    for (const uint32_t plugin : needed) {
        if (instances.count(plugin))
            continue;
        if (EffectInstance* instance = m_listener->createInstance(plugin))
            instances.emplace(plugin, instance);
    }
}

void TrackManager::neededPlugins(Track* track, std::set<uint32_t>& plugins)
{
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
    uint32_t duration = 0;
    for (const auto& entry : m_tracks) {
        if (entry.second->end() > duration)
            duration = entry.second->end();
    }
    m_duration = duration;
}
