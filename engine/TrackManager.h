#pragma once

#include <cstdint>
#include <set>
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

protected:
    virtual void deleteTrack(Track* track);
    virtual void updateTrack(Track* track);
    virtual void neededPlugins(Track* track, std::set<uint32_t>& plugins);
    virtual void updateDuration();

private:
    IdRegistry<Track> m_tracks;
    IdRegistry<Segment> m_segments;
    uint32_t m_duration;
    bool m_repeat;
    EffectManagerClient* m_listener;
};
