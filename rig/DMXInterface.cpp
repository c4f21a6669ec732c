/*
 * Splits each received block between the global channels and the layers, and on flush() turns the
 * changes into commands. The lock covers the received values and the latching, while commands are
 * built from the latched copies after it is released. Those copies are not locked, so flush() must
 * not run on two threads at once.
 */
#include "DMXInterface.h"

#include "DMXCommandTarget.h"

#include <algorithm>
#include <mutex>
#include <new>

DMXInterface::DMXInterface() : m_target(DMXCommandTarget::engineTarget())
{
    // One failed allocation drops every layer, so construction ends with all four or none; the
    // other methods skip null entries.
    if (!createLayers())
        destroyLayers();
    reset();
}

DMXInterface::~DMXInterface()
{
    destroyLayers();
}

void DMXInterface::setCommandTarget(DMXCommandTarget* target)
{
    m_target = target ? target : DMXCommandTarget::engineTarget();
}

void DMXInterface::reset()
{
    std::lock_guard<Mutex> guard(m_lock);
    m_global.reset();
    for (DMXLayer* layer : m_layers) {
        if (layer)
            layer->reset();
    }
}

void DMXInterface::receive(const uint8_t* data, unsigned length)
{
    if (!data || length == 0)
        return;
    std::lock_guard<Mutex> guard(m_lock);
    // used is the offset of the next part: with two layers, 11 + 18 + 18 = 47 bytes are used and
    // the rest is ignored.
    unsigned used = m_global.receive(data, length);
    for (int i = 0; i < m_layerCount && used < length; ++i) {
        // A missing layer still consumes its 18 channels, so the layers behind it keep their
        // positions.
        if (m_layers[i])
            used += m_layers[i]->receive(data + used, length - used);
        else
            used += std::min<unsigned>(length - used, DMXLayer::kChannelCount);
    }
}

bool DMXInterface::flush()
{
    {
        std::lock_guard<Mutex> guard(m_lock);
        m_global.latch();
        // Goes through all layers, not just the first m_layerCount, so changes received before the
        // count was lowered still go out.
        for (DMXLayer* layer : m_layers) {
            if (layer)
                layer->latch();
        }
    }
    // Commands run outside the lock: the engine may take its time, and the
    // receiver must not wait for it.
    bool changed = m_global.apply(*m_target);
    for (DMXLayer* layer : m_layers) {
        if (layer && layer->apply(*m_target))
            changed = true;
    }
    return changed;
}

void DMXInterface::setLayerCount(uint8_t layers)
{
    m_layerCount = std::min<uint8_t>(layers, kLayerCount);
}

bool DMXInterface::createLayers()
{
    bool ok = true;
    for (int i = 0; i < kLayerCount; ++i) {
        if (m_layers[i])
            continue;
        m_layers[i] = new (std::nothrow) DMXLayer(uint8_t(i));
        if (!m_layers[i])
            ok = false;
    }
    return ok;
}

void DMXInterface::destroyLayers()
{
    // Taken by reference so that the array entry itself becomes null and createLayers() can fill
    // it again.
    for (DMXLayer*& layer : m_layers) {
        delete layer;
        layer = nullptr;
    }
}
