/*
 * Launches particles upwards against a strong downward force and keeps them from sinking below a
 * given height.
 */
#include "PulzoEmitter.h"

PulzoEmitter::PulzoEmitter()
{
    setLifetimeRange(sFloatRange(0.75f, 1.5f));
    setForce(QVector2D(0.0f, -500.0f));
    // Straight up with a small spread.
    setDirectionRange(sFloatRange(-0.1f, 0.1f), sFloatRange(1.0f, 1.0f));
    setSpeedRange(sFloatRange(80.0f, 100.0f));
}

void PulzoEmitter::emitAll()
{
    // The loop ends only because emit() takes a particle out of the free pool.
    while (!m_free.empty())
        emit();
}

void PulzoEmitter::raiseTo(float y, bool kick)
{
    for (Particle2D* p : m_active) {
        sBody2D& body = p->body();
        if (body.position.y() >= y)
            continue;
        body.position.setY(y);
        if (kick) {
            const float u = PluginMath::random(0.0f, 1.0f);
            // The old velocity is replaced, not added to, so a falling particle leaves at 80..100
            // whatever its speed was.
            body.velocity = QVector2D(0.0f, KickSpeed + KickSpread * u);
        }
    }
}
