/*
 * Adds a colour to the base event, with one class serving both the start and the end colour;
 * kind() tells them apart.
 */
#pragma once

#include "ClipEvent.h"
#include "GlimUtils.h"

// A start colour (kind 2) or end colour (kind 3) change.
class ClipColorEvent : public ClipEvent
{
public:
    explicit ClipColorEvent(int32_t kind = StartColor) : ClipEvent(kind, 0) {}
    // `kind` is not checked, so callers must pass StartColor or EndColor.
    ClipColorEvent(int32_t kind, uint32_t timestamp, GlimUtils::sARGB color)
        : ClipEvent(kind, timestamp), m_color(color)
    {
    }
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual GlimUtils::sARGB color() const { return m_color; }

private:
    GlimUtils::sARGB m_color;
};
