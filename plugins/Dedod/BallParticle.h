#pragma once

#include "Particle2D.h"

// A ball that grows in, stays until it has settled on the floor, then fades
// out. It never ages: its phases run on a clock of their own.
class BallParticle : public Particle2D
{
public:
    enum EnumState : int { Growing = 0, Alive = 1, Fading = 2, Finished = 3 };

    // Seconds.
    static constexpr float GrowTime = 0.25f;
    static constexpr float FadeTime = 3.0f;

    virtual bool isGrounded() const;
    virtual void setGrounded(bool grounded);
    // Only an alive ball starts fading.
    virtual void startFading();
    virtual bool isFinished() const;

    void setLife(const sLife& life) override;
    void update(float dt, const QVector2D& force, float drag) override;

    int state() const { return m_state; }
    float phaseTime() const { return m_phaseTime; }

protected:
    int m_state = Growing;
    float m_phaseTime = 0.0f;
    bool m_grounded = false;
};
