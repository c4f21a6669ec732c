#pragma once

#include <cstdint>
#include <map>
#include <vector>

class ClipThumbnail;

// One rendered image per clip used on the timeline, one clip length wide at
// the timeline's current scale, so that clip segments tile them without
// rendering on every paint. Segment items hold indices into the list.
class TimelineThumbnailManager
{
public:
    TimelineThumbnailManager() = default;
    TimelineThumbnailManager(const TimelineThumbnailManager&) = delete;
    TimelineThumbnailManager& operator=(const TimelineThumbnailManager&) = delete;
    virtual ~TimelineThumbnailManager();
    virtual void clear();
    virtual void renderAll();

    void setScale(float pixelsPerMs);
    void setHeight(int height);
    // -1 when the clip cannot be rendered (missing, or no pixels wide).
    int thumbnailFor(std::uint32_t clipId);
    // Null for an index outside the list, -1 included.
    ClipThumbnail* thumbnailAt(int index) const;
    int indexOf(std::uint32_t clipId) const;
    void refresh(std::uint32_t clipId);
    // Later indices move down by one.
    bool remove(int index);

    int height() const { return m_height; }
    float scale() const { return m_scale; }
    std::size_t count() const { return m_thumbnails.size(); }

private:
    std::vector<ClipThumbnail*> m_thumbnails;
    std::map<std::uint32_t, int> m_index;
    int m_height = 0;
    float m_scale = 1.0f;
};
