#pragma once

#include "GlimUtils.h"
#include "GlimWidget.h"
#include "ImagePaths.h"
#include "NotificationClient.h"

class QPixmap;
class Slider;

// The four stage sliders of layer 0 in two rows: Size and Friction on top,
// Intensity and Rate below. A drag reports the slider's new value (the window
// sends it to the engine); values that change in the engine move the
// sliders without being reported back.
class SliderPanel : public GlimWidget, public NotificationClient
{
    Q_OBJECT

public:
    static constexpr int SliderCount = sSliderPanelImages::SliderCount;
    // Free strip under the two rows.
    static constexpr int BottomMargin = 15;

    SliderPanel(const sSliderPanelImages& images, QWidget* parent);
    ~SliderPanel() override;

    void setOpacity(float opacity) override;
    // 0 for a missing slider.
    virtual float value(EnumSliders id) const;

    void notify(const NotificationManager::NotificationMap& notifications) override;

    Slider* slider(EnumSliders id) const;
    float opacity() const { return m_opacity; }

signals:
    void ValueChanged(EnumSliders id, float value);

public slots:
    void onValueChanged(EnumSliders id);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Slider* m_sliders[SliderCount] = {};
    QPixmap* m_background = nullptr;
    float m_opacity = 1.0f;
};
