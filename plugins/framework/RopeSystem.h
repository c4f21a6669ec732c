#pragma once

#include <QVector2D>

#include <memory>
#include <vector>

#include "Particle2D.h"

// A spring between two points of a rope; the rope owns both.
struct sSpring2D
{
    sBody2D* a = nullptr;
    sBody2D* b = nullptr;
    float restLength = 1.0f;
};

// A small mass-spring chain. An effect pins the first point to the finger each
// frame (setting a position clears that point's motion) and the others follow
// through damped springs, so what hangs on a later point trails the touch with
// a springy lag. All points and springs are made by the constructor.
class RopeSystem
{
public:
    // Stepping never integrates more than this at once, so stiff springs stay
    // stable whatever the frame time.
    static constexpr int SubStepMs = 10;
    // Sub-steps one step runs at the most (20 s of rope time): a damped rope
    // has long come to rest by then, and a step of days (a timeline entering
    // a long segment far past its start) must not stall the frame.
    static constexpr int MaxSubSteps = 2000;

    RopeSystem(unsigned int pointCount, unsigned int springCount);
    RopeSystem(const RopeSystem&) = delete;
    RopeSystem& operator=(const RopeSystem&) = delete;
    ~RopeSystem();

    // Joins each point to the next, as far as there are springs.
    void connect();
    // Null out of range.
    sBody2D* point(unsigned int index);
    sSpring2D* spring(unsigned int index);
    unsigned int pointCount() const { return static_cast<unsigned int>(m_points.size()); }
    unsigned int springCount() const { return static_cast<unsigned int>(m_springs.size()); }

    const QVector2D& gravity() const { return m_gravity; }
    void setGravity(const QVector2D& gravity) { m_gravity = gravity; }
    float springConstant() const { return m_springConstant; }
    void setSpringConstant(float k) { m_springConstant = k; }
    float springDamping() const { return m_springDamping; }
    void setSpringDamping(float d) { m_springDamping = d; }
    float airDrag() const { return m_airDrag; }
    void setAirDrag(float drag) { m_airDrag = drag; }
    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }

    // Milliseconds; 0 or less does nothing.
    void step(int ms);
    // A line strip through every point; the caller sets the colour.
    void draw() const;

private:
    void applySpring(sSpring2D& spring);

    std::vector<std::unique_ptr<sBody2D>> m_points;
    std::vector<std::unique_ptr<sSpring2D>> m_springs;
    QVector2D m_gravity;
    float m_springConstant = 10.0f;
    float m_springDamping = 0.2f;
    float m_airDrag = 0.02f;
    float m_timeScale = 1.0f;
};
