#pragma once

#include <cstdint>
#include <map>

#include "ShowData.h"

class EffectInstance;

// A timeline track: its segments by offset and its playback state. A live
// layer uses one as a cache of effect instances only.
class Track : public ShowData
{
public:
    typedef std::map<uint32_t, uint32_t> SegmentMap;
    typedef std::map<uint32_t, EffectInstance*> InstanceMap;

    Track();
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    // Leaves the instances alone: their owner destroys them first.
    virtual ~Track();
    virtual int32_t id() const;
    virtual void setId(int32_t id);
    virtual SegmentMap& segmentMap();
    virtual void insertSegment(uint32_t offset, uint32_t segmentId);
    virtual bool removeSegment(uint32_t segmentId);
    virtual bool moveSegment(uint32_t segmentId, uint32_t oldOffset, uint32_t newOffset);
    virtual void selectInstance(uint32_t pluginIndex);
    virtual void clearCurrent();
    virtual EffectInstance* current() const;
    virtual int32_t currentIndex() const;
    virtual void setCurrentIndex(int32_t segmentId);
    virtual uint32_t end() const;
    virtual void setEnd(uint32_t end);
    virtual bool repeat() const;
    virtual void setRepeat(bool repeat);
    virtual InstanceMap& instances();
    // Keeps a new instance for its plug-in. False when there is no memory
    // left to keep it: the caller still owns the instance and gives it back.
    virtual bool addInstance(uint32_t pluginIndex, EffectInstance* instance);

    // How many of the track's segments need each plug-in; kept by the track
    // manager, which makes an instance only for a plug-in counted here.
    typedef std::map<uint32_t, uint32_t> PluginUses;
    PluginUses& pluginUses() { return m_pluginUses; }

private:
    int32_t m_id;
    SegmentMap m_segments;
    uint32_t m_end;
    bool m_repeat;
    int32_t m_currentSegment;
    EffectInstance* m_current;
    InstanceMap m_instances;
    PluginUses m_pluginUses;
};
