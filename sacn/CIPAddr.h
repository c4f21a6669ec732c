#pragma once

#include <cstdint>

// A network address as the transport passes it around: the identifier of the
// network interface it belongs to, a port (host order) and 16 address bytes
// in network order. IPv4 a.b.c.d sits in bytes 12..15 with bytes 0..11 zero.
class CIPAddr
{
public:
    static constexpr int kAnyInterface = -1;
    static constexpr int kAddressSize = 16;

    CIPAddr();
    CIPAddr(const CIPAddr& other);
    CIPAddr(int netInterface, uint16_t port, uint32_t ipv4HostOrder);
    virtual ~CIPAddr();

    CIPAddr& operator=(const CIPAddr& other);

    int netInterface() const { return m_netInterface; }
    void setNetInterface(int id) { m_netInterface = id; }
    uint16_t port() const { return m_port; }
    void setPort(uint16_t port) { m_port = port; }
    const uint8_t* address() const { return m_address; }
    void setAddress(const uint8_t* bytes);
    // Bytes 12..15 as a big-endian number.
    uint32_t ipv4() const;
    void setIPv4(uint32_t hostOrder);

    bool operator==(const CIPAddr& other) const;
    bool operator!=(const CIPAddr& other) const { return !(*this == other); }
    // Address bytes, then port, then interface: the key order of multicast
    // memberships.
    bool operator<(const CIPAddr& other) const;

    bool isIPv4() const;
    bool isMulticast() const;

    // "a.b.c.d[:port[,interface]]" or "[h:h:h:h:h:h:h:h][:port[,interface]]";
    // anything else gives the default address.
    static CIPAddr fromString(const char* text);

private:
    int m_netInterface;
    uint16_t m_port;
    uint8_t m_address[kAddressSize];
};
