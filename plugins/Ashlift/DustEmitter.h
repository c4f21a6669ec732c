#pragma once

#include "Emitter2D.h"

// Dust that rises from below the picture, larger motes faster, and is taken
// back once it has left far above or below.
class DustEmitter : public Emitter2D
{
public:
    // Rising speed of the smallest mote; the largest is twice as fast.
    static constexpr float BaseSpeed = 80.0f;

    virtual void setLimits(float top, float bottom);

    void update(int ms) override;
    void initParticle(Particle2D* particle) override;
    Particle2D* createParticle() override;

    float topLimit() const { return m_topLimit; }
    float bottomLimit() const { return m_bottomLimit; }

protected:
    float m_topLimit = 0.0f;
    float m_bottomLimit = 0.0f;
};
