#include "vx/hwl2/server/ERP.h"
#include "vx/hwl2/server/FX2ERP.h"

#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace EncoderDecoderTests
{

namespace
{

using VX::HWL2::SERVER::ERP;
using VX::HWL2::SERVER::FX2ERP;
using VX::HWL2::SERVER::IFX2ERPOwner;

// --- ERP (HID counters) --------------------------------------------------------------------------------

/// One counter value fed and what the decoder answers; a delta is checked only when one is reported.
struct ERPStep
{
    unsigned short value;
    bool reported;
    float delta;
};

struct ERPCase
{
    const char* label;
    std::vector<ERPStep> steps;
};

void PrintTo(const ERPCase& c, std::ostream* os)
{
    *os << c.label;
}

class ERPTest : public testing::TestWithParam<ERPCase>
{
};

TEST_P(ERPTest, DecodesCounterSteps)
{
    ERP erp(3);
    for (const ERPStep& step : GetParam().steps)
    {
        float delta = 42.0f;
        EXPECT_EQ(erp.calculate(step.value, delta), step.reported) << "value " << step.value;
        if (step.reported)
        {
            EXPECT_FLOAT_EQ(delta, step.delta) << "value " << step.value;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Counters, ERPTest,
    testing::Values(
        ERPCase{"first_value_primes", {{500, false, 0}}},
        ERPCase{"wrap_forward", {{998, false, 0}, {3, true, 0.005f}}},
        ERPCase{"wrap_backward", {{3, false, 0}, {998, true, -0.005f}}},
        ERPCase{"half_range_forward", {{0, false, 0}, {500, true, 0.5f}}},
        ERPCase{"half_range_backward", {{500, false, 0}, {0, true, -0.5f}}},
        ERPCase{"just_beyond_half_wraps", {{0, false, 0}, {501, true, -0.499f}}},
        ERPCase{"same_value_twice", {{10, false, 0}, {12, true, 0.002f}, {12, false, 0}}},
        // 1000 is out of range: dropped, and the next movement counts from the last valid value.
        ERPCase{"invalid_value_leaves_state", {{10, false, 0}, {1000, false, 0}, {11, true, 0.001f}}},
        ERPCase{"invalid_value_does_not_prime", {{1000, false, 0}, {65535, false, 0}, {7, false, 0}}}));

TEST(ERPForgetTest, NextValuePrimesAgain)
{
    ERP erp(0);
    float delta = 0;
    erp.calculate(100, delta);
    ASSERT_TRUE(erp.calculate(110, delta));
    erp.forgetValue();
    EXPECT_FALSE(erp.calculate(300, delta));
    EXPECT_TRUE(erp.calculate(301, delta));
    EXPECT_FLOAT_EQ(delta, 0.001f);
}

TEST(ERPTraceTest, LinesGoToTheDataGroup)
{
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    VX::GP::DebugTrace::enableGroup("HWL.Server.Data.ERP");
    ERP erp(3);
    float delta = 0;
    testing::internal::CaptureStderr();
    erp.calculate(1000, delta);
    erp.calculate(998, delta);
    erp.calculate(3, delta);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HWL.Server.Data.ERP: 03: invalid value 01000\n"
                                                      "HWL.Server.Data.ERP: 03: initializing to 998\n"
                                                      "HWL.Server.Data.ERP: 03:      changed to 003\n");
}

// --- FX2ERP (two phase signals) ------------------------------------------------------------------------

class MinDiffOwner : public IFX2ERPOwner
{
public:
    explicit MinDiffOwner(std::uint8_t minDiff) : m_nMinDiff(minDiff) {}
    std::uint8_t getERPMinDiff() const override { return m_nMinDiff; }

private:
    std::uint8_t m_nMinDiff;
};

struct PhaseSample
{
    unsigned char a;
    unsigned char b;
};

struct GateCase
{
    const char* label;
    std::uint8_t minDiff;
    /// Fed before the sample under test; the first one primes the gate.
    std::vector<PhaseSample> history;
    PhaseSample sample;
    bool passes;
};

void PrintTo(const GateCase& c, std::ostream* os)
{
    *os << c.label;
}

class FX2ERPGateTest : public testing::TestWithParam<GateCase>
{
};

TEST_P(FX2ERPGateTest, DecidesOnTheSample)
{
    const GateCase& c = GetParam();
    MinDiffOwner owner(c.minDiff);
    FX2ERP erp(&owner, 0);
    for (const PhaseSample& s : c.history)
        erp.hasChanged(s.a, s.b);
    EXPECT_EQ(erp.hasChanged(c.sample.a, c.sample.b), c.passes);
}

std::vector<PhaseSample> repeated(PhaseSample first, PhaseSample then, int count)
{
    std::vector<PhaseSample> samples{first, then};
    samples.insert(samples.end(), std::size_t(count), then);
    return samples;
}

INSTANTIATE_TEST_SUITE_P(
    Gate, FX2ERPGateTest,
    testing::Values(
        GateCase{"first_sample_primes", 0, {}, {130, 200}, false},
        GateCase{"zero_sample_keeps_gate_unprimed", 0, {{0, 0}}, {130, 200}, false},
        GateCase{"unchanged_sample", 0, {{130, 200}}, {130, 200}, false},
        // Minimum difference 0: one count along the accepted direction 10 ms later (threshold -4).
        GateCase{"base_one_count_along", 0, {{130, 200}, {131, 200}}, {132, 200}, true},
        // Minimum difference 5: along the accepted direction the threshold is 5 - 2 - 1 - 1 = 1.
        GateCase{"one_count_along", 5, {{130, 200}, {135, 200}}, {136, 200}, true},
        // Reversing: 5 - 2 + 1 (momentum against the last direction) = 4.
        GateCase{"one_count_back", 5, {{130, 200}, {135, 200}}, {134, 200}, false},
        GateCase{"three_counts_back", 5, {{130, 200}, {135, 200}}, {132, 200}, false},
        GateCase{"four_counts_back", 5, {{130, 200}, {135, 200}}, {131, 200}, true},
        // A second after the last accepted change the threshold lost its 1 s bonus: 5 - 1 - 1 - 1 = 2.
        GateCase{
            "one_count_along_after_a_second", 5, repeated({130, 200}, {135, 200}, 100), {136, 200}, false},
        // Both phases outside the zone on opposite sides and moving together: 5 - 2 - 1 = 2.
        GateCase{"opposite_sides_together", 5, {{100, 200}}, {102, 202}, true},
        // On the same side and moving together: 5 - 2 + 3 = 6.
        GateCase{"same_side_together", 5, {{100, 100}}, {102, 102}, false},
        GateCase{"same_side_apart", 5, {{100, 90}}, {102, 88}, true}));

/// Default peaks (268 / -7): with signal A in the middle the angle is (A + 7) / 550 while B is high; with A
/// near its low end it is (B - 130.5) / 550, wrapping from 1 to 0 at B = 130.5.
struct FX2ERPStep
{
    PhaseSample sample;
    bool reported;
    float delta;
};

struct FX2ERPCase
{
    const char* label;
    std::vector<FX2ERPStep> steps;
};

void PrintTo(const FX2ERPCase& c, std::ostream* os)
{
    *os << c.label;
}

class FX2ERPTest : public testing::TestWithParam<FX2ERPCase>
{
};

TEST_P(FX2ERPTest, ReportsWholeSteps)
{
    MinDiffOwner owner(0);
    FX2ERP erp(&owner, 1);
    for (const FX2ERPStep& step : GetParam().steps)
    {
        float delta = 42.0f;
        EXPECT_EQ(erp.calculate(step.sample.a, step.sample.b, delta), step.reported)
            << int(step.sample.a) << "/" << int(step.sample.b);
        EXPECT_FLOAT_EQ(delta, step.reported ? step.delta : 0.0f)
            << int(step.sample.a) << "/" << int(step.sample.b);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Angles, FX2ERPTest,
    testing::Values(
        FX2ERPCase{"first_sample_primes", {{{130, 200}, false, 0}}},
        // Each count moves the angle by 1/550, less than a step of 1/400: held back and summed, then
        // reported in whole steps with the opposite sign.
        FX2ERPCase{"sub_steps_summed",
                   {{{130, 200}, false, 0},
                    {{131, 200}, false, 0},
                    {{132, 200}, true, -0.0025f},
                    {{133, 200}, true, -0.0025f},
                    {{134, 200}, false, 0}}},
        FX2ERPCase{"backwards",
                   {{{133, 200}, false, 0},
                    {{132, 200}, false, 0},
                    {{131, 200}, true, 0.0025f},
                    {{130, 200}, true, 0.0025f}}},
        FX2ERPCase{"large_move_several_steps", {{{130, 200}, false, 0}, {{140, 200}, true, -0.0175f}}},
        // Crossing the 0/1 boundary of the angle counts a turn: a small movement, not a revolution.
        FX2ERPCase{"across_zero_backwards",
                   {{{5, 131}, false, 0}, {{5, 130}, false, 0}, {{5, 129}, true, 0.0025f}}},
        FX2ERPCase{"across_zero_forwards",
                   {{{5, 130}, false, 0}, {{5, 131}, false, 0}, {{5, 132}, true, -0.0025f}}}));

TEST(FX2ERPTest, ResolutionLimits)
{
    FX2ERP erp(nullptr, 0);
    EXPECT_EQ(erp.getResolution(), 400u);
    erp.setResolution(0);
    EXPECT_EQ(erp.getResolution(), 1u);
    erp.setResolution(5000);
    EXPECT_EQ(erp.getResolution(), 1000u);
}

TEST(FX2ERPTest, CoarseResolutionQuantises)
{
    MinDiffOwner owner(0);
    FX2ERP erp(&owner, 0);
    erp.setResolution(100);
    float delta = 0;
    erp.calculate(130, 200, delta);
    // 10 counts are 10/550 of a revolution: one step of 1/100, the rest held back.
    ASSERT_TRUE(erp.calculate(140, 200, delta));
    EXPECT_FLOAT_EQ(delta, -0.01f);
}

TEST(FX2ERPTest, TouchSensitivity)
{
    FX2ERP erp(nullptr, 0);
    EXPECT_EQ(erp.getTouchThreshold(), 110);
    EXPECT_TRUE(erp.setTouchSensitivity(1.0f));
    EXPECT_EQ(erp.getTouchThreshold(), 0);
    EXPECT_TRUE(erp.setTouchSensitivity(0.0f));
    EXPECT_EQ(erp.getTouchThreshold(), 255);
    EXPECT_FALSE(erp.setTouchSensitivity(0.0f));
    EXPECT_TRUE(erp.setTouchSensitivity(0.5f));
    EXPECT_EQ(erp.getTouchThreshold(), 127);
    EXPECT_TRUE(erp.setTouchSensitivity(-3.0f));
    EXPECT_EQ(erp.getTouchThreshold(), 255);
    EXPECT_FALSE(erp.setTouchThresholdUC(255));
    EXPECT_TRUE(erp.setTouchThresholdUC(90));
}

TEST(FX2ERPTest, CoincidingPeaksReportNothing)
{
    MinDiffOwner owner(0);
    FX2ERP erp(&owner, 0);
    erp.setERPPeaks(120, 120);
    float delta = 42.0f;
    for (unsigned char a : {130, 140, 200, 20})
    {
        EXPECT_FALSE(erp.calculate(a, 200, delta));
        EXPECT_EQ(delta, 0.0f);
    }
}

TEST(FX2ERPTest, ForgetPrimesAgainButKeepsTheGate)
{
    MinDiffOwner owner(0);
    FX2ERP erp(&owner, 0);
    float delta = 0;
    erp.calculate(130, 200, delta);
    ASSERT_TRUE(erp.calculate(140, 200, delta));
    erp.forgetValue();
    EXPECT_FALSE(erp.calculate(150, 200, delta));
    EXPECT_TRUE(erp.calculate(155, 200, delta));
}

} // namespace

} // namespace EncoderDecoderTests
