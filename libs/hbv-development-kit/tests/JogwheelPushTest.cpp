/*
 * Exercises the push detector of a jog wheel by feeding it readings with invented times, so
 * half-second and one-second waits cost no real time. A detector needs accepted levels before it
 * reports anything, either set directly or measured over four positions and finalised; readings
 * are then judged against a rest reference that can drift. Each test builds its own detector, and
 * the outcome of a reading depends on those before it, so the order of steps within a case
 * matters. The calibration failure and trace tests also compare what is written to stderr, after
 * choosing which trace groups are enabled.
 */
#include "vx/hwl2/server/JogwheelPush.h"

#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace JogwheelPushTests
{

namespace
{

using VX::HWL2::Timestamp;
using VX::HWL2::SERVER::JogwheelPush;

// Timestamp counts nanoseconds, so 500 becomes 500000000, which the trace test sees printed as
// 0.500000 seconds.
Timestamp ms(std::int64_t milliseconds)
{
    return Timestamp(milliseconds * 1000000);
}

/// One reading at a time in ms and what the detector answers; `pushed` is checked when it changed.
struct PushStep
{
    unsigned value;
    std::int64_t timeMs;
    // The expected return value of setCurrentValue: true only for the reading that switches the
    // state, not for later ones that stay in it.
    bool changed;
    bool pushed;
};

struct PushCase
{
    const char* label;
    // Their difference sets the threshold distance, and the rest reference comes from the
    // readings. With 1000 and 1200 the distance is 70, with 1000 and 1100 it is 35.
    unsigned offLevel, onLevel;
    std::vector<PushStep> steps;
};

// GoogleTest finds this overload through the namespace of the parameter type, so it has to stay
// beside the struct. Failures then name the case by its label.
void PrintTo(const PushCase& c, std::ostream* os)
{
    *os << c.label;
}

class JogwheelPushTest : public testing::TestWithParam<PushCase>
{
};

TEST_P(JogwheelPushTest, DetectsPushes)
{
    const PushCase& c = GetParam();
    JogwheelPush push;
    push.setIndex(1);
    ASSERT_TRUE(push.setCalibValues(c.offLevel, c.onLevel, JogwheelPush::s_nKindFactory));
    for (const PushStep& step : c.steps)
    {
        // Starts as the opposite of the expected state, so a call that reports a change without
        // writing the state fails the check below.
        bool pushed = !step.pushed;
        EXPECT_EQ(push.setCurrentValue(step.value, ms(step.timeMs), pushed), step.changed)
            << step.value << " at " << step.timeMs << " ms";
        // On unchanged readings the table's last column is not compared, so it only documents the
        // state there.
        if (step.changed)
        {
            EXPECT_EQ(pushed, step.pushed) << step.value << " at " << step.timeMs << " ms";
        }
    }
}

// The switch needs a reading strictly past the threshold: 1070 neither pushes nor releases, while
// 1071 and 1069 do. The re-level cases also pin which reading becomes the reference. After resting
// at 1050 and then 1052, a push at 1121 fits 1050 + 70 = 1120 but not 1052 + 70 = 1122. Likewise
// 936 pushes from 900 + 35 = 935, which 901 would not allow. When the rest was too short or the
// reading moved by 10, the old reference still decides.
INSTANTIATE_TEST_SUITE_P(
    Readings, JogwheelPushTest,
    testing::Values(
        // Thresholds 1000 + 35 % of 200 = 1070, from the reference 1000.
        PushCase{"push_and_release_at_the_threshold",
                 1000,
                 1200,
                 {{1000, 0, false, false},
                  {1070, 10, false, false},
                  {1071, 20, true, true},
                  {1150, 30, false, true},
                  {1070, 40, false, true},
                  {1069, 50, true, false}}},
        PushCase{"invalid_first_reference_waits",
                 1000,
                 1200,
                 {{4095, 0, false, false}, {1000, 10, false, false}, {1071, 20, true, true}}},
        // Still for more than 0.5 s within 99 of the reference: the reference moves to the reading.
        PushCase{"relevel_after_half_a_second",
                 1000,
                 1200,
                 {{1000, 0, false, false},
                  {1050, 100, false, false},
                  {1052, 700, false, false},
                  {1071, 710, false, false},
                  {1121, 720, true, true}}},
        PushCase{"no_relevel_within_half_a_second",
                 1000,
                 1200,
                 {{1000, 0, false, false},
                  {1050, 100, false, false},
                  {1052, 500, false, false},
                  {1071, 510, true, true}}},
        // Further than 99 from the reference it takes more than a second.
        PushCase{"far_drift_relevels_after_a_second",
                 1000,
                 1100,
                 {{1000, 0, false, false},
                  {900, 100, false, false},
                  {901, 1200, false, false},
                  {936, 1210, true, true}}},
        PushCase{"far_drift_not_before_a_second",
                 1000,
                 1100,
                 {{1000, 0, false, false},
                  {900, 100, false, false},
                  {901, 1000, false, false},
                  {1036, 1010, true, true}}},
        // A moving reading is no rest level.
        PushCase{"no_relevel_while_moving",
                 1000,
                 1200,
                 {{1000, 0, false, false},
                  {1050, 100, false, false},
                  {1060, 900, false, false},
                  {1071, 910, true, true}}}));

struct CalibValuesCase
{
    const char* label;
    unsigned offLevel, onLevel;
    bool accepted;
};

void PrintTo(const CalibValuesCase& c, std::ostream* os)
{
    *os << c.label;
}

class JogwheelCalibValuesTest : public testing::TestWithParam<CalibValuesCase>
{
};

TEST_P(JogwheelCalibValuesTest, ChecksTheLevels)
{
    const CalibValuesCase& c = GetParam();
    JogwheelPush push;
    EXPECT_EQ(push.setCalibValues(c.offLevel, c.onLevel, JogwheelPush::s_nKindUser), c.accepted);
    // A refused pair must leave a new detector uncalibrated, not half set.
    EXPECT_EQ(push.isCalibrated(), c.accepted);
}

// The span has to exceed 50, so 1051 passes and 1050 does not with an off level of 1000. The upper
// limit of 4096 is itself allowed.
INSTANTIATE_TEST_SUITE_P(Levels, JogwheelCalibValuesTest,
                         testing::Values(CalibValuesCase{"span_51", 1000, 1051, true},
                                         CalibValuesCase{"span_50", 1000, 1050, false},
                                         CalibValuesCase{"on_below_off", 1200, 1000, false},
                                         CalibValuesCase{"off_beyond_4096", 4097, 4096, false},
                                         CalibValuesCase{"on_beyond_4096", 3000, 4097, false},
                                         CalibValuesCase{"at_4096", 3000, 4096, true}));

// The value doubles as the time in ms, so the last reading of the loop falls back to 0 in both.
TEST(JogwheelUncalibratedTest, ReportsNothing)
{
    JogwheelPush push;
    bool pushed = false;
    for (unsigned value : {0u, 1000u, 4000u, 0u})
        EXPECT_FALSE(push.setCurrentValue(value, ms(value), pushed));
    // Re-levelling without a calibration does nothing either.
    push.calibrate(JogwheelPush::eCalibrationRelevel);
    EXPECT_FALSE(push.isCalibrated());
    EXPECT_EQ(push.getCalibrationMode(), 0u);
    EXPECT_FALSE(push.setCurrentValue(4000, ms(5000), pushed));
}

/// Records the four positions with the given lowest and highest readings and finalises. The wheel is put
/// at a position before its step starts, so that reading still counts for the step before: the lowest
/// readings are given in rising order.
void recordPositions(JogwheelPush& push, const std::vector<std::pair<unsigned, unsigned>>& positions)
{
    bool pushed = false;
    std::int64_t time = 0;
    unsigned position = JogwheelPush::eCalibrationPosition1;
    for (const auto& [lowest, highest] : positions)
    {
        // This reading comes before the mode change, so it counts for the previous position. In
        // the first test 1000 arrives while position 1 is still recorded and leaves its minimum at
        // 990; a smaller value would replace that minimum.
        push.setCurrentValue(lowest, ms(time += 10), pushed);
        // The cast relies on the four position modes having consecutive values, so at most four
        // entries may be passed before finalising.
        push.calibrate(JogwheelPush::eCalibrationMode(position++));
        EXPECT_FALSE(push.setCurrentValue(highest, ms(time += 10), pushed));
        EXPECT_FALSE(push.setCurrentValue(lowest, ms(time += 10), pushed));
    }
    push.calibrate(JogwheelPush::eCalibrationFinalize);
}

TEST(JogwheelCalibrationTest, FourPositionsGiveAUserCalibration)
{
    JogwheelPush push;
    // The levels are averages over the positions: (990 + 1000 + 1000 + 1010) / 4 = 1000 for off
    // and (1100 + 1140 + 1100 + 1120) / 4 = 1115 for on.
    recordPositions(push, {{990, 1100}, {1000, 1140}, {1000, 1100}, {1010, 1120}});
    EXPECT_EQ(push.getCalibrationMode(), JogwheelPush::eCalibrationFinalize);
    unsigned off = 0, on = 0;
    unsigned char kind = 0;
    push.getCalibValues(off, on, kind);
    EXPECT_EQ(off, 1000u);
    EXPECT_EQ(on, 1115u);
    EXPECT_EQ(kind, JogwheelPush::s_nKindUser);
    EXPECT_TRUE(push.isCalibrated());

    // Nothing is reported until operation resumes.
    bool pushed = false;
    // The mode is still the finalising one here, which is why the calibrated detector stays
    // silent.
    EXPECT_FALSE(push.setCurrentValue(1100, ms(1000), pushed));
    // That reading became the rest reference (threshold 1100 + 35 % of 115); it outlives forgetting.
    push.calibrate(JogwheelPush::eCalibrationNone);
    push.forgetValues();
    EXPECT_FALSE(push.setCurrentValue(1100, ms(1010), pushed));
    // 35 % of 115 is 40.25, so 1140 is still at rest and 1141 is the first reading to push.
    EXPECT_FALSE(push.setCurrentValue(1140, ms(1020), pushed));
    EXPECT_TRUE(push.setCurrentValue(1141, ms(1030), pushed));
    EXPECT_TRUE(pushed);
}

struct FailureCase
{
    const char* label;
    std::vector<std::pair<unsigned, unsigned>> positions;
    // Searched for as a part of the captured output, so other trace lines may surround it.
    const char* traceLine;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.label;
}

class JogwheelCalibrationFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(JogwheelCalibrationFailureTest, SetsTheErrorUntilModeZero)
{
    const FailureCase& c = GetParam();
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.Server.Calibration.JWPush");
    JogwheelPush push;
    // The index shows up in the expected messages: in "1 (2)" the 1 is this index and the 2 is the
    // failing position.
    push.setIndex(1);
    // Capturing has to begin before the positions are recorded, because the error line is written
    // during that call.
    testing::internal::CaptureStderr();
    recordPositions(push, c.positions);
    const std::string trace = testing::internal::GetCapturedStderr();
    EXPECT_NE(trace.find(c.traceLine), std::string::npos) << trace;
    EXPECT_FALSE(push.isCalibrated());
    // 255 marks a failed calibration and stays readable until the mode is set back to none.
    EXPECT_EQ(push.getCalibrationMode(), 255u);
    push.calibrate(JogwheelPush::eCalibrationNone);
    EXPECT_EQ(push.getCalibrationMode(), 0u);
}

// A span of 89 fails for its position alone. Spans of 95 pass that check, but with two of 100 they
// average 97.5, which is too low. An average of 376 is just too high.
INSTANTIATE_TEST_SUITE_P(
    Failures, JogwheelCalibrationFailureTest,
    testing::Values(
        FailureCase{"position_below_tolerance",
                    {{1000, 1100}, {1000, 1089}, {1000, 1100}, {1000, 1100}},
                    "HWL.Server.Calibration.JWPush: **Calibration error: 1 (2) range below tolerance**\n"},
        FailureCase{"average_below_tolerance",
                    {{1000, 1095}, {1000, 1095}, {1000, 1100}, {1000, 1100}},
                    "HWL.Server.Calibration.JWPush: **Calibration error: 1 range below tolerance**\n"},
        FailureCase{"average_above_tolerance",
                    {{1000, 1376}, {1000, 1376}, {1000, 1376}, {1000, 1376}},
                    "HWL.Server.Calibration.JWPush: **Calibration error: 1 range above tolerance**\n"}));

// The largest average span accepted; 376 is refused in the failure cases above.
TEST(JogwheelCalibrationTest, AverageSpanOf375Passes)
{
    JogwheelPush push;
    recordPositions(push, {{1000, 1375}, {1000, 1375}, {1000, 1375}, {1000, 1375}});
    EXPECT_TRUE(push.isCalibrated());
    EXPECT_EQ(push.getCalibrationMode(), JogwheelPush::eCalibrationFinalize);
}

TEST(JogwheelCalibrationTest, RelevelMovesTheCalibrationToTheReading)
{
    JogwheelPush push;
    ASSERT_TRUE(push.setCalibValues(1000, 1200, JogwheelPush::s_nKindFactory));
    bool pushed = false;
    push.setCurrentValue(1000, ms(0), pushed);
    push.setCurrentValue(1300, ms(10), pushed);
    // The re-level has to start from the pushed state, or the later checks could not show that it
    // releases.
    ASSERT_TRUE(pushed);
    push.calibrate(JogwheelPush::eCalibrationRelevel);
    EXPECT_EQ(push.getCalibrationMode(), 0u);
    unsigned off = 0, on = 0;
    unsigned char kind = 0;
    push.getCalibValues(off, on, kind);
    // Off takes the last reading, 1300, and on keeps the old span of 200 above it, giving 1500.
    EXPECT_EQ(off, 1300u);
    EXPECT_EQ(on, 1500u);
    EXPECT_EQ(kind, JogwheelPush::s_nKindReleveled);
    // Released, with the reference taken from the next reading.
    EXPECT_FALSE(push.setCurrentValue(1305, ms(20), pushed));
    // The reference is now 1305, so the threshold is 1305 + 70 = 1375. A change can be reported
    // here only because the re-level ended the earlier push.
    EXPECT_TRUE(push.setCurrentValue(1376, ms(30), pushed));
    EXPECT_TRUE(pushed);
}

struct TraceCase
{
    const char* label;
    const char* enabledGroup; // null: no group enabled
    // Compared with the whole of stderr, so an extra line from a group that is not enabled also
    // fails the test.
    std::string expected;
};

void PrintTo(const TraceCase& c, std::ostream* os)
{
    *os << c.label;
}

class JogwheelTraceTest : public testing::TestWithParam<TraceCase>
{
};

TEST_P(JogwheelTraceTest, GroupsAsSelected)
{
    const TraceCase& c = GetParam();
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    if (c.enabledGroup != nullptr)
        VX::GP::DebugTrace::enableGroup(c.enabledGroup);
    JogwheelPush push;
    push.setIndex(0);
    bool pushed = false;
    testing::internal::CaptureStderr();
    // Refused levels, 0x1388 and 0x0064 in hexadecimal. Their error line is expected in every
    // case, even with no group enabled.
    push.setCalibValues(5000, 100, JogwheelPush::s_nKindFactory);
    push.setCalibValues(1000, 1200, JogwheelPush::s_nKindFactory);
    push.setCurrentValue(1000, ms(0), pushed);
    // A rise of 100 within 0.5 s gives the 200 units per second of the data line.
    push.setCurrentValue(1100, ms(500), pushed);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
}

const std::string s_strDataError =
    "HWL.Server.Calibration.JWPush: [0] error: invalid calibration data (0x1388, 0x0064)!\n";

// Both thresholds print as 1070, since push and release share one limit. The first reading has no
// line of its own in the data group, as only the second has a change to report.
INSTANTIATE_TEST_SUITE_P(
    Groups, JogwheelTraceTest,
    testing::Values(
        TraceCase{"data_error_always", nullptr, s_strDataError},
        TraceCase{"calibration_lines", "HWL.Server.Calibration.JWPush",
                  s_strDataError + "HWL.Server.Calibration.JWPush: **[0] factory calibration data**\n"
                                   "HWL.Server.Calibration.JWPush: OffLevel    [0]: 0x03E8 (1000)\n"
                                   "HWL.Server.Calibration.JWPush: OnLevel     [0]: 0x04B0 (1200)\n"
                                   "HWL.Server.Calibration.JWPush: Range       [0]: 0x00C8 (200)\n"
                                   "HWL.Server.Calibration.JWPush: OnThreshold [0]: 0x042E (1070)\n"
                                   "HWL.Server.Calibration.JWPush: OffThreshold[0]: 0x042E (1070)\n"},
        TraceCase{"data_lines", "HWL.Server.Data.JWPush",
                  s_strDataError + "HWL.Server.Data.JWPush: 0 (UP)   value: 0x044C (1100). Changed 100 "
                                   "in 0.500000 seconds, deriv = 200.000000 units/sec.\n"}));

} // namespace

} // namespace JogwheelPushTests
