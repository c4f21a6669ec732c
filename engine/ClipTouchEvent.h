#pragma once

#include "ClipEvent.h"
#include "GlimUtils.h"

class ClipTouchEvent : public ClipEvent
{
public:
    ClipTouchEvent() : ClipEvent(Touch, 0) {}
    ClipTouchEvent(uint32_t timestamp, const GlimUtils::sTouch& touch)
        : ClipEvent(Touch, timestamp), m_touch(touch)
    {
    }
    virtual const GlimUtils::sTouch& touch() const { return m_touch; }

private:
    GlimUtils::sTouch m_touch;
};
