#pragma once

#include <QVector2D>

#include "BallEmitter.h"
#include "PluginBaseData.h"

// Balls thrown by the finger: press places the launch point, dragging moves
// it while the finger's velocity is measured, release throws one ball in the
// direction of the last movement.
class DedodPluginData : public PluginBaseData
{
public:
    static constexpr unsigned int BallCount = 60;
    static constexpr int TouchId = 0;
    // Throw speed per unit of measured finger speed (world units per ms).
    static constexpr float ThrowSpeedScale = 1300.0f;
    // Weight of the newest movement in the running velocity estimate.
    static constexpr float EstimateWeight = 0.25f;

    explicit DedodPluginData(float worldScale);

    void reset() override;
    void setViewport(int width, int height, float extentX, float extentY) override;
    void update(int ms) override;
    void draw() override;
    void touch(const GlimUtils::sTouch* point) override;
    int setSlider(int index, float value) override;
    void onColorsChanged() override;
    void onIntensityChanged() override;

    bool isGrabbing() const { return m_grabbing; }
    bool throwPending() const { return m_throwPending; }
    const QVector2D& velocityEstimate() const { return m_velocityEstimate; }
    BallEmitter& emitter() { return m_emitter; }

protected:
    bool m_grabbing = false;
    QVector2D m_velocityEstimate;
    QVector2D m_movement;
    bool m_throwPending = false;
    BallEmitter m_emitter;
};
