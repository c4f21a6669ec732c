#pragma once

#include <cstdint>

#include <QString>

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
        Plugin = 4,
        // What a name that matches no kind maps to.
        NoKind = 6
    };

    ClipEvent(int32_t kind, uint32_t timestamp) : m_kind(kind), m_timestamp(timestamp) {}
    ClipEvent(const ClipEvent&) = default;
    ClipEvent& operator=(const ClipEvent&) = default;

    // Every kind reads and writes "Timestamp" here first.
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual ~ClipEvent() = default;
    virtual int32_t kind() const { return m_kind; }
    virtual uint32_t timestamp() const { return m_timestamp; }
    virtual void setTimestamp(uint32_t timestamp) { m_timestamp = timestamp; }

    // A new default event of the kind; null for an unknown kind.
    static ClipEvent* create(int32_t kind);
    // A new copy of the same kind; null for null or an unknown kind.
    static ClipEvent* clone(const ClipEvent* event);
    // The element name of a kind; empty for an unknown one.
    static QString kindName(int32_t kind);
    // Case-insensitive; NoKind for an empty or unknown name.
    static int32_t kindFromName(const QString& name);

private:
    int32_t m_kind;
    uint32_t m_timestamp;
};
