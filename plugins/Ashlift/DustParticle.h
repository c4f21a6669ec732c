#pragma once

#include "Particle2D.h"

// A mote of dust that sways from side to side and never ages: it keeps its
// size and colour until its emitter takes it back.
class DustParticle : public Particle2D
{
public:
    // Sideways push of the sway (times the mass) and its angular speed.
    static constexpr float SwayForce = 0.6f;
    static constexpr float SwayRate = 3.0f;
    // A new mote starts its sway at a random phase in 0..PhaseSpread.
    static constexpr float PhaseSpread = 3.0f;

    void setLife(const sLife& life) override;
    void update(float dt, const QVector2D& force, float drag) override;

    float swayPhase() const { return m_swayPhase; }

protected:
    float m_swayPhase = 0.0f;
};
