/*
 * Moves segments between memory and show-file XML, and announces edits. The mode decides what the
 * source number means, a clip id or a plug-in index, so load and save both branch on it. Clip ids
 * are translated through the map in the ShowFile, which must therefore hold the clips before
 * segments are loaded. The setters store the new value first and post afterwards.
 */
#include "Segment.h"

#include <QDomElement>

#include "Engine.h"
#include "ShowFile.h"

namespace {

const QLatin1String ModeAttribute("Mode");
const QLatin1String ClipIdAttribute("ClipId");
const QLatin1String PluginAttribute("Plugin");
const QLatin1String OffsetAttribute("Offset");
const QLatin1String DurationAttribute("Duration");
// Indexed by EnumMode, so the order must follow Clip = 0, Live = 1.
const char* const ModeNames[] = {"Clip", "Live"};

// The largest 32-bit value, 4294967295, marks an id, track or source not assigned yet.
const uint32_t Unset = static_cast<uint32_t>(-1);

void postChanged(uint32_t id)
{
    // With no engine instance the edit still happens, but silently. Passing the address of the
    // parameter is fine because post copies the value.
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::SegmentChanged, &id);
}

} // namespace

Segment::Segment() : Segment(Clip) {}

Segment::Segment(EnumMode mode)
    : m_mode(mode), m_id(Unset), m_track(Unset), m_source(Unset), m_offset(0), m_duration(0)
{
}

Segment::Segment(EnumMode mode, uint32_t source, uint32_t offset, uint32_t duration)
    : m_mode(mode), m_id(Unset), m_track(Unset), m_source(source), m_offset(offset), m_duration(duration)
{
}

Segment::~Segment() = default;

QString Segment::modeName(EnumMode mode)
{
    // Invalid is 3, past the end of the two-entry table, so it has to be caught before indexing.
    if (mode != Clip && mode != Live)
        return QString();
    return QString::fromLatin1(ModeNames[mode]);
}

Segment::EnumMode Segment::modeFromName(const QString& name)
{
    if (name.isEmpty())
        return Invalid;
    for (const EnumMode mode : {Clip, Live}) {
        if (name.compare(QLatin1String(ModeNames[mode]), Qt::CaseInsensitive) == 0)
            return mode;
    }
    return Invalid;
}

// Stores the fields directly: loading posts nothing.
bool Segment::load(ShowFile* file, const QDomElement& element)
{
    m_mode = modeFromName(element.attribute(ModeAttribute));
    if (m_mode == Invalid)
        return false;
    bool result = true;
    if (m_mode == Clip) {
        uint32_t stored = 0;
        uint32_t given = 0;
        // If the clip stored as 7 was given id 2 on loading, the source becomes 2. When the lookup
        // fails, the source keeps its earlier value.
        if (GlimUtils::readULongAttribute(element, ClipIdAttribute, stored) && file &&
            file->lookupClipId(stored, given))
            m_source = given;
        else
            result = false;
    } else {
        int index = 0;
        // Files hold the plug-in's name because its index depends on load order.
        if (file && file->pluginIndex(element.attribute(PluginAttribute), index) && index >= 0)
            m_source = static_cast<uint32_t>(index);
        else
            result = false;
    }
    // The read stands left of && so that it still runs after an earlier failure.
    result = GlimUtils::readULongAttribute(element, OffsetAttribute, m_offset) && result;
    result = GlimUtils::readULongAttribute(element, DurationAttribute, m_duration) && result;
    return result;
}

bool Segment::save(ShowFile* file, QDomElement& element)
{
    bool result = true;
    const QString mode = modeName(m_mode);
    // Offset and duration are written even then; only the result tells the caller that the element
    // is incomplete.
    if (mode.isEmpty()) {
        result = false;
    } else {
        element.setAttribute(ModeAttribute, mode);
        if (m_mode == Clip) {
            element.setAttribute(ClipIdAttribute, QString::number(m_source));
        } else {
            QString name;
            if (file && file->pluginName(static_cast<int>(m_source), name))
                element.setAttribute(PluginAttribute, name);
            else
                result = false;
        }
    }
    element.setAttribute(OffsetAttribute, QString::number(m_offset));
    element.setAttribute(DurationAttribute, QString::number(m_duration));
    return result;
}

void Segment::setOffset(uint32_t offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    postChanged(m_id);
}

void Segment::setDuration(uint32_t duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    postChanged(m_id);
}

void Segment::setSource(uint32_t source)
{
    if (source == m_source)
        return;
    m_source = source;
    postChanged(m_id);
}
