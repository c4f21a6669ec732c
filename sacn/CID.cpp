/*
 * Copies, compares and parses identifiers as 16 raw bytes; the byte pointers passed in carry no
 * length, so each must have 16 bytes behind it.
 */
#include "CID.h"

#include <cstring>

CID::CID()
{
    std::memset(m_bytes, 0, kSize);
}

CID::CID(const CID& other)
{
    std::memcpy(m_bytes, other.m_bytes, kSize);
}

CID::CID(const uint8_t* bytes)
{
    std::memcpy(m_bytes, bytes, kSize);
}

CID::~CID() = default;

CID& CID::operator=(const CID& other)
{
    // Self-assignment makes source and target overlap, which memmove permits and memcpy does not.
    std::memmove(m_bytes, other.m_bytes, kSize);
    return *this;
}

void CID::copyTo(uint8_t* out) const
{
    std::memcpy(out, m_bytes, kSize);
}

void CID::copyFrom(const uint8_t* in)
{
    std::memcpy(m_bytes, in, kSize);
}

bool CID::operator==(const CID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, kSize) == 0;
}

bool CID::operator<(const CID& other) const
{
    return std::memcmp(m_bytes, other.m_bytes, kSize) < 0;
}

static int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Digits fill the bytes from the first, high half before low: "1a-2" gives 0x1A, 0x20, then zeros.
// Null text gives all zeros, and reading stops after 32 digits.
CID CID::fromString(const char* text)
{
    CID result;
    if (!text)
        return result;
    int nibble = 0; // digits taken so far
    for (const char* p = text; *p && nibble < 2 * kSize; ++p) {
        const int v = hexValue(*p);
        if (v < 0)
            continue;
        uint8_t& byte = result.m_bytes[nibble / 2];
        if (nibble % 2 == 0)
            byte = uint8_t(v << 4);
        else
            byte = uint8_t(byte | v);
        ++nibble;
    }
    return result;
}
