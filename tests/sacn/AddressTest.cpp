// Component identifiers, network addresses and the receiver's source keys:
// text forms, comparison and the multicast test.

#include <gtest/gtest.h>

#include "CID.h"
#include "CIPAddr.h"
#include "SourceKey.h"

// Each spelling has to give the same sixteen bytes, so letter case, braces and hyphens must not
// influence the result.
TEST(CIDText, ReadsUuidTextsInEveryCommonSpelling)
{
    // The bytes stand in the order in which the digit pairs appear in the text: 6ba7b810 becomes
    // 6b a7 b8 10, with no group swapped to little-endian.
    const uint8_t expected[16] = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                                  0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
    const char* texts[] = {
        "6ba7b810-9dad-11d1-80b4-00c04fd430c8",
        "6BA7B810-9DAD-11D1-80B4-00C04FD430C8",
        "{6ba7b810-9dad-11d1-80b4-00c04fd430c8}",
        "6ba7b8109dad11d180b400c04fd430c8",
        "6ba7b810-9dad-11d1-80b4-00c04fd430c8ffff", // digits past 16 bytes are ignored
    };
    for (const char* t : texts)
        EXPECT_EQ(CID::fromString(t), CID(expected)) << t;
}

// Text without a usable digit gives the zero CID, and text that ends early fills only the leading
// bytes.
TEST(CIDText, ShortAndEmptyTexts)
{
    EXPECT_EQ(CID::fromString(""), CID());
    EXPECT_EQ(CID::fromString(nullptr), CID());
    // None of these letters is a hex digit, so nothing is collected and the result equals a
    // default CID.
    EXPECT_EQ(CID::fromString("{ghijk-xyz}"), CID());

    const CID shortCid = CID::fromString("0102a");
    // The pairs 01 and 02 fill two bytes and the lone "a" becomes 0xA0, not 0x0A. The thirteen
    // bytes not listed are zero, as the unfilled part of the CID must be.
    const uint8_t expected[16] = {0x01, 0x02, 0xA0};
    EXPECT_EQ(shortCid, CID(expected)) << "an odd last digit is the high half of its byte";
}

TEST(CIDOrder, ComparesAsUnsignedBytes)
{
    // The first byte decides: 0x01 is below 0x80 only when bytes are unsigned, since a signed 0x80
    // would be -128. The second bytes are ordered the other way round, so a comparison that
    // started from the end would fail too.
    const uint8_t low[16] = {0x01, 0xFF};
    const uint8_t high[16] = {0x80, 0x00};
    EXPECT_TRUE(CID(low) < CID(high));
    EXPECT_FALSE(CID(high) < CID(low));
    EXPECT_FALSE(CID(low) < CID(low));

    CID copy;
    copy = CID(high);
    uint8_t out[16] = {};
    copy.copyTo(out);
    EXPECT_EQ(out[0], 0x80);
    EXPECT_NE(copy, CID(low));
}

TEST(SourceKeyOrder, CidFirstThenUniverse)
{
    const uint8_t lowBytes[16] = {0x01, 0xFF};
    const uint8_t highBytes[16] = {0x80, 0x00};
    const CID low(lowBytes);
    const CID high(highBytes);
    // Each row gives the expected results of a < b and b < a; both false stands for equal keys.
    const struct
    {
        SourceKey a, b;
        bool less, greater;
    } cases[] = {
        {{low, 1}, {low, 2}, true, false},      // same source: the universe decides
        {{low, 7}, {low, 7}, false, false},     // equal keys
        {{low, 9}, {high, 1}, true, false},     // the CID wins over the universe
        {{high, 1}, {low, 9}, false, true},     // bytes compare unsigned
        {{CID(), 0}, {low, 0}, true, false},    // the zero CID sorts first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.a.universe << " vs " << c.b.universe;
        EXPECT_EQ(c.b < c.a, c.greater) << c.a.universe << " vs " << c.b.universe;
        // Equality has to agree with the ordering: two keys are equal exactly when neither sorts
        // before the other. An ordered container would otherwise merge or separate keys
        // differently from ==.
        EXPECT_EQ(c.a == c.b, !c.less && !c.greater);
    }
}

