#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "IdRegistry.h"
#include "Segment.h"
#include "ShowData.h"
#include "Track.h"
#include "TrackEditInfo.h"

class EffectManagerClient;

// The timeline: its tracks in order, every segment, the length and the loop
// flag. Owns tracks and segments.
class TrackManager : public ShowData
{
public:
    TrackManager();
    TrackManager(const TrackManager&) = delete;
    TrackManager& operator=(const TrackManager&) = delete;

    bool load(ShowFile* file, const QDomElement& root) override;
    bool save(ShowFile* file, QDomElement& root) override;
    virtual ~TrackManager();
    virtual void clear();
    virtual const IdRegistry<Track>& tracks() const;
    virtual const IdRegistry<Segment>& segments() const;
    // -1 on failure.
    virtual int32_t newTrack();
    virtual bool editTracks(const std::vector<TrackEditInfo>& edits);
    virtual bool reorderTracks(const std::vector<uint32_t>& ids);
    virtual bool deleteTracks(const std::vector<uint32_t>& ids);
    // Takes the segment on success; -1 (and the caller keeps it) on failure:
    // a missing track, an offset another segment of the track holds, or an
    // end beyond 32 bits.
    virtual int32_t addSegment(uint32_t trackId, Segment* segment);
    virtual bool deleteSegments(const std::vector<uint32_t>& ids);
    // All or nothing: a list that would put two segments of a track on one
    // offset, or an end beyond 32 bits, changes nothing.
    virtual bool moveSegments(int32_t trackId, const std::vector<Segment>& moves);
    virtual bool setSegmentTiming(uint32_t segmentId, uint32_t offset, uint32_t duration);
    virtual void removeSegmentsOfClips(const std::set<uint32_t>& clipIds);
    virtual uint32_t duration() const;
    virtual bool repeat() const;
    virtual void setRepeat(bool repeat);
    virtual void setListener(EffectManagerClient* listener);
    virtual Track* trackById(uint32_t id) const;
    virtual Segment* segmentById(uint32_t id) const;

    // Every track that plays one of these clips works out its instances
    // again (a clip that changed may now use other plug-ins).
    void refreshClips(const std::set<uint32_t>& clipIds);
    // Lets go of every effect instance of every track, before the plug-ins
    // that made them go away; refreshInstances makes them again afterwards.
    void releaseInstances();
    void refreshInstances();
    // A track of the timeline makes the instance of a plug-in one of its
    // segments needs here, when a segment first plays it, so that opening a
    // show costs what plays rather than every plug-in of every track.
    // Without memory for it the track has none and plays nothing. Other
    // tracks (the layers') are left as they are.
    void makeInstance(Track* track, uint32_t pluginIndex);
    // makeInstance, then the track's current instance is that plug-in's.
    void selectInstance(Track* track, uint32_t pluginIndex);

protected:
    virtual void deleteTrack(Track* track);
    virtual void updateTrack(Track* track);
    virtual void neededPlugins(Track* track, std::set<uint32_t>& plugins);
    virtual void updateDuration();

private:
    typedef std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> ClipPluginMemo;

    // The upkeep of one segment: what it needs enters or leaves its track's
    // plug-in counts, at a cost that follows that segment alone.
    void countSegment(Track* track, const Segment* segment, ClipPluginMemo* memo);
    // Counts every segment of the track again.
    void rebuildTrack(Track* track, ClipPluginMemo* memo);
    void uncountSegment(Track* track, uint32_t segmentId);
    void updateEnd(Track* track);
    // Destroys the instances no segment of the track needs any more.
    void releaseUnneeded(Track* track);

    IdRegistry<Track> m_tracks;
    IdRegistry<Segment> m_segments;
    uint32_t m_duration;
    bool m_repeat;
    EffectManagerClient* m_listener;
    // What each segment counted in its track's plug-ins, by segment id.
    std::unordered_map<uint32_t, std::vector<uint32_t>> m_segmentPlugins;
    // Every track's end, so the timeline's length follows one track's change.
    std::multiset<uint32_t> m_ends;
    // While a show loads, a track is brought up to date once, after its
    // last segment.
    bool m_loading;
};
