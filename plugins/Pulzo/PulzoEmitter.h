#pragma once

#include "Emitter2D.h"

// Particles that ride on Pulzo's floor and are kicked upwards by it.
class PulzoEmitter : public Emitter2D
{
public:
    // Upward speed of a kicked particle: KickSpeed .. KickSpeed + KickSpread.
    static constexpr float KickSpeed = 80.0f;
    static constexpr float KickSpread = 20.0f;

    PulzoEmitter();

    // Emits until the pool is empty.
    virtual void emitAll();
    // Every particle below y is lifted onto it; with kick it is also thrown up.
    virtual void raiseTo(float y, bool kick);
};
