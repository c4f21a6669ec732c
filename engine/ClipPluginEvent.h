/*
 * Holds a plug-in choice together with the four slider values and two colours that go with it, so
 * that one event can restore them all.
 */
#pragma once

#include "ClipEvent.h"
#include "GlimUtils.h"

// The whole state of layer 0 when an effect was chosen.
class ClipPluginEvent : public ClipEvent
{
public:
    // Fixes the array length as well as the number of slider children that save writes.
    static const int SliderCount = 4;

    ClipPluginEvent() : ClipEvent(Plugin, 0) {}
    // The array parameter is really a pointer, so the caller must supply at least four floats;
    // they are copied.
    ClipPluginEvent(uint32_t timestamp, int32_t pluginIndex, const float sliders[SliderCount],
                    GlimUtils::sARGB start, GlimUtils::sARGB end)
        : ClipEvent(Plugin, timestamp), m_pluginIndex(pluginIndex), m_startColor(start), m_endColor(end)
    {
        for (int i = 0; i < SliderCount; ++i)
            m_sliders[i] = sliders[i];
    }

    // The plug-in is stored by its identifier, translated through the file.
    bool load(ShowFile* file, const QDomElement& element) override;
    bool save(ShowFile* file, QDomElement& element) override;
    virtual int32_t pluginIndex() const { return m_pluginIndex; }
    // Points into the event itself, so it is valid only while the event lives.
    virtual const float* sliders() const { return m_sliders; }
    // An index outside 0 to 3 is ignored, which lets load pass on whatever a file names.
    virtual void setSlider(int index, float value)
    {
        if (index >= 0 && index < SliderCount)
            m_sliders[index] = value;
    }
    virtual GlimUtils::sARGB startColor() const { return m_startColor; }
    virtual void setStartColor(GlimUtils::sARGB color) { m_startColor = color; }
    virtual GlimUtils::sARGB endColor() const { return m_endColor; }
    virtual void setEndColor(GlimUtils::sARGB color) { m_endColor = color; }
    void setPluginIndex(int32_t index) { m_pluginIndex = index; }

private:
    int32_t m_pluginIndex = 0;
    float m_sliders[SliderCount] = {0.0f, 0.0f, 0.0f, 0.0f};
    GlimUtils::sARGB m_startColor;
    GlimUtils::sARGB m_endColor;
};
