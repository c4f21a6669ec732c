/*
 * Moves a ball and runs it through growing, alive, fading and finished. Growing ends by itself,
 * but fading starts only when the emitter calls startFading(), and the emitter recycles the ball
 * once isFinished() is true.
 */
#include "BallParticle.h"

bool BallParticle::isGrounded() const
{
    return m_grounded;
}

void BallParticle::setGrounded(bool grounded)
{
    m_grounded = grounded;
}

void BallParticle::startFading()
{
    // The emitter may call this on several updates; without the check each call would restart the
    // fade clock and the ball might never finish.
    if (m_state != Alive)
        return;
    m_state = Fading;
    m_phaseTime = 0.0f;
}

bool BallParticle::isFinished() const
{
    return m_state == Finished;
}

void BallParticle::setLife(const sLife& life)
{
    Particle2D::setLife(life);
    // A life starting from zero resets the phases, so a reused ball grows in again.
    if (life.elapsed == 0.0f) {
        m_state = Growing;
        m_phaseTime = 0.0f;
        m_grounded = false;
    }
}

void BallParticle::update(float dt, const QVector2D& force, float drag)
{
    m_body.force = force * m_body.mass - m_body.velocity * drag;
    m_body.integrate(dt);

    PluginMath::sColor& current = m_color.current;
    const PluginMath::sColor& start = m_color.start;
    current.red = start.red;
    current.green = start.green;
    current.blue = start.blue;
    m_phaseTime += dt;

    switch (m_state) {
    case Growing: {
        // After 0.125 s t is 0.5, so the ball has half its size and about half its alpha.
        const float t = PluginMath::clamp(0.0f, 1.0f, m_phaseTime / GrowTime);
        current.alpha = PluginMath::scaleByte(start.alpha, t);
        m_size.current = t * m_size.start;
        if (t >= 1.0f) {
            m_state = Alive;
            m_phaseTime = 0.0f;
        }
        break;
    }
    case Alive:
        current.alpha = start.alpha;
        m_size.current = m_size.start;
        break;
    case Fading: {
        const float t = PluginMath::clamp(0.0f, 1.0f, m_phaseTime / FadeTime);
        m_size.current = m_size.start;
        // Only alpha drops while the size stays full: 1.5 s into the fade, about half the alpha is
        // left.
        current.alpha = PluginMath::scaleByte(start.alpha, 1.0f - t);
        if (1.0f - t <= 0.0f)
            m_state = Finished;
        break;
    }
    default:
        break;
    }
}
