#include "ClipManager.h"

#include <memory>

#include "Engine.h"

// The library holds clips and hands them out by identifier. Recording and the
// clip edits are not part of it yet: a take is never armed, and the edit
// operations refuse.

ClipManager::ClipManager() = default;

ClipManager::~ClipManager()
{
    for (const auto& entry : m_clips)
        delete entry.second;
    m_clips.clear();
}

bool ClipManager::load(ShowFile*, const QDomElement&)
{
    clear();
    return true;
}

bool ClipManager::save(ShowFile*, QDomElement&)
{
    return true;
}

void ClipManager::clear()
{
    if (m_clips.empty())
        return;
    auto ids = std::make_unique<NotificationManager::ValueList>();
    for (const auto& entry : m_clips) {
        ids->push_back(entry.first);
        delete entry.second;
    }
    m_clips.clear();
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::ClipDeleted, std::move(ids));
}

const IdRegistry<Clip>& ClipManager::registry() const
{
    return m_clips;
}

bool ClipManager::deleteClips(const std::vector<uint32_t>&)
{
    return false;
}

bool ClipManager::editClips(const std::vector<ClipEditInfo>&)
{
    return false;
}

bool ClipManager::isRecording() const
{
    return false;
}

bool ClipManager::hasRecording() const
{
    return false;
}

void ClipManager::beginRecording(uint32_t) {}

void ClipManager::startRecordingClock() {}

void ClipManager::endRecording(int32_t, bool, bool) {}

ClipTouchEvent* ClipManager::recordTouch(const GlimUtils::sTouch&, bool)
{
    return nullptr;
}

ClipSliderEvent* ClipManager::recordSlider(int, float)
{
    return nullptr;
}

ClipColorEvent* ClipManager::recordStartColor(GlimUtils::sARGB)
{
    return nullptr;
}

ClipColorEvent* ClipManager::recordEndColor(GlimUtils::sARGB)
{
    return nullptr;
}

ClipPluginEvent* ClipManager::recordPlugin(int, const float[4], GlimUtils::sARGB, GlimUtils::sARGB)
{
    return nullptr;
}

Clip* ClipManager::clipById(uint32_t id) const
{
    return m_clips.find(id);
}

uint32_t ClipManager::addClip(Clip* clip)
{
    const uint32_t id = m_clips.add(clip);
    if (Engine* engine = Engine::instance())
        engine->notificationManager()->post(NotificationManager::ClipAdded, &id);
    return id;
}
