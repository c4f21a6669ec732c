#pragma once

#include <QVector2D>

#include <cstdint>
#include <list>

#include "Particle2D.h"

// Qt's `emit` keyword would swallow Emitter2D::emit(); users of the framework
// are built with QT_NO_EMIT (set by the luma_pluginframework target).
#if defined(emit)
#error "Emitter2D.h needs QT_NO_EMIT: Qt's emit macro hides Emitter2D::emit()"
#endif

// A fixed pool of particles emitted from one point at a steady interval, with
// initial values picked from ranges, and drawn in one batch from client arrays
// (or one by one when the arrays were not requested).
class Emitter2D
{
public:
    // init() flag: keep vertex, texture-coordinate and colour arrays so that all
    // particles are drawn with one call.
    static constexpr unsigned int ClientArrays = 1u;

    Emitter2D();
    Emitter2D(const Emitter2D&) = delete;
    Emitter2D& operator=(const Emitter2D&) = delete;
    virtual ~Emitter2D();

    virtual void init(unsigned int count, unsigned int flags);
    // Every active particle returns to the pool; nothing is freed.
    virtual void clear();
    virtual sBody2D& body();
    virtual float spawnWidth() const;
    virtual void setSpawnWidth(float width);
    virtual float spawnHeight() const;
    virtual void setSpawnHeight(float height);
    virtual float timeScale() const;
    virtual void setTimeScale(float scale);
    virtual unsigned int texture() const;
    virtual void setTexture(unsigned int texture);
    virtual const QVector2D& force() const;
    virtual void setForce(const QVector2D& force);
    virtual float emitInterval() const;
    // Seconds between particles; 0 or less stops emitting.
    virtual void setEmitInterval(float seconds);
    virtual float drag() const;
    virtual void setDrag(float drag);
    virtual void directionRange(sFloatRange& x, sFloatRange& y) const;
    virtual void setDirectionRange(const sFloatRange& x, const sFloatRange& y);
    virtual const sFloatRange& speedRange() const;
    virtual void setSpeedRange(const sFloatRange& range);
    virtual const sFloatRange& lifetimeRange() const;
    virtual void setLifetimeRange(const sFloatRange& range);
    virtual void sizeRange(sFloatRange& start, sFloatRange& end) const;
    virtual void setSizeRange(const sFloatRange& start, const sFloatRange& end);
    virtual void rotationRange(sFloatRange& start, sFloatRange& end) const;
    virtual void setRotationRange(const sFloatRange& start, const sFloatRange& end);
    virtual void colorRange(PluginMath::sColor& startA, PluginMath::sColor& startB, PluginMath::sColor& endA,
                            PluginMath::sColor& endB) const;
    virtual void setColorRange(const PluginMath::sColor& startA, const PluginMath::sColor& startB,
                               const PluginMath::sColor& endA, const PluginMath::sColor& endB);
    virtual void update(int ms);
    virtual void draw();
    // Takes the particle that died first; nothing when the pool is exhausted.
    virtual void emit();
    virtual void freeArrays();
    virtual void fillArrays();
    virtual void initParticle(Particle2D* particle);
    virtual Particle2D* createParticle();

    std::size_t activeCount() const { return m_active.size(); }
    std::size_t freeCount() const { return m_free.size(); }
    const std::list<Particle2D*>& activeParticles() const { return m_active; }
    float emitAccumulator() const { return m_emitAccumulator; }
    bool hasArrays() const { return m_vertices != nullptr; }

protected:
    // Leaves the accumulator where subtracting whole intervals one by one would.
    void dropWholeIntervals();
    // Moves an active particle to the end of the pool without allocating;
    // returns the iterator after it.
    std::list<Particle2D*>::iterator recycle(std::list<Particle2D*>::iterator active);

    sBody2D m_body;
    float m_spawnWidth = 0.0f;
    float m_spawnHeight = 0.0f;
    float m_halfSpawnWidth = 0.0f;
    float m_halfSpawnHeight = 0.0f;
    float m_timeScale = 1.0f;
    unsigned int m_texture = 0;
    std::list<Particle2D*> m_active;
    std::list<Particle2D*> m_free;
    QVector2D m_force;
    float m_drag = 0.0f;
    float m_emitInterval = 0.0f;
    float m_emitAccumulator = 0.0f;
    sFloatRange m_directionX{-1.0f, 1.0f};
    sFloatRange m_directionY{-1.0f, 1.0f};
    sFloatRange m_speed;
    sFloatRange m_lifetime;
    sFloatRange m_startSize;
    sFloatRange m_endSize;
    sFloatRange m_startRotation;
    sFloatRange m_endRotation;
    PluginMath::sColor m_startColorA;
    PluginMath::sColor m_startColorB;
    PluginMath::sColor m_endColorA;
    PluginMath::sColor m_endColorB;
    float* m_vertices = nullptr;
    float* m_texCoords = nullptr;
    std::uint8_t* m_colors = nullptr;
    // Particles the arrays have room for; the pool may have grown past it
    // through a later init() without arrays.
    std::size_t m_arrayCapacity = 0;
};
