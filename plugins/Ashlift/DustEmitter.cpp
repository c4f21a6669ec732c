/*
 * Runs a stream of dust motes and takes each one back once its whole extent has passed the top or
 * bottom limit. The base emitter moves the motes first, the limit check then works on their new
 * positions, and the arrays are filled last, after the recycling.
 */
#include "DustEmitter.h"

#include "DustParticle.h"

void DustEmitter::setLimits(float top, float bottom)
{
    m_topLimit = top;
    m_bottomLimit = bottom;
}

void DustEmitter::update(int ms)
{
    Emitter2D::update(ms);
    for (auto it = m_active.begin(); it != m_active.end();) {
        const Particle2D* p = *it;
        const float y = p->body().position.y();
        // A mote keeps its start size for life, so that size serves as the margin here.
        const float size = p->sizeTween().start;
        if (y - size > m_topLimit || y + size < m_bottomLimit)
            it = recycle(it);
        else
            ++it;
    }
    fillArrays();
}

void DustEmitter::initParticle(Particle2D* particle)
{
    // One draw decides both size and speed: u = 0 gives the minimum size at speed 80, u = 1 the
    // maximum size at 160.
    const float u = PluginMath::random(0.0f, 1.0f);
    const float size = PluginMath::lerp(m_startSize.min, m_startSize.max, u);
    particle->setSizeTween(sTween(size, size));

    QVector2D position = m_body.position;
    // Spawned just below the emission line, so a mote rises into view whole.
    if (m_halfSpawnWidth != 0.0f) {
        const float offsetX = PluginMath::random(-m_halfSpawnWidth, m_halfSpawnWidth);
        position = QVector2D(m_body.position.x() + offsetX, m_body.position.y() - size);
    }
    particle->body().setPosition(position);

    const float directionX = m_directionX.pick();
    const float directionY = m_directionY.pick();
    particle->body().velocity =
        PluginMath::normalized(QVector2D(directionX, directionY)) * (BaseSpeed * (1.0f + u));

    particle->setLife(sLife(0.0f, 1.0f));

    const PluginMath::sColor color = PluginMath::randomColor(m_startColorA, m_startColorB);
    particle->setColorTween(color, color, color);
}

Particle2D* DustEmitter::createParticle()
{
    return new DustParticle();
}
