#pragma once

#include "Mutex.h"
#include "OSCGlobal.h"
#include "OscAddressEntry.h"
#include "OscValue.h"

#include <oscpack/osc/OscPacketListener.h>
#include <oscpack/osc/OscReceivedElements.h>

#include <cstdint>
#include <map>
#include <string>

class OSCLayer;

// Receives OSC packets on the OSC thread and stores what they set, per
// parameter with a change mask, under one lock; flush() (GUI thread) latches
// the changes and turns them into engine commands.  Every packet, however it
// is formed, is either stored whole or dropped: nothing a sender sends can
// throw out of here.
class OSCInterface : public osc::OscPacketListener
{
public:
    static constexpr int LayerCount = 4;

    OSCInterface();
    ~OSCInterface() override;

    OSCInterface(const OSCInterface&) = delete;
    OSCInterface& operator=(const OSCInterface&) = delete;

    void ProcessPacket(const char* data, int size, const IpEndpointName& remoteEndpoint) override;

protected:
    void ProcessBundle(const osc::ReceivedBundle& bundle, const IpEndpointName& remoteEndpoint) override;
    void ProcessMessage(const osc::ReceivedMessage& message, const IpEndpointName& remoteEndpoint) override;

public:
    virtual void reset();
    // GUI thread: true when any block had changes.
    virtual bool flush();
    virtual bool isActive() const;
    virtual std::uint16_t port() const;
    virtual void setPort(std::uint16_t port);
    virtual bool createLayers();
    virtual void destroyLayers();
    virtual void handleMessage(const osc::ReceivedMessage& message);
    virtual void handleGlobal(const osc::ReceivedMessage& message, const OscAddressEntry& entry);
    virtual void handleLayer(const osc::ReceivedMessage& message, const OscAddressEntry& entry);
    virtual bool convertArgument(const osc::ReceivedMessage& message, int type, OscValue& value);
    virtual bool toInteger(const osc::ReceivedMessage& message, OscValue& value);
    virtual bool toColorInteger(const osc::ReceivedMessage& message, OscValue& value);
    virtual bool toFloat(const osc::ReceivedMessage& message, OscValue& value);
    virtual bool toPoint(const osc::ReceivedMessage& message, OscValue& value);

    // One argument by its type tag; false for strings, symbols, blobs,
    // arrays and non-finite numbers.  Numbers outside the target's range
    // saturate at its limits.
    static bool argumentToInteger(const osc::ReceivedMessageArgument& argument, std::int32_t& out);
    static bool argumentToFloat(const osc::ReceivedMessageArgument& argument, float& out);

    using AddressMap = std::map<std::string, OscAddressEntry, std::less<>>;
    // Every address the input answers, exact and case-sensitive.
    static const AddressMap& addressMap();

    // Checks the whole packet, nested bundles included, against its own
    // bytes before anything is parsed or stored: a packet that fails
    // anywhere is dropped before any of its messages takes effect.
    static bool isWellFormed(const char* data, int size);

private:
    Mutex m_lock;
    OSCGlobal m_global;
    OSCLayer** m_layers = nullptr;
    std::uint16_t m_port = 0;
    bool m_insideBundle = false;
};
