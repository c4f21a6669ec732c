#pragma once

#include <cstdint>

#include "ShowData.h"

// One recorded step of a clip, stamped in milliseconds since the clip's start.
class ClipEvent : public ShowData
{
public:
    enum EnumKind : int32_t {
        Touch = 0,
        Slider = 1,
        StartColor = 2,
        EndColor = 3,
        Plugin = 4
    };

    ClipEvent(int32_t kind, uint32_t timestamp) : m_kind(kind), m_timestamp(timestamp) {}

    bool load(ShowFile*, const QDomElement&) override { return false; }
    bool save(ShowFile*, QDomElement&) override { return false; }
    virtual ~ClipEvent() = default;
    virtual int32_t kind() const { return m_kind; }
    virtual uint32_t timestamp() const { return m_timestamp; }
    virtual void setTimestamp(uint32_t timestamp) { m_timestamp = timestamp; }

private:
    int32_t m_kind;
    uint32_t m_timestamp;
};
