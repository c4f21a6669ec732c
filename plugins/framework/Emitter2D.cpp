/*
 * Runs a pool of particles that move between two lists, m_free and m_active, without being
 * allocated again after init(). update() first emits what the elapsed time calls for, then moves
 * the active particles and recycles the dead ones, and last writes the survivors into the client
 * arrays. draw() shows those arrays in one batch, or lets the particles draw themselves when there
 * are no arrays. init() has to come first, since an emitter with an empty pool emits nothing.
 */
#include "Emitter2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <new>

using PluginMath::sColor;

namespace {
constexpr float MillisecondsPerSecond = 1000.0f;
constexpr int CornersPerQuad = 4;
// Texture coordinates of a quad, in the corner order of Particle2D::writeQuad.
const GLfloat QuadTexCoords[Particle2D::QuadFloats] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
} // namespace

Emitter2D::Emitter2D() = default;

Emitter2D::~Emitter2D()
{
    // A virtual call inside a destructor runs this class's own version, so an override of
    // freeArrays() is not reached from here.
    freeArrays();
    // A particle is in exactly one of the two lists, so the two loops delete each one once.
    for (Particle2D* p : m_active)
        delete p;
    for (Particle2D* p : m_free)
        delete p;
}

// Adds count particles to those already there, so a second call makes the pool larger. Particles
// are made here and not in the constructor because createParticle() is virtual, and an override
// would not be reached during construction.
void Emitter2D::init(unsigned int count, unsigned int flags)
{
    for (unsigned int i = 0; i < count; ++i)
        m_free.push_back(createParticle());

    if (!(flags & ClientArrays))
        return;

    // The arrays cover the whole pool, so that no particle can be written past them.
    freeArrays();
    // Active particles count too, as init() may run while some are alive. With a pool of 100 the
    // vertex and texture arrays get 800 floats each and the colour array 1600 bytes.
    const std::size_t pool = m_active.size() + m_free.size();
    m_vertices = new (std::nothrow) float[pool * Particle2D::QuadFloats];
    m_texCoords = new (std::nothrow) float[pool * Particle2D::QuadFloats];
    m_colors = new (std::nothrow) std::uint8_t[pool * Particle2D::QuadColorBytes];
    // All three arrays or none: draw() and fillArrays() test only m_vertices. A failed allocation
    // is not fatal, because draw() then falls back to drawing particles one by one.
    if (!m_vertices || !m_texCoords || !m_colors) {
        freeArrays();
        return;
    }
    m_arrayCapacity = pool;
    // Texture coordinates are the same for each quad and never change, so they are written once
    // here; fillArrays() only touches positions and colours.
    for (std::size_t i = 0; i < pool; ++i)
        std::copy(QuadTexCoords, QuadTexCoords + Particle2D::QuadFloats, m_texCoords + i * Particle2D::QuadFloats);
}

void Emitter2D::clear()
{
    m_emitAccumulator = 0.0f;
    // Splicing relinks the list nodes, so nothing is allocated or copied. The particles keep their
    // old values until initParticle() overwrites them.
    m_free.splice(m_free.end(), m_active);
}

sBody2D& Emitter2D::body()
{
    return m_body;
}

float Emitter2D::spawnWidth() const
{
    return m_spawnWidth;
}

// The half width is kept alongside because initParticle() picks offsets on both sides of the
// body's position. The two fields have to change together.
void Emitter2D::setSpawnWidth(float width)
{
    m_spawnWidth = width;
    m_halfSpawnWidth = width * 0.5f;
}

float Emitter2D::spawnHeight() const
{
    return m_spawnHeight;
}

void Emitter2D::setSpawnHeight(float height)
{
    m_spawnHeight = height;
    m_halfSpawnHeight = height * 0.5f;
}

float Emitter2D::timeScale() const
{
    return m_timeScale;
}

void Emitter2D::setTimeScale(float scale)
{
    m_timeScale = scale;
}

unsigned int Emitter2D::texture() const
{
    return m_texture;
}

void Emitter2D::setTexture(unsigned int texture)
{
    m_texture = texture;
}

const QVector2D& Emitter2D::force() const
{
    return m_force;
}

void Emitter2D::setForce(const QVector2D& force)
{
    m_force = force;
}

float Emitter2D::emitInterval() const
{
    return m_emitInterval;
}

void Emitter2D::setEmitInterval(float seconds)
{
    m_emitInterval = seconds;
}

