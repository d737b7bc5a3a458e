/*
 * Drives the crosstalk canceller and the pressure low-pass filter frame by frame with made-up pad
 * readings and compares the results with numbers worked out by hand. The signal tests take a fresh
 * block that has already been through setUpForPads, write one value per pad into the buffer behind
 * getInputs, call processAudio and then read getOutputs or getEnvelope. One such pass is one
 * frame. The blocks carry state from frame to frame, so the number and order of passes decide the
 * expected values.
 */
#include "vx/hwl2/server/PadSignalFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace PadSignalFiltersTests
{

namespace
{

using VX::HWL2::SERVER::CrosstalkCanceller;
using VX::HWL2::SERVER::PressureLPFilter;

constexpr unsigned s_nPads = CrosstalkCanceller::s_nPads;

/// The blocks as the pad chain sets them up.
CrosstalkCanceller makeCanceller(float rate)
{
    CrosstalkCanceller canceller;
    canceller.setUpForPads(rate);
    return canceller;
}

PressureLPFilter makeFilter(float rate)
{
    PressureLPFilter filter;
    filter.setUpForPads(rate);
    return filter;
}

class PadFilterRateTest : public testing::TestWithParam<float>
{
};

TEST_P(PadFilterRateTest, CoefficientsDoNotDependOnTheRate)
{
    const CrosstalkCanceller canceller = makeCanceller(GetParam());
    // The numbers of each block are tied together: 0.9621953 is (1 + 0.9243906) / 2, and for the
    // low-pass 0.1121601 is (1 - 0.7756798) / 2.
    EXPECT_NEAR(canceller.getFeedback(), 0.9243906f, 1e-6);
    EXPECT_NEAR(canceller.getFeedForward(), 0.9621953f, 1e-6);
    const PressureLPFilter filter = makeFilter(GetParam());
    EXPECT_NEAR(filter.getFeedback(), 0.7756798f, 1e-6);
    EXPECT_NEAR(filter.getFeedForward(), 0.1121601f, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Rates, PadFilterRateTest, testing::Values(1465.0f, 1500.0f));

// Runs one frame. The fill covers the chosen pad as well, so its own value has to be written
// afterwards.
void feed(CrosstalkCanceller& canceller, unsigned pad, float value, float others)
{
    float* inputs = canceller.getInputs();
    std::fill(inputs, inputs + s_nPads, others);
    inputs[pad] = value;
    canceller.processAudio();
}

TEST(CrosstalkCancellerTest, AllZeroStaysZero)
{
    CrosstalkCanceller canceller = makeCanceller(1500.0f);
    for (int frame = 0; frame < 3; ++frame)
    {
        feed(canceller, 0, 0.0f, 0.0f);
        for (unsigned pad = 0; pad < s_nPads; ++pad)
            EXPECT_EQ(canceller.getOutputs()[pad], 0.0f);
    }
}

TEST(CrosstalkCancellerTest, StepLowersTheOtherPads)
{
    // The resting pads start with a rise of 0.5 * 0.962 = 0.481; at about 0.0025 less per frame it
    // is gone after some 193 frames, well within the 600.
    CrosstalkCanceller canceller = makeCanceller(1500.0f);
    // The other pads rest at 0.5 until their own rise has died away: then they pass unchanged.
    for (int frame = 0; frame < 600; ++frame)
        feed(canceller, 3, 0.0f, 0.5f);
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        EXPECT_EQ(canceller.getOutputs()[pad], pad == 3 ? 0.0f : 0.5f) << pad;

    // Pad 3 steps from 0 to 1: rise 0.962, term 0.857, every other pad lowered by 0.257.
    feed(canceller, 3, 1.0f, 0.5f);
    EXPECT_NEAR(canceller.getEnvelope(3), 0.9621953f, 1e-6);
    EXPECT_EQ(canceller.getOutputs()[3], 1.0f);
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        if (pad != 3)
        {
            EXPECT_NEAR(canceller.getOutputs()[pad], 0.5f - 0.257f, 5e-4) << pad;
        }
}

TEST(CrosstalkCancellerTest, OutputsNeverNegative)
{
    CrosstalkCanceller canceller = makeCanceller(1465.0f);
    feed(canceller, 7, 1.0f, 0.1f);
    // The 15 others lower pad 7 as well: each rises by 0.0962, and 0.3 times the fourth power of
    // that, taken 15 times, is about 0.0004.
    EXPECT_NEAR(canceller.getOutputs()[7], 1.0f - 0.3f * 15 * std::pow(0.1f * 0.9621953f, 4.0f), 1e-6);
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        if (pad != 7)
        {
            // Pad 7 alone would take 0.257 from 0.1, so the result has to stop at exactly 0.
            EXPECT_EQ(canceller.getOutputs()[pad], 0.0f) << pad;
        }
}

// The expected envelope falls in a straight line, about 0.0025 per frame: 0.962 - 100 * 0.0025 =
// 0.712. The reduction is 0.3 times its fourth power, here 0.3 * 0.712^4 = 0.077.
struct DecayCase
{
    // Counted after the frame that holds the step, so 0 checks the step frame itself.
    int frames;
    float envelope;
    float reduction;
};

void PrintTo(const DecayCase& c, std::ostream* os)
{
    *os << c.frames << " frames";
}

class CrosstalkDecayTest : public testing::TestWithParam<DecayCase>
{
};

TEST_P(CrosstalkDecayTest, NeighbourFollowsTheEnvelope)
{
    const DecayCase& c = GetParam();
    CrosstalkCanceller canceller = makeCanceller(1500.0f);
    // Pad 5 steps from 0 to 1 and stays; its neighbours lie at 0.5 from the start.
    float* inputs = canceller.getInputs();
    const auto run = [&]()
    {
        std::fill(inputs, inputs + s_nPads, 0.0f);
        inputs[5] = 1.0f;
        inputs[6] = 0.5f;
        canceller.processAudio();
    };
    run();
    for (int frame = 0; frame < c.frames; ++frame)
        run();
    EXPECT_NEAR(canceller.getEnvelope(5), c.envelope, 1e-3);
    // Pad 6 has a rise of its own from the first frame, yet only pad 5's share is subtracted: a
    // pad does not lower itself.
    EXPECT_NEAR(canceller.getOutputs()[6], std::max(0.0f, 0.5f - c.reduction), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Decay, CrosstalkDecayTest,
                         testing::Values(DecayCase{0, 0.962f, 0.257f}, DecayCase{10, 0.937f, 0.231f},
                                         DecayCase{100, 0.712f, 0.077f}, DecayCase{385, 0.0f, 0.0f}));

TEST(PressureLPFilterTest, StepResponse)
{
    PressureLPFilter filter = makeFilter(1500.0f);
    float* inputs = filter.getInputs();
    std::vector<float> response;
    for (int frame = 0; frame < 10; ++frame)
    {
        std::fill(inputs, inputs + s_nPads, 1.0f);
        filter.processAudio();
        response.push_back(filter.getOutputs()[9]);
    }
    // This is the feed-forward number squared: 0.1121601 * 0.1121601 = 0.01258.
    EXPECT_NEAR(response[0], 0.0126f, 5e-5);
    EXPECT_LT(response[6], 0.5f);
    EXPECT_GE(response[7], 0.5f);
    EXPECT_TRUE(std::is_sorted(response.begin(), response.end()));
}

TEST(PressureLPFilterTest, SettlesOnItsInput)
{
    PressureLPFilter filter = makeFilter(1465.0f);
    float* inputs = filter.getInputs();
    for (int frame = 0; frame < 400; ++frame)
    {
        std::fill(inputs, inputs + s_nPads, 0.25f);
        filter.processAudio();
    }
    EXPECT_NEAR(filter.getOutputs()[0], 0.25f, 1e-5);
}

} // namespace

} // namespace PadSignalFiltersTests
