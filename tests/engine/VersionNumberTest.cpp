/*
 * Checks how a version's four 16-bit fields become text, are read back from text and compare with
 * one another. Two of the tests walk a table of cases. The parsing one compares results through
 * toString, so it relies on the text form that the first test establishes.
 */
#include "VersionNumber.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNumber, TextFormHasNoLeadingZeros)
{
    EXPECT_EQ(VersionNumber(1, 2, 0, 15).toString().toStdString(), "1.2.0.15");
    EXPECT_EQ(VersionNumber().toString().toStdString(), "0.0.0.0");
    EXPECT_EQ(VersionNumber(65535, 0, 7, 65535).toString().toStdString(), "65535.0.7.65535");

    VersionNumber v(1, 2, 3, 4);
    v.clear();
    EXPECT_EQ(v.toString().toStdString(), "0.0.0.0");
    v.set(4, 3, 2, 1);
    EXPECT_EQ(v.major(), 4);
    EXPECT_EQ(v.minor(), 3);
    EXPECT_EQ(v.build(), 2);
    EXPECT_EQ(v.revision(), 1);
}

TEST(VersionNumber, ParseSkipsEmptyPartsAndZeroesUnreadableOnes)
{
    // Empty parts take no field: in 1..2 the 2 becomes the second field. An unreadable part does
    // take one, as 0, so a.3.x.9 keeps 3 second and 9 fourth. Missing fields are 0 and a fifth
    // part is dropped.
    const struct
    {
        const char* text;
        const char* parsed;
    } cases[] = {
        {"", "0.0.0.0"},
        {"1.2.0.15", "1.2.0.15"},
        {"1..2", "1.2.0.0"},
        {".3.", "3.0.0.0"},
        {"7", "7.0.0.0"},
        {"1.2.3.4.5", "1.2.3.4"},
        {"a.3.x.9", "0.3.0.9"},
        // does not fit 16 bits
        {"70000.1", "0.1.0.0"},
        {"-1.1", "0.1.0.0"},
        {"65535.65535.65535.65535", "65535.65535.65535.65535"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VersionNumber::fromString(QString::fromLatin1(c.text)).toString().toStdString(), c.parsed) << c.text;
}

TEST(VersionNumber, OrderIsLexicographic)
{
    // Only <= is exercised; equal versions count as ordered.
    const struct
    {
        VersionNumber a;
        VersionNumber b;
        bool lessOrEqual;
    } cases[] = {
        {VersionNumber(0, 0, 0, 9), VersionNumber(0, 0, 0, 9), true},
        {VersionNumber(0, 0, 0, 3), VersionNumber(0, 0, 0, 9), true},
        {VersionNumber(0, 0, 1, 0), VersionNumber(0, 0, 0, 9), false},
        {VersionNumber(0, 2, 0, 9), VersionNumber(0, 0, 0, 9), false},
        // an earlier field decides over any later one
        {VersionNumber(1, 0, 0, 0), VersionNumber(0, 9, 9, 9), false},
        {VersionNumber(0, 9, 9, 9), VersionNumber(1, 0, 0, 0), true},
        {VersionNumber(2, 1, 0, 0), VersionNumber(2, 0, 65535, 65535), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.a <= c.b, c.lessOrEqual) << c.a.toString().toStdString() << " <= "
                                               << c.b.toString().toStdString();
}

} // namespace
