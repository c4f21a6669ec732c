/*
 * Owns the clip library and at most one take, and reports library changes as notifications. A take
 * is armed by beginRecording(), timed from startRecordingClock(), filled by the record calls and
 * consumed by endRecording(), which merges it into a clip, adds it as a new one or discards it.
 * Edits and show-file loading work on the library clips by identifier.
 */
#include "ClipManager.h"

#include <QDomDocument>
#include <QDomElement>

#include <memory>

#include "Engine.h"
#include "ShowFile.h"

namespace {

const QLatin1String ClipsTag("Clips");
const QLatin1String ClipTag("Clip");
const QLatin1String IdAttribute("Id");
const int32_t NewTake = -1;

void post(NotificationManager::EnumNotification code, uint32_t value)
{
    // Without an engine the notification is dropped, so the library also works on its own.
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(code, &value);
}

} // namespace

ClipManager::ClipManager() : m_recording(nullptr) {}

// Unlike clear(), this posts no notifications.
ClipManager::~ClipManager()
{
    for (const auto& entry : m_clips)
        delete entry.second;
    m_clips.clear();
    delete m_recording;
}

void ClipManager::clear()
{
    for (const auto& entry : m_clips) {
        // Posted while the clip still exists and is still registered.
        post(NotificationManager::ClipDeleted, entry.first);
        delete entry.second;
    }
    m_clips.clear();
    delete m_recording;
    m_recording = nullptr;
}

const IdRegistry<Clip>& ClipManager::registry() const
{
    return m_clips;
}

Clip* ClipManager::clipById(uint32_t id) const
{
    return m_clips.find(id);
}

uint32_t ClipManager::addClip(Clip* clip)
{
    const uint32_t id = m_clips.add(clip);
    post(NotificationManager::ClipAdded, id);
    return id;
}

// ------------------------------------------------------------------- library

bool ClipManager::deleteClips(const std::vector<uint32_t>& ids)
{
    bool deleted = false;
    for (const uint32_t id : ids) {
        // remove() hands the clip back to this method, which must delete it. Identifiers that
        // yield no clip are skipped.
        Clip* clip = m_clips.remove(id);
        if (!clip)
            continue;
        post(NotificationManager::ClipDeleted, id);
        delete clip;
        deleted = true;
    }
    return deleted;
}

bool ClipManager::editClips(const std::vector<ClipEditInfo>& edits)
{
    bool changedAny = false;
    std::vector<uint32_t> doomed;
    for (const ClipEditInfo& edit : edits) {
        // Negative identifiers are tested before the cast, which would otherwise turn -1 into
        // 4294967295.
        Clip* clip = edit.clipId() >= 0 ? clipById(static_cast<uint32_t>(edit.clipId())) : nullptr;
        if (!clip) {
            if (edit.clipId() == NewTake && m_recording)
                m_recording->setColor(edit.colour());
            continue;
        }
        // In 64 bits, so that two large trims cannot wrap into a small sum
        // that passes for a valid cut.
        const uint64_t trims = uint64_t(edit.trimStart()) + uint64_t(edit.trimEnd());
        // Trims that use up the whole clip delete it: at 5000 ms, cutting 3000 and 2000 leaves
        // nothing. Below that limit both trims succeed in turn, since their sum is shorter than
        // the clip.
        if (trims >= clip->duration()) {
            doomed.push_back(static_cast<uint32_t>(edit.clipId()));
            continue;
        }
        bool changed = false;
        bool trimmed = false;
        if (edit.trimEnd() != 0)
            trimmed = clip->trimEnd(edit.trimEnd()) || trimmed;
        if (edit.trimStart() != 0)
            trimmed = clip->trimStart(edit.trimStart()) || trimmed;
        if (trimmed) {
            // The trims leave events beyond the new end, so the list is tidied once after both.
            clip->normalize();
            changed = true;
        }
        if (edit.colour() != 0 && edit.colour() != clip->color()) {
            clip->setColor(edit.colour());
            changed = true;
        }
        if (changed) {
            // Posted once per edit, however many properties changed.
            post(NotificationManager::ClipChanged, static_cast<uint32_t>(edit.clipId()));
            changedAny = true;
        }
    }
    // Deletion waits until the loop is over, and deleteClips() posts the notifications for it.
    if (!doomed.empty() && deleteClips(doomed))
        changedAny = true;
    return changedAny;
}

// ----------------------------------------------------------------- recording

bool ClipManager::isRecording() const
{
    return m_recording && m_recorder.isRunning();
}

