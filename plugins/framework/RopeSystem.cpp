/*
 * Simulates a chain of point masses joined by damped springs and draws it as a line. step() cuts
 * the frame time into short sub-steps; in each one it clears the forces, adds those of springs,
 * gravity and drag, and only then moves the points. A spring acts once both its ends are set,
 * which connect() does.
 */
#include "RopeSystem.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float MillisecondsPerSecond = 1000.0f;
} // namespace

RopeSystem::RopeSystem(unsigned int pointCount, unsigned int springCount)
{
    m_points.reserve(pointCount);
    for (unsigned int i = 0; i < pointCount; ++i)
        m_points.push_back(std::make_unique<sBody2D>());
    m_springs.reserve(springCount);
    for (unsigned int i = 0; i < springCount; ++i)
        m_springs.push_back(std::make_unique<sSpring2D>());
}

RopeSystem::~RopeSystem() = default;

void RopeSystem::connect()
{
    // Two points and one spring make one joint; surplus springs keep the ends they had.
    for (std::size_t i = 1; i < m_points.size() && i - 1 < m_springs.size(); ++i) {
        m_springs[i - 1]->a = m_points[i - 1].get();
        m_springs[i - 1]->b = m_points[i].get();
    }
}

sBody2D* RopeSystem::point(unsigned int index)
{
    return index < m_points.size() ? m_points[index].get() : nullptr;
}

sSpring2D* RopeSystem::spring(unsigned int index)
{
    return index < m_springs.size() ? m_springs[index].get() : nullptr;
}

void RopeSystem::applySpring(sSpring2D& spring)
{
    if (!spring.a || !spring.b)
        return;
    // With a at x = 3, b at x = 0, rest length 1 and constant 10, the stretch is 2: a is pulled by
    // -20 and b by +20.
    const QVector2D delta = spring.a->position - spring.b->position;
    const float length = std::sqrt(delta.x() * delta.x() + delta.y() * delta.y());
    QVector2D f;
    // Two points in one place have no direction to push along.
    if (length != 0.0f)
        f += (delta / length) * (length - spring.restLength) * (-m_springConstant);
    // Damps the whole relative velocity, so swinging is slowed as well as stretching.
    f += -(spring.a->velocity - spring.b->velocity) * m_springDamping;
    spring.a->force += f;
    spring.b->force += -f;
}

void RopeSystem::step(int ms)
{
    // Counted in whole milliseconds: a float count stops shrinking by a
    // sub-step once it passes 2^28, and a step that long would never end.
    int remaining = ms;
    for (int subSteps = 0; remaining > 0 && subSteps < MaxSubSteps; ++subSteps) {
        for (auto& p : m_points)
            p->force = QVector2D();
        for (auto& s : m_springs)
            applySpring(*s);
        for (auto& p : m_points) {
            p->force += m_gravity * p->mass;
            p->force += -p->velocity * m_airDrag;
        }
        // 25 ms run as 10, 10 and 5. The time scale lengthens each sub-step and leaves their
        // number alone.
        const float dt = static_cast<float>(std::min(SubStepMs, remaining)) / MillisecondsPerSecond * m_timeScale;
        for (auto& p : m_points)
            p->integrate(dt);
        remaining -= SubStepMs;
    }
}

void RopeSystem::draw() const
{
    glBegin(GL_LINE_STRIP);
    for (const auto& p : m_points)
        glVertex2f(p->position.x(), p->position.y());
    glEnd();
}
