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
    // Takes the segment on success; -1 (and the caller keeps it) on failure.
    virtual int32_t addSegment(uint32_t trackId, Segment* segment);
    virtual bool deleteSegments(const std::vector<uint32_t>& ids);
    virtual bool moveSegments(int32_t trackId, const std::vector<Segment>& moves);
    virtual bool setSegmentTiming(uint32_t segmentId, uint32_t offset, uint32_t duration);
    virtual void removeSegmentsOfClips(const std::set<uint32_t>& clipIds);
    virtual uint32_t duration() const;
    virtual bool repeat() const;
    virtual void setRepeat(bool repeat);
    virtual void setListener(EffectManagerClient* listener);
    virtual Track* trackById(uint32_t id) const;
    virtual Segment* segmentById(uint32_t id) const;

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
