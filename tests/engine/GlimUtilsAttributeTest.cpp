/*
 * Checks how the XML attribute readers turn text into numbers and flags, and what they leave in
 * the output when they fail. Tables of cases run through one helper, which builds an element per
 * case, presets the output and compares both the result and the final value. The rule behind the
 * tables is that an absent attribute leaves the output alone, while unreadable text sets it to
 * zero or false; both return false. The last test covers adding child elements to a document.
 */
#include "GlimUtils.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include <cstdint>
#include <vector>

namespace {

const char* const Attribute = "Value";

// Text of the attribute, or null for an element without it.
template <typename T>
struct ReadCase
{
    const char* text;
    int base;
    bool ok;
    T expected;
};

// Every reader is called with the same four arguments; those without a base parameter are wrapped
// in a lambda that drops it. before is what the output holds ahead of the call and should differ
// from zero, or an untouched output could not be told from a reset one.
template <typename T, typename Reader>
void checkReads(const std::vector<ReadCase<T>>& cases, T before, Reader read)
{
    QDomDocument document;
    for (const ReadCase<T>& c : cases) {
        // Names the text and base in a failure message, as all cases share the same two checks.
        SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(absent)") << " base " << c.base);
        QDomElement element = document.createElement(QStringLiteral("Item"));
        if (c.text)
            element.setAttribute(QString::fromLatin1(Attribute), QString::fromLatin1(c.text));
        T out = before;
        EXPECT_EQ(read(element, QString::fromLatin1(Attribute), out, c.base), c.ok);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(GlimUtilsAttributes, FloatReaderRejectsTextAndNonFiniteNumbers)
{
    const float before = 7.0f;
    checkReads<float>(
        {
            {nullptr, 10, false, before},
            {"", 10, false, before},
            {"0.2500", 10, true, 0.25f},
            {"-1.5", 10, true, -1.5f},
            {"abc", 10, false, 0.0f},
            // Qt converts these happily; a show value must still be finite.
            {"nan", 10, false, 0.0f},
            {"inf", 10, false, 0.0f},
            {"-inf", 10, false, 0.0f},
            {"1e40", 10, false, 0.0f},
        },
        before, [](const QDomElement& e, const QString& n, float& out, int) {
            // This reader takes no base, so the 10 in the table has no effect. The text "1e40"
            // fails because it is beyond the largest float, about 3.4e38.
            return GlimUtils::readFloatAttribute(e, n, out);
        });

    // A missing element reads like a missing attribute.
    float out = before;
    EXPECT_FALSE(GlimUtils::readFloatAttribute(QDomElement(), QString::fromLatin1(Attribute), out));
    EXPECT_EQ(out, before);
}

TEST(GlimUtilsAttributes, WholeNumberReadersKeepTheirRangeAndBase)
{
    // 65535 is the largest 16-bit value. One more, or a negative number, is refused and does not
    // wrap around. The same "ff" is 255 in base 16 and an error in base 10.
    checkReads<std::uint16_t>(
        {
            {nullptr, 10, false, 7},
            {"65535", 10, true, 65535},
            {"65536", 10, false, 0},
            {"-1", 10, false, 0},
            {"ff", 16, true, 255},
            {"ff", 10, false, 0},
        },
        7, GlimUtils::readUShortAttribute);

    checkReads<std::uint32_t>(
        {
            {nullptr, 16, false, 7},
            {"ff102030", 16, true, 0xff102030u},
            {"12", 16, true, 18},
            {"4294967296", 10, false, 0},
            {"x", 16, false, 0},
        },
        7, GlimUtils::readUIntAttribute);

    // Always decimal, and 32 bits wide even where unsigned long is wider.
    checkReads<std::uint32_t>(
        {
            {nullptr, 0, false, 7},
            {"4294967295", 0, true, 4294967295u},
            {"4294967296", 0, false, 0},
            {"ff", 0, false, 0},
        },
        7, [](const QDomElement& e, const QString& n, std::uint32_t& out, int) {
            // The base is dropped here too, so the zeros in the table are fillers. "ff" fails
            // because this reader takes decimal digits.
            return GlimUtils::readULongAttribute(e, n, out);
        });

    // Covers the upper end of the signed range: 7fffffff in base 16 is 2147483647, and 2147483648
    // is one too many.
    checkReads<std::int32_t>(
        {
            {nullptr, 10, false, 7},
            {"-5", 10, true, -5},
            {"7fffffff", 16, true, 2147483647},
            {"2147483648", 10, false, 0},
            {"1.5", 10, false, 0},
        },
        7, GlimUtils::readIntAttribute);
}

// Numbers above 255 count as read and give 255, so 300 does not become 44. A negative number is
// not pulled up to 0 in the same way: it is an error, though the output is 0 as well.
TEST(GlimUtilsAttributes, ByteReaderSaturatesInsteadOfWrapping)
{
    checkReads<std::uint8_t>(
        {
            {nullptr, 10, false, 7},
            {"300", 10, true, 255},
            {"4294967295", 10, true, 255},
            {"12", 16, true, 18},
            {"0", 10, true, 0},
            {"abc", 10, false, 0},
            {"-1", 10, false, 0},
        },
        7, GlimUtils::readByteAttribute);
}

TEST(GlimUtilsAttributes, BoolReaderIsAnyNonZeroDecimal)
{
    const auto readBool = [](const QDomElement& e, const QString& n, bool& out, int) {
        return GlimUtils::readBoolAttribute(e, n, out);
    };
    // Starting from true separates the two failures: an absent attribute keeps true, unreadable
    // text writes false.
    checkReads<bool>(
        {
            {nullptr, 10, false, true},
            {"1", 10, true, true},
            {"0", 10, true, false},
            {"2", 10, true, true},
            {"abc", 10, false, false},
        },
        true, readBool);
    // The same from false, to show that an absent attribute keeps the earlier value and does not
    // imply true.
    checkReads<bool>({{nullptr, 10, false, false}, {"1", 10, true, true}}, false, readBool);
}

TEST(GlimUtilsAttributes, AppendChildElementNeedsAParent)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("lumaTile"));
    document.appendChild(root);

    QDomElement child;
    // The new element is handed back and also hangs below root, which the lookup by tag name
    // confirms.
    ASSERT_TRUE(GlimUtils::appendChildElement(document, root, QStringLiteral("Stage"), child));
    EXPECT_EQ(child.tagName(), QStringLiteral("Stage"));
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Stage")), child);

    QDomElement none;
    QDomElement orphan;
    // A default-constructed QDomElement is null and cannot take children. The call has to report
    // that and must not attach the element to the root instead.
    EXPECT_FALSE(GlimUtils::appendChildElement(document, none, QStringLiteral("Gradient"), orphan));
    EXPECT_TRUE(root.firstChildElement(QStringLiteral("Gradient")).isNull());
}

} // namespace