float Emitter2D::drag() const
{
    return m_drag;
}

void Emitter2D::setDrag(float drag)
{
    m_drag = drag;
}

void Emitter2D::directionRange(sFloatRange& x, sFloatRange& y) const
{
    x = m_directionX;
    y = m_directionY;
}

void Emitter2D::setDirectionRange(const sFloatRange& x, const sFloatRange& y)
{
    m_directionX = x;
    m_directionY = y;
}

const sFloatRange& Emitter2D::speedRange() const
{
    return m_speed;
}

void Emitter2D::setSpeedRange(const sFloatRange& range)
{
    m_speed = range;
}

const sFloatRange& Emitter2D::lifetimeRange() const
{
    return m_lifetime;
}

void Emitter2D::setLifetimeRange(const sFloatRange& range)
{
    m_lifetime = range;
}

void Emitter2D::sizeRange(sFloatRange& start, sFloatRange& end) const
{
    start = m_startSize;
    end = m_endSize;
}

void Emitter2D::setSizeRange(const sFloatRange& start, const sFloatRange& end)
{
    m_startSize = start;
    m_endSize = end;
}

void Emitter2D::rotationRange(sFloatRange& start, sFloatRange& end) const
{
    start = m_startRotation;
    end = m_endRotation;
}

void Emitter2D::setRotationRange(const sFloatRange& start, const sFloatRange& end)
{
    m_startRotation = start;
    m_endRotation = end;
}

void Emitter2D::colorRange(sColor& startA, sColor& startB, sColor& endA, sColor& endB) const
{
    startA = m_startColorA;
    startB = m_startColorB;
    endA = m_endColorA;
    endB = m_endColorB;
}

void Emitter2D::setColorRange(const sColor& startA, const sColor& startB, const sColor& endA, const sColor& endB)
{
    m_startColorA = startA;
    m_startColorB = startB;
    m_endColorA = endA;
    m_endColorB = endB;
}

void Emitter2D::update(int ms)
{
    // The time scale affects emission, motion and ageing alike. With 20 ms and a scale of 0.5, dt
    // is 0.01 seconds.
    const float dt = ms / MillisecondsPerSecond * m_timeScale;

    if (m_emitInterval > 0.0f) {
        m_emitAccumulator += dt;
        // The interval is spent even when the pool is exhausted, so a full pool
        // does not build up a burst for later.
        // Each pass emits one particle, and no more can be emitted than the
        // pool holds: the loop is bounded however small the interval is.
        std::size_t budget = m_free.size();
        // The comparison is strict, so a remainder equal to the interval waits for the next frame.
        // With an interval of 0.25 and 0.75 accumulated, two particles are emitted and 0.25 is
        // left.
        while (m_emitAccumulator > m_emitInterval) {
            const float next = m_emitAccumulator - m_emitInterval;
            if (budget == 0 || next == m_emitAccumulator) {
                // The pool is spent, or the interval is below the
                // accumulator's precision (so more intervals have passed than
                // the pool could serve): emit what is left and drop the whole
                // intervals at once.
                for (; budget > 0; --budget)
                    emit();
                dropWholeIntervals();
                break;
            }
            emit();
            --budget;
            m_emitAccumulator = next;
        }
    }

    // Particles emitted just above are already in m_active, so they also get this frame's full dt.
    // That first update gives their size and colour a current value before they are drawn.
    for (auto it = m_active.begin(); it != m_active.end();) {
        Particle2D* p = *it;
        p->update(dt, m_force, m_drag);
        if (p->isDead())
            it = recycle(it);
        else
            ++it;
    }

    // Has to follow the recycling: the survivors then fill the arrays from the first quad without
    // gaps, which is what draw() relies on when it takes the quad count from m_active.
    fillArrays();
}

void Emitter2D::draw()
{
    if (m_active.empty())
        return;

    if (m_texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glEnableClientState(GL_VERTEX_ARRAY);

    if (m_vertices) {
        // When the pool has outgrown the arrays, the particles beyond their capacity are left out
        // rather than read past the end.
        const std::size_t quads = std::min(m_active.size(), m_arrayCapacity);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, m_vertices);
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colors);
        glTexCoordPointer(2, GL_FLOAT, 0, m_texCoords);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads * CornersPerQuad));
        // Switched off again so that a later draw without a colour array takes its colour from
        // glColor.
        glDisableClientState(GL_COLOR_ARRAY);
    } else {
        // Set once for the whole loop: Particle2D::draw() sets only its vertex pointer and uses
        // the same corner order.
        glTexCoordPointer(2, GL_FLOAT, 0, QuadTexCoords);
        for (const Particle2D* p : m_active)
            p->draw();
    }

    glDisableClientState(GL_VERTEX_ARRAY);
    if (m_texture) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
}

