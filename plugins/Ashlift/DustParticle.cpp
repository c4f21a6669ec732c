/*
 * Moves a mote under a sine-shaped sideways push, the passed force and drag.
 */
#include "DustParticle.h"

#include <cmath>

void DustParticle::setLife(const sLife& life)
{
    Particle2D::setLife(life);
    // Only a life starting from zero draws a new phase, so motes born together do not sway in
    // step.
    if (life.elapsed == 0.0f)
        m_swayPhase = PhaseSpread * PluginMath::random(0.0f, 1.0f);
}

void DustParticle::update(float dt, const QVector2D& force, float drag)
{
    m_swayPhase += dt;
    m_body.force = QVector2D(SwayForce * std::sin(SwayRate * m_swayPhase), 0.0f) + force * m_body.mass -
                   m_body.velocity * drag;
    m_body.integrate(dt);
    m_size.current = m_size.start;
    m_color.current = m_color.start;
}
