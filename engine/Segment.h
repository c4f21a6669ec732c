#pragma once

#include <cstdint>

#include <QString>

#include "ClipPlayer.h"
#include "ShowData.h"

// One stretch of a timeline track that plays a clip (Clip mode) or a live
// effect (Live mode). Commands carry segments by value, with the clip id,
// plug-in index or segment id in the id field.
class Segment : public ShowData
{
public:
    enum EnumMode : int32_t { Clip = 0, Live = 1, Invalid = 3 };

    Segment();
    explicit Segment(EnumMode mode);
    // Stores the fields directly, as loading does: posts nothing, so a
    // segment can be built before a track has accepted it.
    Segment(EnumMode mode, uint32_t source, uint32_t offset, uint32_t duration);
    Segment(const Segment&) = default;
    Segment& operator=(const Segment&) = default;

    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual ~Segment();

    // "Clip" or "Live"; empty for any other mode.
    static QString modeName(EnumMode mode);
    // Case-insensitive; Invalid for an empty or unknown name.
    static EnumMode modeFromName(const QString& name);

    EnumMode mode() const { return m_mode; }
    void setMode(EnumMode mode) { m_mode = mode; }
    uint32_t id() const { return m_id; }
    void setId(uint32_t id) { m_id = id; }
    uint32_t track() const { return m_track; }
    void setTrack(uint32_t track) { m_track = track; }
    uint32_t source() const { return m_source; }
    uint32_t offset() const { return m_offset; }
    uint32_t duration() const { return m_duration; }
    uint32_t end() const { return m_offset + m_duration; }
    // The end lies beyond what 32 bits of milliseconds can hold.
    bool overflows() const { return m_duration > UINT32_MAX - m_offset; }
    ClipPlayer& player() { return m_player; }
    const ClipPlayer& player() const { return m_player; }

    // Each posts SegmentChanged with the segment's id when the value changes.
    void setOffset(uint32_t offset);
    void setDuration(uint32_t duration);
    void setSource(uint32_t source);

private:
    EnumMode m_mode;
    uint32_t m_id;
    uint32_t m_track;
    uint32_t m_source;
    uint32_t m_offset;
    uint32_t m_duration;
    ClipPlayer m_player;
};
