#pragma once

#include <cstdint>

// One requested change of one clip (edit-clips command).
class ClipEditInfo
{
public:
    ClipEditInfo() = default;
    virtual ~ClipEditInfo() = default;
    ClipEditInfo(const ClipEditInfo&) = default;
    ClipEditInfo& operator=(const ClipEditInfo&) = default;

    // -1 names the take being recorded.
    virtual int32_t clipId() const { return m_clipId; }
    virtual void setClipId(int32_t id) { m_clipId = id; }
    // 0 leaves the colour unchanged.
    virtual uint32_t colour() const { return m_colour; }
    virtual void setColour(uint32_t colour) { m_colour = colour; }
    // 0 trims nothing.
    virtual uint32_t trimStart() const { return m_trimStart; }
    virtual void setTrimStart(uint32_t ms) { m_trimStart = ms; }
    virtual uint32_t trimEnd() const { return m_trimEnd; }
    virtual void setTrimEnd(uint32_t ms) { m_trimEnd = ms; }

private:
    int32_t m_clipId = -1;
    uint32_t m_colour = 0;
    uint32_t m_trimStart = 0;
    uint32_t m_trimEnd = 0;
};
