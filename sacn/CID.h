#pragma once

#include <cstdint>

// The 16-byte component identifier (a UUID) that names an sACN source in
// every packet. The bytes are kept in the order in which they travel.
class CID
{
public:
    static constexpr int kSize = 16;

    CID();
    CID(const CID& other);
    explicit CID(const uint8_t* bytes);
    virtual ~CID();

    CID& operator=(const CID& other);

    void copyTo(uint8_t* out) const;
    void copyFrom(const uint8_t* in);
    const uint8_t* bytes() const { return m_bytes; }

    bool operator==(const CID& other) const;
    bool operator!=(const CID& other) const { return !(*this == other); }
    // Unsigned byte order, first differing byte decides: orders the sources
    // of the receiver.
    bool operator<(const CID& other) const;

    // Reads hexadecimal digits from the start of the text and skips anything
    // else (hyphens, braces, blanks); unfilled bytes stay zero.
    static CID fromString(const char* text);

private:
    uint8_t m_bytes[kSize];
};
