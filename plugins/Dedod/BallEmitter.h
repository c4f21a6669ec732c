#pragma once

#include "Emitter2D.h"

// Balls that bounce off the side walls and the floor of the picture and leave
// once they have faded out.
class BallEmitter : public Emitter2D
{
public:
    // Share of a ball's half-size that touches the walls (the texture's round
    // body).
    static constexpr float RadiusShare = 0.6f;
    // Speed kept across a bounce: reversing with 1.8 of it leaves 0.8.
    static constexpr float BounceReverse = 1.8f;
    // Share of the horizontal speed a floor bounce takes away.
    static constexpr float RollFriction = 0.01f;
    // A grounded ball rolling slower than this starts to fade.
    static constexpr float SettleSpeed = 20.0f;

    virtual void setBounds(float left, float right, float bottom);
    virtual void bounce();

    void update(int ms) override;
    Particle2D* createParticle() override;

    float left() const { return m_left; }
    float right() const { return m_right; }
    float bottom() const { return m_bottom; }

protected:
    float m_left = -1.0f;
    float m_right = 1.0f;
    float m_bottom = -1.0f;
};
