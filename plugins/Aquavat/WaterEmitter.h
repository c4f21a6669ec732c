#pragma once

#include "Emitter2D.h"

// Drops that fall into the water: a drop below the level is taken back, and
// the emitter keeps how many sank in the last update and where.
class WaterEmitter : public Emitter2D
{
public:
    virtual float level() const;
    virtual void setLevel(float level);
    virtual void addLevel(float value);
    virtual int sunkCount() const;
    virtual float sunkSum() const;

    void update(int ms) override;
    // The arrays are filled once the sunk drops are gone (see update).
    void fillArrays() override;

protected:
    float m_level = 0.0f;
    int m_sunkCount = 0;
    float m_sunkSum = 0.0f;
};
