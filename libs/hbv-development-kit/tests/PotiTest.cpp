/*
 * Feeds raw readings and calibration calls to a Poti and checks which readings it reports, the
 * float it computes and the limits it ends up with. Tables drive the decoding and the plausibility
 * check: GoogleTest hands one row to a test body, which builds a fresh Poti, chooses linear or
 * centred operation and compares the results. The other tests walk through sequences where order
 * counts, such as queries, recording, backup and restore, because a Poti carries its last value,
 * calibration and mode from call to call. The decoding numbers rest on the default limits 16, 2048
 * and 4080.
 */
#include "vx/hwl2/server/Poti.h"

#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace PotiTests
{

namespace
{

using VX::HWL2::SERVER::Poti;

/// One raw value fed and what the potentiometer answers; the output is checked only when reported.
struct PotiStep
{
    int raw;
    bool reported;
    float value;
};

// The steps go to one Poti in order, so what a step should answer depends on the steps before it.
struct PotiCase
{
    const char* label;
    bool linear;
    std::vector<PotiStep> steps;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PotiCase; without it a failing row would be printed as raw bytes.
void PrintTo(const PotiCase& c, std::ostream* os)
{
    *os << c.label;
}

class PotiTest : public testing::TestWithParam<PotiCase>
{
};

TEST_P(PotiTest, DecodesRawValues)
{
    const PotiCase& c = GetParam();
    Poti poti(2);
    // Set before the first step because it decides the scale: 1000 gives 968/3968 with a centre
    // zone and 968/4032 without.
    poti.disableCenter(c.linear);
    for (const PotiStep& step : c.steps)
    {
        // Set anew for this step and outside the output range of 0 to 1, so a reported step that
        // leaves it unwritten fails the comparison.
        float out = 42.0f;
        EXPECT_EQ(poti.calculate(step.raw, out), step.reported) << "raw " << step.raw;
        if (step.reported)
        {
            EXPECT_NEAR(out, step.value, 1e-6) << "raw " << step.raw;
        }
    }
}

// The usable range lies 16 inside the limits, 32 to 4064, and raw values beyond it are clamped.
// With a centre, 2016 to 2080 yields 0.5 and either side spans 1984 counts for half the output:
// 1200 gives (1200 - 32) / 3968, and 2100 gives 0.5 + (2100 - 2080) / 3968. Linear operation has
// one span of 4032, so 2048 gives 2016 / 4032. The jitter row compares with the accepted 1000:
// 1003 and 997 are held back, 1004 is 4 away and passes.
INSTANTIATE_TEST_SUITE_P(
    Values, PotiTest,
    testing::Values(
        PotiCase{"first_value_is_not_reported", false, {{1000, false, 0}, {1200, true, 1168.0f / 3968}}},
        PotiCase{"centre_detent_ends",
                 false,
                 {{2048, false, 0},
                  {32, true, 0.0f},
                  {0, false, 0}, // clamped to 32 like the value before
                  {4064, true, 1.0f},
                  {4095, false, 0}}},
        PotiCase{"centre_zone_reported_once",
                 false,
                 {{1000, false, 0},
                  {2016, true, 0.5f},
                  {2080, false, 0},
                  {2048, false, 0},
                  {2100, true, 0.5f + 20.0f / 3968},
                  {2070, true, 0.5f}}},
        PotiCase{"below_centre_curve", false, {{2048, false, 0}, {1000, true, 968.0f / 3968}}},
        PotiCase{"linear_ends",
                 true,
                 {{2048, false, 0}, {20, true, 0.0f}, {4064, true, 1.0f}, {2048, true, 2016.0f / 4032}}},
        PotiCase{"jitter_gate",
                 true,
                 {{1000, false, 0}, {1003, false, 0}, {997, false, 0}, {1004, true, 972.0f / 4032}}}));

// A pending query lifts the rule that a first value stays silent. forgetValue drops the value and
// leaves a query pending, so 32 is reported as a first value again.
TEST(PotiQueryTest, PendingQueryReportsTheFirstValue)
{
    Poti poti(0);
    poti.setQueryPending();
    float out = 0;
    EXPECT_TRUE(poti.calculate(2048, out));
    EXPECT_FLOAT_EQ(out, 0.5f);
    poti.forgetValue();
    EXPECT_TRUE(poti.isQueryPending());
    EXPECT_FALSE(poti.hasValue());
    EXPECT_TRUE(poti.calculate(32, out));
    EXPECT_FLOAT_EQ(out, 0.0f);
}

// A first value goes unreported but is stored, already clamped from 4095 to 4064, along with its
// output.
TEST(PotiQueryTest, FirstValueIsKeptForQueries)
{
    Poti poti(0);
    float out = 0;
    EXPECT_FALSE(poti.calculate(4095, out));
    EXPECT_TRUE(poti.hasValue());
    EXPECT_EQ(poti.getAcceptedValue(), 4064);
    EXPECT_FLOAT_EQ(poti.getLastOutput(), 1.0f);
}

struct CalibrationCase
{
    const char* label;
    bool linear;
    int minimum, center, maximum;
    int expectedMinimum, expectedCenter, expectedMaximum;
};

void PrintTo(const CalibrationCase& c, std::ostream* os)
{
    *os << c.label;
}

class PotiCalibrationCheckTest : public testing::TestWithParam<CalibrationCase>
{
};

TEST_P(PotiCalibrationCheckTest, ChecksTheValues)
{
    const CalibrationCase& c = GetParam();
    Poti poti(0);
    // Precedes the calibration values because the check differs by mode: linear limits are
    // measured against each other, otherwise against the centre.
    poti.disableCenter(c.linear);
    poti.setCalibrationValues(c.minimum, c.center, c.maximum);
    int minimum = 0, center = 0, maximum = 0;
    poti.getCalibrationValues(minimum, center, maximum);
    EXPECT_EQ(minimum, c.expectedMinimum);
    EXPECT_EQ(center, c.expectedCenter);
    EXPECT_EQ(maximum, c.expectedMaximum);
}

// With a centre, a distance of 248 (2048 - 1800) or 288 (2336 - 2048) is too short, and one bad
// limit replaces both with 16 and 4080. A linear span must exceed 256: 1000 to 1257 passes, 1000
// to 1256 does not, and a centre outside the limits does no harm.
INSTANTIATE_TEST_SUITE_P(
    Checks, PotiCalibrationCheckTest,
    testing::Values(CalibrationCase{"plausible", false, 500, 2048, 3600, 500, 2048, 3600},
                    CalibrationCase{"minimum_near_centre", false, 1800, 2048, 3600, 16, 2048, 4080},
                    CalibrationCase{"maximum_near_centre", false, 500, 2048, 2336, 16, 2048, 4080},
                    CalibrationCase{"limited_to_raw_range", false, -5, 2048, 9000, 0, 2048, 4095},
                    CalibrationCase{"linear_span_257", true, 1000, 0, 1257, 1000, 0, 1257},
                    // A linear control keeps its centre when the check fails.
                    CalibrationCase{"linear_span_256", true, 1000, 5, 1256, 16, 5, 4080},
                    CalibrationCase{"coinciding_limits", true, 900, 2048, 900, 16, 2048, 4080}));

TEST(PotiCalibrationTest, RecordsTheExtremes)
{
    Poti poti(0);
    float out = 0;
    poti.calculate(600, out);
    poti.calibrate(Poti::eCalibrationMinimum);
    for (int raw : {700, 300, 450})
        EXPECT_FALSE(poti.calculate(raw, out));
    poti.calibrate(Poti::eCalibrationMaximum);
    for (int raw : {3000, 3900, 3500})
        EXPECT_FALSE(poti.calculate(raw, out));
    poti.calibrate(Poti::eCalibrationCenter);
    EXPECT_FALSE(poti.calculate(2100, out));
    // Ends the recording. The limits survive the check, as both lie 1800 counts from the recorded
    // centre.
    poti.calibrate(Poti::eCalibrationNone);
    int minimum = 0, center = 0, maximum = 0;
    poti.getCalibrationValues(minimum, center, maximum);
    EXPECT_EQ(minimum, 300);
    EXPECT_EQ(center, 2100);
    EXPECT_EQ(maximum, 3900);
    EXPECT_EQ(poti.getCalibrationMode(), Poti::eCalibrationNone);
    // Values flow again on the new calibration.
    EXPECT_TRUE(poti.calculate(316, out));
    // 316 is the recorded minimum of 300 plus the margin of 16, hence the bottom of the new scale.
    EXPECT_FLOAT_EQ(out, 0.0f);
}

// With no value to start from, the minimum begins at 4095 and the maximum at 0, so the first
// reading can replace either one.
TEST(PotiCalibrationTest, StepsBeforeAnyValueStartAtTheOppositeEnd)
{
    Poti poti(0);
    float out = 0;
    poti.calibrate(Poti::eCalibrationMinimum);
    int minimum = 0, maximum = 0;
    poti.getCalibrationValues(minimum, maximum);
    EXPECT_EQ(minimum, 4095);
    poti.calculate(3000, out);
    poti.getCalibrationValues(minimum, maximum);
    EXPECT_EQ(minimum, 3000);

    Poti other(1);
    other.calibrate(Poti::eCalibrationMaximum);
    other.getCalibrationValues(minimum, maximum);
    EXPECT_EQ(maximum, 0);
}

TEST(PotiCalibrationTest, BackupRestoreAndDefaults)
{
    Poti poti(0);
    int minimum = 0, center = 0, maximum = 0;
    // Without a backup, restoring gives the defaults.
    poti.setCalibrationValues(500, 2048, 3600);
    poti.calibrate(Poti::eCalibrationRestore);
    poti.getCalibrationValues(minimum, center, maximum);
    EXPECT_EQ(minimum, 16);
    EXPECT_EQ(maximum, 4080);

    poti.setCalibrationValues(500, 2048, 3600);
    poti.calibrate(Poti::eCalibrationBackup);
    // Changes the current values only; the backup still holds 500, 2048 and 3600.
    poti.setCalibrationValues(400, 2000, 3700);
    poti.calibrate(Poti::eCalibrationRestore);
    poti.getCalibrationValues(minimum, center, maximum);
    EXPECT_EQ(minimum, 500);
    EXPECT_EQ(center, 2048);
    EXPECT_EQ(maximum, 3600);

    poti.calibrate(Poti::eCalibrationDefaults);
    poti.getCalibrationValues(minimum, center, maximum);
    EXPECT_EQ(minimum, 16);
    EXPECT_EQ(center, 2048);
    EXPECT_EQ(maximum, 4080);
}

// The same 3000 is held back while a calibration mode is set and reported once the mode is
// eCalibrationNone, so a suppressed reading does not count as already reported.
TEST(PotiCalibrationTest, NoOutputWhileRecording)
{
    Poti poti(0);
    float out = 0;
    poti.calculate(1000, out);
    poti.calibrate(Poti::eCalibrationMaximum);
    EXPECT_FALSE(poti.calculate(2000, out));
    // A mode other than the recording steps also ends recording, with the check.
    poti.calibrate(Poti::eCalibrationMode(7));
    EXPECT_FALSE(poti.calculate(3000, out));
    poti.calibrate(Poti::eCalibrationNone);
    EXPECT_TRUE(poti.calculate(3000, out));
}

TEST(PotiTraceTest, DataAndCalibrationGroups)
{
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.Server.Data.Poti");
    VX::GP::DebugTrace::enableGroup("HWL.Server.Calibration.Poti");
    Poti poti(3);
    float out = 0;
    testing::internal::CaptureStderr();
    poti.calculate(1024, out);
    poti.calculate(1026, out);
    poti.calibrate(Poti::eCalibrationMinimum);
    poti.calculate(512, out);
    poti.setCalibrationValues(1800, 2048, 3600);
    // The comparison is exact, so an extra trace line from either group fails it. Recording starts
    // at 0x0402, the latest reading, although it is only 2 counts from the first. The final values
    // fail because 0x0708 (1800) is just 248 below the centre.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "HWL.Server.Data.Poti: 03: initialized to 0x0400\n"
              "HWL.Server.Data.Poti: 03: accepted value 0x0400\n"
              "HWL.Server.Data.Poti: 03:   changed to   0x0402\n"
              "HWL.Server.Calibration.Poti: 03: set minimum to 0x0402\n"
              "HWL.Server.Calibration.Poti: 03: new minimum is 0x0200\n"
              "HWL.Server.Calibration.Poti: 03: discarded values [0x0708 - 0x0800 - 0x0E10]\n"
              "HWL.Server.Calibration.Poti: 03: calibration failed!\n");
}

} // namespace

} // namespace PotiTests
