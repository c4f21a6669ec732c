#pragma once

#include "DMXGlobal.h"
#include "DMXLayer.h"
#include "Mutex.h"

#include <cstdint>

class DMXCommandTarget;

// The rig input's control block: 11 global channels from the start port on,
// then 18 channels for each of up to four layers.  The receiver's thread
// stores values (receive); the GUI thread's rig-input timer latches them and
// turns every changed group into one command (flush).
class DMXInterface
{
public:
    static constexpr int kLayerCount = 4;
    static constexpr int kBlockChannels = DMXGlobal::kChannelCount + kLayerCount * DMXLayer::kChannelCount;

    DMXInterface();
    virtual ~DMXInterface();

    DMXInterface(const DMXInterface&) = delete;
    DMXInterface& operator=(const DMXInterface&) = delete;

    virtual void reset();
    // data begins at the start port.  Receiver's thread.
    virtual void receive(const uint8_t* data, unsigned length);
    // GUI thread; true when any group had changes.
    virtual bool flush();
    virtual uint16_t universe() const { return m_universe; }
    virtual void setUniverse(uint16_t universe) { m_universe = universe; }
    virtual uint16_t port() const { return m_port; }
    virtual void setPort(uint16_t port) { m_port = port; }
    virtual bool isActive() const { return m_universe != 0 && m_port != 0; }
    virtual uint8_t layerCount() const { return m_layerCount; }
    // Counts above four become four.
    virtual void setLayerCount(uint8_t layers);
    virtual bool createLayers();
    virtual void destroyLayers();

    // Null restores the engine's command processor.
    void setCommandTarget(DMXCommandTarget* target);

private:
    Mutex m_lock;
    DMXGlobal m_global;
    DMXLayer* m_layers[kLayerCount] = {};
    uint16_t m_universe = 0;
    uint16_t m_port = 0;
    uint8_t m_layerCount = 0;
    DMXCommandTarget* m_target;
};
