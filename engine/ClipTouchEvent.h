#pragma once

#include "ClipEvent.h"
#include "GlimUtils.h"

class ClipTouchEvent : public ClipEvent
{
public:
    // What a state name that matches none maps to.
    static const uint8_t NoState = 4;

    ClipTouchEvent() : ClipEvent(Touch, 0) {}
    ClipTouchEvent(uint32_t timestamp, const GlimUtils::sTouch& touch)
        : ClipEvent(Touch, timestamp), m_touch(touch)
    {
    }
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual const GlimUtils::sTouch& touch() const { return m_touch; }
    void setTouch(const GlimUtils::sTouch& touch) { m_touch = touch; }

    // "Pressed", "Moved", "Released"; empty for any other state.
    static QString stateName(uint8_t state);
    // Case-insensitive; NoState for an empty or unknown name.
    static uint8_t stateFromName(const QString& name);

private:
    GlimUtils::sTouch m_touch;
};