TEST(CIPAddrText, ParsesBothForms)
{
    struct Case
    {
        const char* text;
        uint32_t ipv4;
        uint16_t port;
        int netIntf;
    };
    // A missing port reads as 0 and a missing interface as -1. In the last row 300 - 256 = 44 and
    // 70000 - 65536 = 4464, so oversized numbers wrap instead of refusing the text.
    const Case v4[] = {
        {"192.168.1.10", 0xC0A8010Au, 0, -1},
        {"239.255.0.1:5568", 0xEFFF0001u, 5568, -1},
        {"10.0.0.2:5568,3", 0x0A000002u, 5568, 3},
        {"300.1.1.1:70000", (44u << 24) | 0x010101u, 4464, -1}, // each number modulo its field
    };
    for (const Case& c : v4) {
        const CIPAddr a = CIPAddr::fromString(c.text);
        EXPECT_TRUE(a.isIPv4()) << c.text;
        EXPECT_EQ(a.ipv4(), c.ipv4) << c.text;
        EXPECT_EQ(a.port(), c.port) << c.text;
        EXPECT_EQ(a.netInterface(), c.netIntf) << c.text;
    }

    // The bracketed form fills all sixteen address bytes, high byte of each group first, so ff18
    // lands in bytes 0 and 1. The leading 0xFF is what makes it multicast.
    const CIPAddr m = CIPAddr::fromString("[ff18:0:0:0:0:0:0:1]:5568");
    EXPECT_EQ(m.address()[0], 0xFF);
    EXPECT_EQ(m.address()[1], 0x18);
    EXPECT_EQ(m.address()[15], 0x01);
    EXPECT_EQ(m.port(), 5568);
    EXPECT_TRUE(m.isMulticast());
    EXPECT_FALSE(m.isIPv4());

    const CIPAddr l = CIPAddr::fromString("[fe80:0:0:0:0:0:0:1]");
    EXPECT_EQ(l.address()[0], 0xFE);
    EXPECT_EQ(l.port(), 0);
    EXPECT_FALSE(l.isMulticast());

    // The interface follows the port after a comma, as in the IPv4 form.
    const CIPAddr withIntf = CIPAddr::fromString("[0:0:0:0:0:0:0:1]:1,7");
    EXPECT_EQ(withIntf.netInterface(), 7);
}

TEST(CIPAddrText, AnythingElseGivesTheDefault)
{
    // Each text is incomplete or not numeric, and the whole result must be the default:
    // "eth0:5568" may not leave its port behind, nor "1.2.3" its three numbers.
    for (const char* t : {"", "localhost", "1.2.3", "[1:2:3]", "eth0:5568"}) {
        EXPECT_EQ(CIPAddr::fromString(t), CIPAddr()) << t;
    }
    EXPECT_EQ(CIPAddr::fromString(nullptr), CIPAddr());
    const CIPAddr d;
    EXPECT_EQ(d.netInterface(), -1);
    EXPECT_EQ(d.port(), 0);
    EXPECT_EQ(d.ipv4(), 0u);
}

TEST(CIPAddrKinds, MulticastAndIPv4Forms)
{
    struct Case
    {
        uint32_t ipv4;
        bool multicast;
    };
    const Case cases[] = {
        {0xE0000001u, true},  // 224.0.0.1
        {0xEFFFFFFFu, true},  // 239.255.255.255
        {0xDFFFFFFFu, false}, // 223.255.255.255
        {0xF0000001u, false}, // 240.0.0.1
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIPAddr(-1, 0, c.ipv4).isMulticast(), c.multicast) << std::hex << c.ipv4;

    uint8_t mapped[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 239, 1, 2, 3};
    CIPAddr a;
    a.setAddress(mapped);
    EXPECT_TRUE(a.isIPv4()) << "::ffff:a.b.c.d counts as IPv4";
    EXPECT_TRUE(a.isMulticast());
    // Changing one byte of the prefix is enough to make it an ordinary IPv6 address.
    mapped[10] = 0x12;
    a.setAddress(mapped);
    EXPECT_FALSE(a.isIPv4());
}

TEST(CIPAddrOrder, AddressThenPortThenInterface)
{
    // The constructor takes interface, port and IPv4 address in that order. These two differ in
    // the interface alone, which must still make them unequal.
    const CIPAddr one(1, 5568, 0xEFFF0001u);
    const CIPAddr two(2, 5568, 0xEFFF0001u);
    EXPECT_NE(one, two);
    EXPECT_TRUE(one < two);
    EXPECT_FALSE(two < one);

    // The smaller address carries the larger port and interface, so a comparison that began with
    // either of those would give the opposite answer.
    EXPECT_TRUE(CIPAddr(9, 9999, 0x0A000001u) < CIPAddr(0, 1, 0x0A000002u)) << "address decides first";
    EXPECT_TRUE(CIPAddr(9, 1, 0x0A000001u) < CIPAddr(0, 2, 0x0A000001u)) << "then the port";
    // Taken as unsigned, -1 would be the largest interface number and sort last.
    EXPECT_TRUE(CIPAddr(-1, 1, 0x0A000001u) < CIPAddr(0, 1, 0x0A000001u)) << "interface compared signed";

    CIPAddr copy;
    copy = two;
    EXPECT_EQ(copy, two);
    copy.setIPv4(0x01020304u);
    EXPECT_EQ(copy.address()[12], 1);
    EXPECT_EQ(copy.address()[15], 4);
}
