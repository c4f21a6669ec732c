/*
 * Keeps an address as an interface id, a host-order port and 16 raw bytes, and converts between
 * that form, 32-bit IPv4 numbers and text. IPv4 values go in through setIPv4, which fromString
 * also uses, so both zero the leading twelve bytes and the results compare equal. Equality and
 * ordering look at the same three parts, which lets an address serve as a key in ordered
 * containers.
 */
#include "CIPAddr.h"

#include <cstdio>
#include <cstring>

CIPAddr::CIPAddr() : m_netInterface(kAnyInterface), m_port(0)
{
    std::memset(m_address, 0, kAddressSize);
}

CIPAddr::CIPAddr(const CIPAddr& other)
    : m_netInterface(other.m_netInterface), m_port(other.m_port)
{
    std::memcpy(m_address, other.m_address, kAddressSize);
}

CIPAddr::CIPAddr(int netInterface, uint16_t port, uint32_t ipv4HostOrder)
    : m_netInterface(netInterface), m_port(port)
{
    setIPv4(ipv4HostOrder);
}

CIPAddr::~CIPAddr() = default;

CIPAddr& CIPAddr::operator=(const CIPAddr& other)
{
    // There is no self-assignment test: the scalar copies are harmless then, and memmove, unlike
    // memcpy, allows source and destination to be the same bytes.
    m_netInterface = other.m_netInterface;
    m_port = other.m_port;
    std::memmove(m_address, other.m_address, kAddressSize);
    return *this;
}

// The caller must supply 16 readable bytes in network order; port and interface stay as they are.
void CIPAddr::setAddress(const uint8_t* bytes)
{
    std::memcpy(m_address, bytes, kAddressSize);
}

uint32_t CIPAddr::ipv4() const
{
    return (uint32_t(m_address[12]) << 24) | (uint32_t(m_address[13]) << 16) |
           (uint32_t(m_address[14]) << 8) | uint32_t(m_address[15]);
}

void CIPAddr::setIPv4(uint32_t hostOrder)
{
    std::memset(m_address, 0, 12);
    // The highest byte goes first: 0xEFFF0001 is stored as 239, 255, 0, 1.
    m_address[12] = uint8_t(hostOrder >> 24);
    m_address[13] = uint8_t(hostOrder >> 16);
    m_address[14] = uint8_t(hostOrder >> 8);
    m_address[15] = uint8_t(hostOrder);
}

bool CIPAddr::operator==(const CIPAddr& other) const
{
    return std::memcmp(m_address, other.m_address, kAddressSize) == 0 && m_port == other.m_port &&
           m_netInterface == other.m_netInterface;
}

bool CIPAddr::operator<(const CIPAddr& other) const
{
    const int c = std::memcmp(m_address, other.m_address, kAddressSize);
    if (c != 0)
        return c < 0;
    if (m_port != other.m_port)
        return m_port < other.m_port;
    return m_netInterface < other.m_netInterface;
}

bool CIPAddr::isIPv4() const
{
    for (int i = 0; i < 10; ++i)
        if (m_address[i] != 0)
            return false;
    // Both the plain form and the mapped form ::ffff:a.b.c.d count, and so does the all-zero
    // default address.
    const bool zero = m_address[10] == 0 && m_address[11] == 0;
    const bool mapped = m_address[10] == 0xFF && m_address[11] == 0xFF;
    return zero || mapped;
}

bool CIPAddr::isMulticast() const
{
    if (isIPv4())
        return m_address[12] >= 224 && m_address[12] <= 239;
    return m_address[0] == 0xFF;
}

CIPAddr CIPAddr::fromString(const char* text)
{
    CIPAddr result;
    if (!text)
        return result;

    int v4[6] = {};
    const int n4 = std::sscanf(text, "%d.%d.%d.%d:%d,%d", &v4[0], &v4[1], &v4[2], &v4[3], &v4[4], &v4[5]);
    if (n4 >= 4) {
        // Each number is taken modulo 256 (the port modulo 65536), as the
        // low bits of the value read.
        result.setIPv4((uint32_t(uint8_t(v4[0])) << 24) | (uint32_t(uint8_t(v4[1])) << 16) |
                       (uint32_t(uint8_t(v4[2])) << 8) | uint32_t(uint8_t(v4[3])));
        if (n4 >= 5)
            result.m_port = uint16_t(v4[4]);
        if (n4 >= 6)
            result.m_netInterface = v4[5];
        return result;
    }

    unsigned g[8] = {};
    int tail[2] = {};
    const int n6 = std::sscanf(text, "[%x:%x:%x:%x:%x:%x:%x:%x]:%d,%d", &g[0], &g[1], &g[2], &g[3], &g[4],
                               &g[5], &g[6], &g[7], &tail[0], &tail[1]);
    if (n6 >= 8) {
        for (int i = 0; i < 8; ++i) {
            result.m_address[2 * i] = uint8_t(g[i] >> 8);
            result.m_address[2 * i + 1] = uint8_t(g[i]);
        }
        if (n6 >= 9)
            result.m_port = uint16_t(tail[0]);
        if (n6 >= 10)
            result.m_netInterface = tail[1];
        return result;
    }
    return CIPAddr();
}