bool ClipManager::hasRecording() const
{
    return m_recording != nullptr;
}

// Arms a take, emptying and reusing one that is already there. The clock does not start here but
// in startRecordingClock().
void ClipManager::beginRecording(uint32_t colour)
{
    if (!m_recording)
        m_recording = new Clip;
    m_recording->clear();
    m_recording->setColor(colour);
    m_recorder.begin(*m_recording);
}

void ClipManager::startRecordingClock()
{
    if (m_recording)
        m_recorder.startClock();
}

void ClipManager::endRecording(int32_t clipId, bool keep, bool limit)
{
    if (!m_recording)
        return;
    // The local owner deletes the take on every return path unless release() is called. With
    // m_recording null, the record calls return null from here on.
    std::unique_ptr<Clip> take(m_recording);
    m_recording = nullptr;
    // A take whose clock never started is discarded even if `keep` is set.
    if (!keep || !m_recorder.isRunning())
        return;
    m_recorder.finish(*take);
    Clip* target = clipId >= 0 ? clipById(static_cast<uint32_t>(clipId)) : nullptr;
    if (target) {
        // merge() clones what it needs and normalises by itself, so the take can be deleted on
        // return.
        target->merge(*take, limit);
        post(NotificationManager::ClipChanged, static_cast<uint32_t>(clipId));
        return;
    }
    // Reached for a negative or unknown identifier: the take becomes a clip of its own. It is
    // tidied before addClip() announces it.
    take->normalize();
    addClip(take.release());
}

ClipTouchEvent* ClipManager::recordTouch(const GlimUtils::sTouch& touch, bool force)
{
    // Returns null when no take is armed, as the other record calls do.
    return m_recording ? m_recorder.recordTouch(*m_recording, touch, force) : nullptr;
}

ClipSliderEvent* ClipManager::recordSlider(int slider, float value)
{
    return m_recording ? m_recorder.recordSlider(*m_recording, slider, value) : nullptr;
}

ClipColorEvent* ClipManager::recordStartColor(GlimUtils::sARGB color)
{
    return m_recording ? m_recorder.recordStartColor(*m_recording, color) : nullptr;
}

ClipColorEvent* ClipManager::recordEndColor(GlimUtils::sARGB color)
{
    return m_recording ? m_recorder.recordEndColor(*m_recording, color) : nullptr;
}

ClipPluginEvent* ClipManager::recordPlugin(int pluginIndex, const float sliders[4], GlimUtils::sARGB start,
                                           GlimUtils::sARGB end)
{
    return m_recording ? m_recorder.recordPlugin(*m_recording, pluginIndex, sliders, start, end) : nullptr;
}

// ----------------------------------------------------------------- show file

bool ClipManager::save(ShowFile* file, QDomElement& root)
{
    QDomDocument document = root.ownerDocument();
    QDomElement clips;
    if (!GlimUtils::appendChildElement(document, root, ClipsTag, clips))
        return false;
    bool result = true;
    for (const auto& entry : m_clips) {
        QDomElement element;
        if (!GlimUtils::appendChildElement(document, clips, ClipTag, element)) {
            result = false;
            continue;
        }
        element.setAttribute(IdAttribute, QString::number(entry.first));
        // Each clip is saved even after an earlier failure, because the call stands before &&.
        result = entry.second->save(file, element) && result;
    }
    return result;
}

bool ClipManager::load(ShowFile* file, const QDomElement& root)
{
    // Replaces the whole library, posting ClipDeleted for each old clip and dropping a take in
    // progress.
    clear();
    bool result = true;
    for (QDomElement clips = root.firstChildElement(ClipsTag); !clips.isNull();
         clips = clips.nextSiblingElement(ClipsTag)) {
        for (QDomElement element = clips.firstChildElement(ClipTag); !element.isNull();
             element = element.nextSiblingElement(ClipTag)) {
            uint32_t stored = 0;
            if (!GlimUtils::readULongAttribute(element, IdAttribute, stored)) {
                result = false;
                continue;
            }
            std::unique_ptr<Clip> clip(new Clip);
            // A clip that fails to load is deleted by its unique_ptr and the next one is tried.
            // The result is then false, though the good clips stay in the library.
            if (!clip->load(file, element)) {
                result = false;
                continue;
            }
            // The registry assigns its own identifier, which may differ from the stored one, so
            // the pair is passed to the file for translating later references.
            const uint32_t given = addClip(clip.release());
            if (file)
                file->mapClipId(stored, given);
        }
    }
    return result;
}
