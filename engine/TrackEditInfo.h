/*
 * Carries the wanted repeat flag together with the identifier of the track it is meant for.
 */
#pragma once

#include <cstdint>

// One requested change of one track (edit-tracks command).
class TrackEditInfo
{
public:
    TrackEditInfo() = default;
    virtual ~TrackEditInfo() = default;
    TrackEditInfo(const TrackEditInfo&) = default;
    TrackEditInfo& operator=(const TrackEditInfo&) = default;

    virtual int32_t trackId() const { return m_trackId; }
    virtual void setTrackId(int32_t id) { m_trackId = id; }
    virtual bool repeat() const { return m_repeat; }
    virtual void setRepeat(bool repeat) { m_repeat = repeat; }

private:
    // Negative means no track, so TrackManager::editTracks() skips an edit whose identifier was
    // not set.
    int32_t m_trackId = -1;
    bool m_repeat = false;
};
