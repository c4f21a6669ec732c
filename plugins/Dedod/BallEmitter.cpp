/*
 * Adds wall and floor collisions to the base emitter and removes balls that have faded out. Each
 * update moves the balls, corrects their positions and velocities, and only then fills the arrays,
 * so a ball is not drawn inside a wall.
 */
#include "BallEmitter.h"

#include <cmath>

#include "BallParticle.h"

void BallEmitter::setBounds(float left, float right, float bottom)
{
    m_left = left;
    m_right = right;
    m_bottom = bottom;
}

void BallEmitter::update(int ms)
{
    Emitter2D::update(ms);
    bounce();
    fillArrays();
}

Particle2D* BallEmitter::createParticle()
{
    return new BallParticle();
}

void BallEmitter::bounce()
{
    for (auto it = m_active.begin(); it != m_active.end();) {
        // Only balls live in this pool.
        auto* ball = static_cast<BallParticle*>(*it);
        sBody2D& body = ball->body();
        const float r = RadiusShare * ball->sizeTween().current;
        const float x = body.position.x();
        const float y = body.position.y();
        const float vx = body.velocity.x();
        const float vy = body.velocity.y();
        float dx = 0.0f;
        float dy = 0.0f;
        float dvx = 0.0f;
        float dvy = 0.0f;

        if (m_left + r > x) {
            dx = (m_left + r) - x;
            // Velocity is reversed only while the ball heads into the wall, so one already leaving
            // is not turned back. With vx = -100 the change is +180, leaving 80.
            if (vx < 0.0f)
                dvx = -BounceReverse * vx;
        } else if (m_right - r < x) {
            dx = (m_right - r) - x;
            if (vx > 0.0f)
                dvx = -BounceReverse * vx;
        }

        bool grounded = false;
        const float floor = m_bottom + r;
        if (floor > y) {
            grounded = true;
            dy = floor - y;
            if (vy < 0.0f) {
                dvx += -RollFriction * vx;
                dvy = -BounceReverse * vy;
                // isGrounded() still holds the previous update's result, so a ball must be on the
                // floor in two updates running, and be slow, before it fades. Calling
                // setGrounded() earlier would lose that.
                if (ball->isGrounded() && std::fabs(vx) < SettleSpeed)
                    ball->startFading();
            }
        }

        ball->setGrounded(grounded);
        body.position += QVector2D(dx, dy);
        body.velocity += QVector2D(dvx, dvy);

        if (ball->isFinished())
            it = recycle(it);
        else
            ++it;
    }
}