void Emitter2D::emit()
{
    if (m_free.empty())
        return;
    auto first = m_free.begin();
    Particle2D* p = *first;
    // Moves one node in constant time, and p stays valid. Appending keeps m_active in order of
    // emission.
    m_active.splice(m_active.end(), m_free, first);
    initParticle(p);
}

void Emitter2D::freeArrays()
{
    delete[] m_vertices;
    delete[] m_texCoords;
    delete[] m_colors;
    m_vertices = nullptr;
    m_texCoords = nullptr;
    m_colors = nullptr;
    m_arrayCapacity = 0;
}

// Packs the active particles into the arrays in list order, one quad each. Texture coordinates are
// left as init() wrote them.
void Emitter2D::fillArrays()
{
    if (!m_vertices)
        return;
    std::size_t index = 0;
    for (const Particle2D* p : m_active) {
        if (index >= m_arrayCapacity)
            break;
        p->writeQuad(m_vertices + index * Particle2D::QuadFloats, m_colors + index * Particle2D::QuadColorBytes);
        ++index;
    }
}

void Emitter2D::initParticle(Particle2D* particle)
{
    QVector2D position = m_body.position;
    // With no spawn area the particles start exactly at the body's position, and no random numbers
    // are drawn for an offset.
    if (m_halfSpawnWidth != 0.0f || m_halfSpawnHeight != 0.0f) {
        const float offsetX = PluginMath::random(-m_halfSpawnWidth, m_halfSpawnWidth);
        const float offsetY = PluginMath::random(-m_halfSpawnHeight, m_halfSpawnHeight);
        position += QVector2D(offsetX, offsetY);
    }
    // setPosition() also zeroes velocity and force, so it has to come before the velocity is set
    // below.
    particle->body().setPosition(position);

    // Each pick goes into a local first, which fixes the order of draws from the shared generator;
    // C++ leaves the evaluation order of function arguments open.
    const float directionX = m_directionX.pick();
    const float directionY = m_directionY.pick();
    const float speed = m_speed.pick();
    particle->body().velocity = PluginMath::normalized(QVector2D(directionX, directionY)) * speed;

    const float lifetime = m_lifetime.pick();
    // Particle2D::setLife() ignores a lifetime of exactly 0, and the particle then keeps the life
    // it had before.
    particle->setLife(sLife(0.0f, lifetime));

    const float startSize = m_startSize.pick();
    const float endSize = m_endSize.pick();
    // The tween's current value starts at 0 and stays there until the particle's first update().
    particle->setSizeTween(sTween(startSize, endSize));
    const float startRotation = m_startRotation.pick();
    const float endRotation = m_endRotation.pick();
    particle->setRotationTween(sTween(startRotation, endRotation));

    const sColor startColor = PluginMath::randomColor(m_startColorA, m_startColorB);
    const sColor endColor = PluginMath::randomColor(m_endColorA, m_endColorB);
    particle->setColorTween(startColor, endColor, sColor());
}

// Override point for emitters with their own particle class. The emitter owns the result and
// deletes it through the virtual destructor.
Particle2D* Emitter2D::createParticle()
{
    return new Particle2D();
}

// Needs a positive interval, which update() has checked. With an interval of 0.25, an accumulator
// of 0.625 becomes 0.125, and one of 0.75 becomes 0.25.
void Emitter2D::dropWholeIntervals()
{
    // What the one-by-one subtraction leaves: a remainder in (0, interval],
    // the interval itself when the accumulator is an exact multiple.
    const float rest = std::fmod(m_emitAccumulator, m_emitInterval);
    m_emitAccumulator = rest > 0.0f ? rest : m_emitInterval;
}

std::list<Particle2D*>::iterator Emitter2D::recycle(std::list<Particle2D*>::iterator active)
{
    // Taken before the splice: afterwards the node belongs to m_free, and stepping on from it
    // would leave the active list.
    auto next = std::next(active);
    m_free.splice(m_free.end(), m_active, active);
    return next;
}
