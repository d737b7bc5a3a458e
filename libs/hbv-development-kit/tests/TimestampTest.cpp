/*
 * Checks how a nanosecond timestamp is rendered as text, split into two 32-bit words and read from
 * the clock. The rendering cases run through one parameterised test, while the other tests use
 * fixed values or compare two clock readings.
 */
#include "vx/hwl2/Timestamp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace TimestampTests
{

namespace
{

using VX::HWL2::Timestamp;

struct RenderCase
{
    const char* label;
    std::int64_t nanoseconds;
    Timestamp::eFormat format;
    // Number of decimals asked for. Values above nine are cut to nine, and plain nanoseconds show
    // none.
    std::uint32_t digits;
    std::string expected;
};

// The test framework finds this by argument-dependent look-up, so it must stay in the namespace of
// RenderCase.
void PrintTo(const RenderCase& c, std::ostream* os)
{
    *os << c.label;
}

class TimestampRenderTest : public testing::TestWithParam<RenderCase>
{
};

TEST_P(TimestampRenderTest, RendersDurations)
{
    const RenderCase& c = GetParam();
    EXPECT_EQ(Timestamp(c.nanoseconds).str(c.format, c.digits), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Durations, TimestampRenderTest,
    testing::Values(
        RenderCase{"milliseconds", 12500000, Timestamp::eFormatAuto, 2, "12.50 ms"},
        RenderCase{"seconds", 1500000000, Timestamp::eFormatAuto, 2, "1.50 s"},
        RenderCase{"minutes", 65000000000LL, Timestamp::eFormatAuto, 2, "01:05.00"},
        RenderCase{"minutes_two_digit_seconds", 75000000000LL, Timestamp::eFormatAuto, 2, "01:15.00"},
        RenderCase{"hours", 3661000000000LL, Timestamp::eFormatAuto, 2, "01:01:01.00"},
        RenderCase{"nanoseconds", 50, Timestamp::eFormatAuto, 2, "50 ns"},
        RenderCase{"microseconds", 5000, Timestamp::eFormatAuto, 2, "5.00 \xC2\xB5s"},
        RenderCase{"explicit_minutes_fold_hours", 3661000000000LL, Timestamp::eFormatMinutes, 2, "61:01.00"},
        RenderCase{"explicit_seconds", 12600000, Timestamp::eFormatSeconds, 3, "0.013 s"},
        RenderCase{"digits_capped_at_nine", 1500000000, Timestamp::eFormatSeconds, 20, "1.500000000 s"},
        RenderCase{"negative_small", -5, Timestamp::eFormatAuto, 2, "-5 ns"}));

TEST(TimestampTest, WordsHighFirstAndBack)
{
    const Timestamp t(0x0123456789ABCDEFLL);
    EXPECT_EQ(t.getHighWord(), 0x01234567u);
    EXPECT_EQ(t.getLowWord(), 0x89ABCDEFu);
    EXPECT_EQ(Timestamp::fromWords(t.getHighWord(), t.getLowWord()), t);

    Timestamp fromTimer;
    fromTimer.setFromGPTimer(123456789ULL);
    EXPECT_EQ(fromTimer.getTicks(), 123456789);
}

TEST(TimestampTest, NowIsMonotonic)
{
    const Timestamp a = Timestamp::now();
    const Timestamp b = Timestamp::now();
    EXPECT_GT(a.getTicks(), 0);
    // Equality is allowed because both readings can fall on the same clock value.
    EXPECT_GE((b - a).getTicks(), 0);
}

} // namespace

} // namespace TimestampTests
