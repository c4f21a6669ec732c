#pragma once

#include "GlimUtils.h"
#include "ShowData.h"

// The four slider values and the two gradient colours of one layer. The
// master one belongs to layer 0 and is stored in the show as "Stage".
class SliderManager : public ShowData
{
public:
    static const int SliderCount = 4;

    SliderManager();

    bool load(ShowFile* file, const QDomElement& parent) override;
    bool save(ShowFile* file, QDomElement& parent) override;
    virtual ~SliderManager();

    // Indexes outside 0..3 read as 0 and are not stored.
    float slider(EnumSliders index) const;
    void setSlider(EnumSliders index, float value);
    GlimUtils::sARGB startColor() const { return m_startColor; }
    void setStartColor(GlimUtils::sARGB color) { m_startColor = color; }
    GlimUtils::sARGB endColor() const { return m_endColor; }
    void setEndColor(GlimUtils::sARGB color) { m_endColor = color; }

private:
    float m_sliders[SliderCount];
    GlimUtils::sARGB m_startColor;
    GlimUtils::sARGB m_endColor;
};
