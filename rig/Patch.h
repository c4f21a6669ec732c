#pragma once

#include "Lamp.h"
#include "ShowData.h"

#include <cstdint>
#include <map>

// The rig the stage picture goes to: a grid of width x height pixels, the
// fixtures (lamps) that each take one pixel, and where each sits in the DMX
// world.  Built on the GUI thread; once the rig output owns it, its output
// thread reads it and writes only the universe handles.
class Patch : public ShowData
{
public:
    struct sUniverse
    {
        // Position in the output thread's list of open universes, or -1
        // when the sender refused the universe.
        int32_t handle = 0;
        // 0-based slot -> lamp, ascending.
        std::map<uint16_t, Lamp> lamps;
    };
    using UniverseMap = std::map<uint16_t, sUniverse*>;

    // A frame beyond this many pixels is refused: a show file must not be
    // able to make the program allocate, read back and convert an absurd
    // picture every frame.  4096 x 4096 cells is far more than the whole
    // sACN universe range can carry as RGB fixtures.
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;
    static constexpr int kBytesPerPixel = 3;

    Patch();
    virtual ~Patch();

    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;

    // The "Patch" element under the rig output's element.
    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;

    // A deep copy: the two patches share nothing.
    virtual void assign(const Patch& other);
    // Drops the texts and every universe; rate, priority and size stay.
    virtual void clear();

    virtual uint16_t rate() const { return m_rate; }
    virtual void setRate(uint16_t rate) { m_rate = rate; }
    virtual uint8_t priority() const { return m_priority; }
    virtual void setPriority(uint8_t priority) { m_priority = priority; }
    virtual int width() const { return m_width; }
    virtual void setWidth(int width) { m_width = width; }
    virtual int height() const { return m_height; }
    virtual void setHeight(int height) { m_height = height; }
    // Bytes of the RGB frame, width x height x 3; 0 for an empty grid or one
    // beyond kMaxPixels, which has no frame at all.
    virtual int frameSize() const;
    virtual const char* sourceName() const { return m_sourceName; }
    virtual void setSourceName(const char* name);
    virtual const char* sourceCID() const { return m_sourceCID; }
    virtual void setSourceCID(const char* cid);
    // The first lamp at a slot stays; a later one changes nothing.
    virtual void addLamp(uint16_t universe, uint16_t slot, const Lamp& lamp);

    const UniverseMap& universes() const { return m_universes; }
    // For the output thread, which records its handles in the records.
    UniverseMap& universes() { return m_universes; }

    // The frame size of a width x height grid as above, in 64 bits so that
    // no size can overflow it.
    static int64_t frameBytes(int64_t width, int64_t height);

private:
    static char* copyText(const char* text);

    uint16_t m_rate = 0;
    uint8_t m_priority = 0;
    int m_width = 0;
    int m_height = 0;
    char* m_sourceName = nullptr;
    char* m_sourceCID = nullptr;
    UniverseMap m_universes;
};
