#pragma once

#include <QVector2D>

#include <cstdint>

#include "PluginMath.h"

// A point mass. Fields are public so that effects can move a body directly;
// setPosition() is the "teleport" form, which also drops what the body was
// doing so that it does not fly off with a velocity meant for its old place.
struct sBody2D
{
    float mass = 0.01f;
    float inverseMass = 100.0f;
    QVector2D position;
    QVector2D velocity;
    QVector2D force;

    // 0 would make the inverse infinite: it is ignored.
    void setMass(float value);
    void setPosition(const QVector2D& value);
    // Semi-implicit Euler: velocity first, then position with the new velocity.
    void integrate(float dt);
};

struct sFloatRange
{
    float min = 0.0f;
    float max = 0.0f;

    sFloatRange() = default;
    sFloatRange(float lo, float hi) : min(lo), max(hi) {}
    // One draw from the shared generator.
    float pick() const { return PluginMath::random(min, max); }
};

struct sTween
{
    float start = 0.0f;
    float end = 0.0f;
    float current = 0.0f;

    sTween() = default;
    sTween(float s, float e, float c = 0.0f) : start(s), end(e), current(c) {}
};

struct sColorTween
{
    PluginMath::sColor start;
    PluginMath::sColor end;
    PluginMath::sColor current;
};

// Seconds.
struct sLife
{
    float elapsed = 0.0f;
    float lifetime = 1.0f;

    sLife() = default;
    sLife(float e, float l) : elapsed(e), lifetime(l) {}
};

// One pooled particle of an Emitter2D. Subclasses add behaviour by overriding
// update() (and setLife() to reset their own state when recycled).
class Particle2D
{
public:
    // Floats per quad in the vertex array, bytes per quad in the colour array.
    static constexpr int QuadFloats = 8;
    static constexpr int QuadColorBytes = 16;

    Particle2D() = default;
    virtual ~Particle2D() = default;

    virtual bool isDead() const;
    virtual const sBody2D& body() const;
    virtual sBody2D& body();
    virtual const sLife& life() const;
    // A lifetime of exactly 0 is ignored: it would divide the tweens by zero.
    virtual void setLife(const sLife& life);
    virtual const sTween& sizeTween() const;
    virtual void setSizeTween(const sTween& tween);
    virtual const sTween& rotationTween() const;
    virtual void setRotationTween(const sTween& tween);
    virtual const sColorTween& colorTween() const;
    virtual void setColorTween(const PluginMath::sColor& start, const PluginMath::sColor& end,
                               const PluginMath::sColor& current);
    // The axis-aligned quad of the current size, corners counter-clockwise from
    // bottom-left, colour as red, green, blue, alpha on every corner.
    virtual void writeQuad(float* vertices, std::uint8_t* colors) const;
    virtual void update(float dt, const QVector2D& force, float drag);
    // One particle in immediate style; the emitter has the vertex array enabled.
    virtual void draw() const;

protected:
    sBody2D m_body;
    sLife m_life;
    sTween m_size;
    sTween m_rotation;
    sColorTween m_color;
};
