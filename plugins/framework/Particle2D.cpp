/*
 * Moves, ages and draws a single particle. The emitter sets body, life and tweens when it emits
 * the particle, and update() then derives the current size, rotation and colour from the share of
 * the lifetime that has passed. writeQuad() and draw() only read those current values, so they
 * show the state of the last update().
 */
#include "Particle2D.h"

#include <GL/gl.h>

using PluginMath::sColor;

void sBody2D::setMass(float value)
{
    if (value == 0.0f)
        return;
    mass = value;
    // integrate() uses only the inverse, so both fields have to be set together; a mass of 0.5
    // gives an inverse of 2.
    inverseMass = 1.0f / value;
}

void sBody2D::setPosition(const QVector2D& value)
{
    velocity = QVector2D();
    force = QVector2D();
    position = value;
}

// Starting at rest with an acceleration of 4 and a dt of 0.5, velocity becomes 2 and the position
// moves by 1.
void sBody2D::integrate(float dt)
{
    velocity += force * inverseMass * dt;
    position += velocity * dt;
}

// Reaching the lifetime exactly counts as dead, the same moment at which the tweens arrive at
// their end values.
bool Particle2D::isDead() const
{
    return m_life.elapsed >= m_life.lifetime;
}

const sBody2D& Particle2D::body() const
{
    return m_body;
}

sBody2D& Particle2D::body()
{
    return m_body;
}

const sLife& Particle2D::life() const
{
    return m_life;
}

void Particle2D::setLife(const sLife& life)
{
    if (life.lifetime == 0.0f)
        return;
    m_life = life;
}

const sTween& Particle2D::sizeTween() const
{
    return m_size;
}

void Particle2D::setSizeTween(const sTween& tween)
{
    m_size = tween;
}

const sTween& Particle2D::rotationTween() const
{
    return m_rotation;
}

void Particle2D::setRotationTween(const sTween& tween)
{
    m_rotation = tween;
}

const sColorTween& Particle2D::colorTween() const
{
    return m_color;
}

void Particle2D::setColorTween(const sColor& start, const sColor& end, const sColor& current)
{
    m_color.start = start;
    m_color.end = end;
    m_color.current = current;
}

void Particle2D::writeQuad(float* vertices, std::uint8_t* colors) const
{
    const float x = m_body.position.x();
    const float y = m_body.position.y();
    const float s = m_size.current;
    // The size is half the edge length: size 2 at (10, 5) gives corners (8, 3), (12, 3), (12, 7)
    // and (8, 7). Rotation plays no part here and shows only in draw().
    const float corners[QuadFloats] = {x - s, y - s, x + s, y - s, x + s, y + s, x - s, y + s};
    for (int i = 0; i < QuadFloats; ++i)
        vertices[i] = corners[i];
    const sColor& c = m_color.current;
    for (int corner = 0; corner < 4; ++corner) {
        colors[corner * 4 + 0] = c.red;
        colors[corner * 4 + 1] = c.green;
        colors[corner * 4 + 2] = c.blue;
        colors[corner * 4 + 3] = c.alpha;
    }
}

void Particle2D::update(float dt, const QVector2D& force, float drag)
{
    // The outer force is multiplied by the mass and integrate() divides it out again, so it acts
    // as an acceleration that is the same for all masses. Drag is not, so it slows light particles
    // more: with the default inverse mass of 100, a drag of 0.01 takes off velocity at a rate of 1
    // per second. The body's previous force is overwritten.
    m_body.force = force * m_body.mass + (-m_body.velocity) * drag;
    m_body.integrate(dt);

    m_life.elapsed += dt;
    // The last step usually overshoots the lifetime, and the clamp keeps the tweens from running
    // past their end. An elapsed time of 0.5 in a lifetime of 2 gives 0.25.
    const float t = PluginMath::clamp(0.0f, 1.0f, m_life.elapsed / m_life.lifetime);
    m_size.current = PluginMath::lerp(m_size.start, m_size.end, t);
    m_rotation.current = PluginMath::lerp(m_rotation.start, m_rotation.end, t);
    m_color.current = PluginMath::blend(m_color.start, m_color.end, t);
}

void Particle2D::draw() const
{
    // Half an edge is 1, so scaling by the size gives the same square as writeQuad(). It is
    // static, so the pointer handed to OpenGL stays valid after the call.
    static const GLfloat unitSquare[QuadFloats] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
    glPushMatrix();
    // OpenGL applies these to the vertices in reverse: rotate about the centre, scale, then move
    // into place.
    glTranslatef(m_body.position.x(), m_body.position.y(), 0.0f);
    glScalef(m_size.current, m_size.current, 1.0f);
    glRotatef(m_rotation.current, 0.0f, 0.0f, 1.0f);
    const sColor& c = m_color.current;
    glColor4ub(c.red, c.green, c.blue, c.alpha);
    glVertexPointer(2, GL_FLOAT, 0, unitSquare);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glPopMatrix();
}
