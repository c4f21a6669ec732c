/*
 * Keeps one rendered thumbnail per clip id and hands out list indices, so that callers refer to an
 * image by number. The vector owns the images and the map leads from clip id to index; both must
 * change together. The first thumbnailFor for a clip renders it at the current height and scale,
 * and a change of either value renders the whole list again.
 */
#include "TimelineThumbnailManager.h"

#include "ClipThumbnail.h"

TimelineThumbnailManager::~TimelineThumbnailManager()
{
    clear();
}

void TimelineThumbnailManager::clear()
{
    for (ClipThumbnail* thumbnail : m_thumbnails)
        delete thumbnail;
    m_thumbnails.clear();
    m_index.clear();
}

void TimelineThumbnailManager::renderAll()
{
    for (const auto& entry : m_index) {
        ClipThumbnail* thumbnail = thumbnailAt(entry.second);
        if (thumbnail)
            thumbnail->renderAtScale(entry.first, m_height, m_scale);
    }
}

void TimelineThumbnailManager::setScale(float pixelsPerMs)
{
    if (pixelsPerMs == m_scale)
        return;
    m_scale = pixelsPerMs;
    renderAll();
}

void TimelineThumbnailManager::setHeight(int height)
{
    if (height == m_height)
        return;
    m_height = height;
    renderAll();
}

int TimelineThumbnailManager::thumbnailFor(std::uint32_t clipId)
{
    const auto it = m_index.find(clipId);
    if (it != m_index.end())
        return it->second;
    ClipThumbnail* thumbnail = new ClipThumbnail;
    // A clip that fails to render leaves no entry behind, so the next request for it tries again.
    if (!thumbnail->renderAtScale(clipId, m_height, m_scale)) {
        delete thumbnail;
        return -1;
    }
    const int index = int(m_thumbnails.size());
    m_thumbnails.push_back(thumbnail);
    m_index[clipId] = index;
    return index;
}

ClipThumbnail* TimelineThumbnailManager::thumbnailAt(int index) const
{
    if (index < 0 || std::size_t(index) >= m_thumbnails.size())
        return nullptr;
    return m_thumbnails[std::size_t(index)];
}

int TimelineThumbnailManager::indexOf(std::uint32_t clipId) const
{
    const auto it = m_index.find(clipId);
    return it == m_index.end() ? -1 : it->second;
}

void TimelineThumbnailManager::refresh(std::uint32_t clipId)
{
    // An unknown clip gives index -1, which thumbnailAt turns into null, so nothing is rendered
    // for it.
    ClipThumbnail* thumbnail = thumbnailAt(indexOf(clipId));
    if (thumbnail)
        thumbnail->renderAtScale(clipId, m_height, m_scale);
}

bool TimelineThumbnailManager::remove(int index)
{
    if (index < 0 || std::size_t(index) >= m_thumbnails.size())
        return false;
    delete m_thumbnails[std::size_t(index)];
    m_thumbnails.erase(m_thumbnails.begin() + index);
    // Closes the gap in the map as well: after removing index 1 from 0, 1 and 2, the entry for 1
    // is gone and the one for 2 says 1.
    for (auto it = m_index.begin(); it != m_index.end();) {
        if (it->second == index) {
            it = m_index.erase(it);
            continue;
        }
        if (it->second > index)
            --it->second;
        ++it;
    }
    return true;
}
