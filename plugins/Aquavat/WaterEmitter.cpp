/*
 * Runs the base emitter's step, then takes back the drops below the level and tallies them for the
 * caller, who reads the count and the sum of their x positions for a mean.
 */
#include "WaterEmitter.h"

float WaterEmitter::level() const
{
    return m_level;
}

void WaterEmitter::setLevel(float level)
{
    m_level = level;
}

void WaterEmitter::addLevel(float value)
{
    m_level += value;
}

int WaterEmitter::sunkCount() const
{
    return m_sunkCount;
}

float WaterEmitter::sunkSum() const
{
    return m_sunkSum;
}

void WaterEmitter::update(int ms)
{
    Emitter2D::update(ms);
    m_sunkCount = 0;
    m_sunkSum = 0.0f;
    for (auto it = m_active.begin(); it != m_active.end();) {
        const float x = (*it)->body().position.x();
        // A drop exactly at the level stays; x was read above because recycle takes the drop away.
        if ((*it)->body().position.y() < m_level) {
            m_sunkSum += x;
            ++m_sunkCount;
            it = recycle(it);
        } else {
            ++it;
        }
    }
    // The qualified call bypasses the empty override below, so the arrays hold only the drops
    // left.
    Emitter2D::fillArrays();
}

void WaterEmitter::fillArrays()
{
}
