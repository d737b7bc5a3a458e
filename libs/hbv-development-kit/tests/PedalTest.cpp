/*
 * Feeds raw readings to an FX2Pedal and checks when it reports a value and which one. A pedal is
 * configured first (switch or continuous, automatic calibration, input range, known ends) and then
 * gets its readings through calculate, which returns true only if there is a new value in its
 * output argument. The pedal remembers its last value and its ends between calls, so the steps of
 * a case build on each other and cannot be reordered.
 */
#include "vx/hwl2/server/FX2Pedal.h"

#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace PedalTests
{

namespace
{

using VX::HWL2::SERVER::FX2Pedal;

struct PedalStep
{
    unsigned raw;
    bool reported;
    // Compared only when reported is true; the silent steps just carry a 0 here.
    float value;
};

struct PedalCase
{
    const char* label;
    bool asSwitch;
    bool autoCalibrate;
    /// Known ends (low, high); negative for none.
    double low, high;
    std::vector<PedalStep> steps;
};

void PrintTo(const PedalCase& c, std::ostream* os)
{
    *os << c.label;
}

class PedalTest : public testing::TestWithParam<PedalCase>
{
};

TEST_P(PedalTest, DecodesReadings)
{
    const PedalCase& c = GetParam();
    FX2Pedal pedal(1);
    pedal.setAsSwitch(c.asSwitch);
    pedal.setAutoCalibrate(c.autoCalibrate);
    pedal.setLowHighPosition(c.low, c.high);
    for (const PedalStep& step : c.steps)
    {
        // Set anew for each step to a value no pedal produces, so a step that reports without
        // writing its output fails the comparison.
        float out = 42.0f;
        EXPECT_EQ(pedal.calculate(step.raw, out), step.reported) << "raw " << step.raw;
        if (step.reported)
        {
            EXPECT_NEAR(out, step.value, 1e-6) << "raw " << step.raw;
        }
    }
}

/// g for a raw reading with ends 0 and 1: (d - 0.025) / 0.95.
constexpr float level(unsigned raw)
{
    return float((double(raw) / 4095.0 - 0.025) / 0.95);
}

// The first reading is silent and only sets the starting point. Small steps are measured from the
// last reported value: from 2500 to 2518 is 18 / 4095 / 0.95 = 0.0046 and held back, to 2520 it is
// 0.0051 and reported. While learning, 409 / 4095 = 0.0999 is still short of 0.1, whereas 410
// gives 0.1001 and, as the top of the travel so far, 1.0. A switch takes its first reading as
// rest, so starting at 4095 makes 0 the pressed side.
INSTANTIATE_TEST_SUITE_P(
    Readings, PedalTest,
    testing::Values(
        PedalCase{"first_and_repeated_reading",
                  false,
                  false,
                  0.0,
                  1.0,
                  {{2000, false, 0}, {2000, false, 0}, {3000, true, level(3000)}, {3000, false, 0}}},
        // With ends 0 and 1: 1.0 above d = 0.97025, 0 below 0.02975, steps of 0.005 or less held back.
        PedalCase{"continuous_ends",
                  false,
                  false,
                  0.0,
                  1.0,
                  {{2000, false, 0},
                   {3973, true, level(3973)},
                   {3974, true, 1.0f},
                   {4095, false, 0},
                   {122, true, level(122)},
                   {121, true, 0.0f},
                   {120, false, 0},
                   {123, true, level(123)}}},
        PedalCase{"small_steps_held_back",
                  false,
                  false,
                  0.0,
                  1.0,
                  {{2000, false, 0}, {2500, true, level(2500)}, {2518, false, 0}, {2520, true, level(2520)}}},
        PedalCase{"above_range_counts_as_range",
                  false,
                  false,
                  0.0,
                  1.0,
                  {{2000, false, 0}, {9000, true, 1.0f}, {4095, false, 0}}},
        // Learned from scratch: a continuous pedal stays silent until its travel covered 0.1 of the range.
        PedalCase{"auto_calibration_continuous",
                  false,
                  true,
                  -1.0,
                  -1.0,
                  {{0, false, 0}, {200, false, 0}, {300, false, 0}, {409, false, 0}, {410, true, 1.0f}}},
        // ... a switch until 0.05.
        PedalCase{"auto_calibration_switch",
                  true,
                  true,
                  -1.0,
                  -1.0,
                  {{0, false, 0}, {200, false, 0}, {205, true, 1.0f}, {0, true, 0.0f}}},
        PedalCase{"switch_normally_open",
                  true,
                  true,
                  -1.0,
                  -1.0,
                  {{0, false, 0}, {4095, true, 1.0f}, {0, true, 0.0f}, {10, false, 0}, {4000, true, 1.0f}}},
        PedalCase{"switch_normally_closed",
                  true,
                  true,
                  -1.0,
                  -1.0,
                  {{4095, false, 0}, {0, true, 1.0f}, {4095, true, 0.0f}, {0, true, 1.0f}}},
        // A switch whose travel does not start at 0 still flips at the middle of its travel.
        PedalCase{"switch_with_raised_rest",
                  true,
                  false,
                  0.5,
                  1.0,
                  {{2048, false, 0}, {4095, true, 1.0f}, {2048, true, 0.0f}, {4095, true, 1.0f}}}));

TEST(PedalRangeTest, TenBitInput)
{
    FX2Pedal pedal(0);
    pedal.setAutoCalibrate(false);
    pedal.setInputBitRange(1023);
    pedal.setLowHighPosition(0.0, 1.0);
    float out = 0;
    pedal.calculate(0, out);
    EXPECT_TRUE(pedal.calculate(1023, out));
    EXPECT_FLOAT_EQ(out, 1.0f);
    // Limited to the range of 1023, this equals the reading before, so there is nothing new to
    // report.
    EXPECT_FALSE(pedal.calculate(4095, out));
}

TEST(PedalRangeTest, NoRangeNoValue)
{
    FX2Pedal pedal(0);
    pedal.setInputBitRange(0);
    float out = 42.0f;
    for (unsigned raw : {0u, 100u, 4095u})
        EXPECT_FALSE(pedal.calculate(raw, out));
    // With a range of 0 no reading can be scaled, and the output argument is left untouched.
    EXPECT_EQ(out, 42.0f);
}

TEST(PedalCalibrationTest, ExplicitCalibrationRecordsSilently)
{
    FX2Pedal pedal(0);
    pedal.setAutoCalibrate(false);
    float out = 0;
    pedal.calculate(1000, out);
    pedal.recalibrate();
    EXPECT_TRUE(pedal.isCalibrating());
    // The lowest and highest of these readings become the ends, 200 and 3800; 2000 lies between
    // them and changes nothing.
    for (unsigned raw : {1200u, 200u, 3800u, 2000u})
        EXPECT_FALSE(pedal.calculate(raw, out)) << raw;
    double low = 0, high = 0;
    pedal.getLowHighPosition(low, high);
    EXPECT_DOUBLE_EQ(low, 200.0 / 4095);
    EXPECT_DOUBLE_EQ(high, 3800.0 / 4095);

    pedal.stopCalibration();
    // Reported at once, unlike a first reading, and already scaled with the new ends, so 3800
    // counts as fully pressed.
    EXPECT_TRUE(pedal.calculate(3800, out));
    EXPECT_FLOAT_EQ(out, 1.0f);
    // Without automatic calibration the ends stay where the calibration left them.
    EXPECT_FALSE(pedal.calculate(4095, out));
    pedal.getLowHighPosition(low, high);
    EXPECT_DOUBLE_EQ(high, 3800.0 / 4095);
}

TEST(PedalCalibrationTest, ForgetKeepsTheEnds)
{
    FX2Pedal pedal(0);
    float out = 0;
    // No calibration call is needed beforehand: by default the pedal learns its ends from the
    // readings, here 0 and 4095.
    pedal.calculate(0, out);
    pedal.calculate(4095, out);
    pedal.forgetValue();
    // The next new reading is a first reading again.
    EXPECT_FALSE(pedal.calculate(2000, out));
    EXPECT_TRUE(pedal.calculate(3000, out));
    double low = 0, high = 0;
    pedal.getLowHighPosition(low, high);
    EXPECT_DOUBLE_EQ(low, 0.0);
    EXPECT_DOUBLE_EQ(high, 1.0);
}

TEST(PedalTraceTest, ReadingsGoToTheDataGroup)
{
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.Server.Data.Pedal");
    FX2Pedal pedal(2);
    float out = 0;
    // Capturing has to start before the first reading. The line shows the number given to the
    // constructor and the raw value as four hex digits; the first reading is traced although it
    // reports no value, and the repeated one adds no second line.
    testing::internal::CaptureStderr();
    pedal.calculate(0xABC, out);
    pedal.calculate(0xABC, out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HWL.Server.Data.Pedal: 2 0ABC\n");
}

} // namespace

} // namespace PedalTests
