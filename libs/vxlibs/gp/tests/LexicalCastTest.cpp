/*
 * Checks text-to-number conversion through LexicalCastHelper in two forms. The unsigned form
 * starts at an offset, may read hex digits and reports where it stopped. The form for int and
 * float succeeds when the number fills the text apart from blanks. Outputs are preset to values
 * that differ from the expected ones, so a conversion that leaves an output untouched is caught.
 */
#include "vx/gp/LexicalCast.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace LexicalCastTests
{

namespace
{

using VX::GP::DETAIL::LexicalCastHelper;
constexpr std::size_t npos = std::string::npos;

struct UnsignedCase
{
    std::string text;
    std::size_t start;
    bool hex;
    bool ok;
    unsigned value;
    // Counted from the beginning of the text, not from `start`: "part7.x" read from 4 ends at 5.
    // It is npos when the conversion fails.
    std::size_t endPos;
};

void PrintTo(const UnsignedCase& c, std::ostream* os)
{
    *os << "'" << c.text << "' from " << c.start << (c.hex ? " hex" : "");
}

class UnsignedParseTest : public testing::TestWithParam<UnsignedCase>
{
};

TEST_P(UnsignedParseTest, ReportsValueAndEnd)
{
    const UnsignedCase& c = GetParam();
    unsigned value = 99;
    bool ok = !c.ok;
    std::size_t endPos = 12345;
    LexicalCastHelper<unsigned>(c.text, value, &ok, endPos, c.start, c.hex);
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(endPos, c.endPos);
    // The value left by a failed conversion is not checked, so the zeros in the failing rows carry
    // no meaning.
    if (c.ok)
    {
        EXPECT_EQ(value, c.value);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsignedParseTest,
    testing::Values(UnsignedCase{"42", 0, false, true, 42, 2}, UnsignedCase{"ff", 0, true, true, 255, 2},
                    UnsignedCase{"x1", 0, false, false, 0, npos}, UnsignedCase{"12ab", 0, false, true, 12, 2},
                    UnsignedCase{"part7.x", 4, false, true, 7, 5}, UnsignedCase{"  8", 0, false, true, 8, 3},
                    UnsignedCase{"", 0, false, false, 0, npos},
                    UnsignedCase{"4\xC3\xA9", 0, false, false, 0, npos},
                    UnsignedCase{"99999999999", 0, false, false, 0, npos}));

TEST(LexicalCastTest, IntAndFloatNeedTheWholeText)
{
    struct Case
    {
        std::string text;
        bool intOk;
        int intValue;
        bool floatOk;
        float floatValue;
    };
    // Trailing text clears the flag but the number read so far is still stored: "12x" gives 12,
    // and "2.5" as int gives 2. A digit followed by non-ASCII bytes counts as no number and stores
    // 0.
    const Case cases[] = {{"42", true, 42, true, 42.0f},    {" -7 ", true, -7, true, -7.0f},
                          {"12x", false, 12, false, 12.0f}, {"", false, 0, false, 0.0f},
                          {"abc", false, 0, false, 0.0f},   {"4\xC3\xA9", false, 0, false, 0.0f},
                          {"2.5", false, 2, true, 2.5f}};
    for (const Case& c : cases)
    {
        int i = 5;
        bool ok = !c.intOk;
        LexicalCastHelper<int>(c.text, i, &ok);
        EXPECT_EQ(i, c.intValue) << c.text;
        EXPECT_EQ(ok, c.intOk) << c.text;

        float f = 5.0f;
        ok = !c.floatOk;
        LexicalCastHelper<float>(c.text, f, &ok);
        EXPECT_FLOAT_EQ(f, c.floatValue) << c.text;
        EXPECT_EQ(ok, c.floatOk) << c.text;
    }
    // The success flag is optional: with a null pointer the value must still be stored.
    int unused = 1;
    LexicalCastHelper<int>("3", unused, nullptr);
    EXPECT_EQ(unused, 3);
}

} // namespace

} // namespace LexicalCastTests
