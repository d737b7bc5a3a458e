/*
 * Synthetic pad reports run through PadControl, and the strike, release and pressure events that
 * come out are checked for type, value and timing. PadChainRun packs one level per pad into the
 * report words, calls the chain once per report and stores each event with the index of its
 * report, so times are measured in reports of two frames. The chain keeps its filter, ring and pad
 * states between feeds, which makes the order of feeds and setting changes part of each test.
 * Thresholds, frame counts, curves and compensation are read from PadControl directly, without
 * reports.
 */
#include "vx/hwl2/server/PadControl.h"

#include "vx/gp/testing/ScopedTraceReset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <ostream>
#include <vector>

namespace PadChainTests
{

namespace
{

using VX::HWL2::ePadEventType;
using VX::HWL2::PadEvent;
using VX::HWL2::SERVER::PadControl;
using VX::HWL2::SERVER::PressureLPFilter;

// The report words leave four bits for the pad number, and the compensation test divides by 16, so
// these tests count on 16 pads.
constexpr unsigned s_nPads = PadControl::s_nPads;
using tLevels = std::array<unsigned short, s_nPads>;

/// An event with the index of the report that produced it.
struct tReportedEvent
{
    // Counts from 0 over the whole run, across separate feed calls.
    unsigned nReport;
    PadEvent aEvent;
};

/// Feeds reports whose two frames carry the same raw reading per pad, and collects the events.
class PadChainRun
{
public:
    // The rate is in frames per second. At 1500 one report of two frames covers about 1.33 ms.
    explicit PadChainRun(float rate = 1500.0f) : m_aChain(rate) {}

    // Gives tests access to thresholds, compensation and init() in the middle of a run, with the
    // recorded events and the report count left as they are.
    PadControl& chain() { return m_aChain; }

    /// `count` reports with the levels; returns the number of events they gave.
    std::size_t feed(const tLevels& levels, unsigned count = 1, unsigned startCount = 0)
    {
        // Built once per call, because every report of this feed carries the same words.
        std::array<unsigned short, PadControl::s_nWordsPerReport> words;
        // The pad number goes into the top four bits and the level into the low twelve: pad 5 at
        // 2048 becomes 0x5800. A level above 4095 would spill into the pad number.
        for (unsigned frame = 0; frame < PadControl::s_nFramesPerReport; ++frame)
            for (unsigned pad = 0; pad < s_nPads; ++pad)
                words[frame * s_nPads + pad] = static_cast<unsigned short>((pad << 12) | levels[pad]);
        const std::size_t before = m_vecEvents.size();
        for (unsigned r = 0; r < count; ++r)
        {
            std::array<PadEvent, PadControl::s_nMaxEventsPerReport> events{};
            // The count goes in and comes out: the chain appends after the events said to be
            // present and raises n. Starting at 20 therefore simulates a report that other sources
            // have partly filled.
            unsigned int n = startCount;
            m_aChain.processPadData(words.data(), n, events.data());
            // Includes startCount, so it can be compared directly with the capacity of a report.
            m_nLastCount = n;
            // The slots before startCount hold only empty placeholders and must not be recorded as
            // events.
            for (unsigned i = startCount; i < n; ++i)
                m_vecEvents.push_back({m_nReports, events[i]});
            // Counted even when the report gave no events, otherwise the distances between events
            // would be wrong.
            ++m_nReports;
        }
        return m_vecEvents.size() - before;
    }

    /// Events of `pad`, of the given types (every type when empty).
    std::vector<tReportedEvent> eventsOf(unsigned pad, std::vector<ePadEventType> types = {}) const
    {
        // Copies the matches in the order they arrived, so a result stays valid when later feeds
        // add events.
        std::vector<tReportedEvent> out;
        for (const tReportedEvent& e : m_vecEvents)
            if (e.aEvent.m_nPad == pad &&
                (types.empty() ||
                 std::find(types.begin(), types.end(), ePadEventType(e.aEvent.m_eType)) != types.end()))
                out.push_back(e);
        return out;
    }

    const std::vector<tReportedEvent>& events() const { return m_vecEvents; }
    unsigned reports() const { return m_nReports; }
    unsigned lastCount() const { return m_nLastCount; }

private:
    PadControl m_aChain;
    std::vector<tReportedEvent> m_vecEvents;
    unsigned m_nReports = 0;
    unsigned m_nLastCount = 0;
};

// The other pads stay at 0, so any event from them points to cross-talk between pads.
tLevels onePad(unsigned pad, unsigned short raw)
{
    tLevels levels{};
    levels[pad] = raw;
    return levels;
}

// Equal levels on all pads make them cross their thresholds in the same frame, which is what fills
// a report.
tLevels allPads(unsigned short raw)
{
    tLevels levels;
    levels.fill(raw);
    return levels;
}

// A strike gives either a switch or a hit, depending on its peak. Tests that only count strikes or
// releases accept both kinds.
const std::vector<ePadEventType> s_vecOnTypes = {VX::HWL2::ePadSwitchOn, VX::HWL2::ePadHitOn};
const std::vector<ePadEventType> s_vecOffTypes = {VX::HWL2::ePadSwitchOff, VX::HWL2::ePadHitOff};

/// The first frame (from 0) at which the pressure filter's response to a constant level exceeds `level`.
unsigned firstFrameAbove(float input, float level, float rate)
{
    // A separate filter, starting from its initial state, predicts the trigger frame independently
    // of the chain under test.
    PressureLPFilter filter;
    filter.setUpForPads(rate);
    // There is no upper bound, so the level must be one that the response really passes; otherwise
    // the loop would not end.
    for (unsigned frame = 0;; ++frame)
    {
        // Filled anew for each frame, so the result does not depend on processAudio leaving its
        // inputs untouched. All channels get the same input, so output 0 is enough.
        std::fill(filter.getInputs(), filter.getInputs() + s_nPads, input);
        filter.processAudio();
        if (filter.getOutputs()[0] > level)
            return frame;
    }
}

// --- Thresholds ----------------------------------------------------------------------------------------

TEST(PadThresholdTest, Defaults)
{
    PadControl chain(1500.0f);
    const PadControl::tThresholds t = chain.getThresholds();
    EXPECT_NEAR(t.m_fPressure, 0.05f, 1e-7);
    EXPECT_NEAR(t.m_fSwitchOn, 0.11875f, 1e-7);
    EXPECT_NEAR(t.m_fSwitchOff, 0.0542969f, 1e-7);
    EXPECT_NEAR(t.m_fHit, 0.2125f, 1e-7);
    // The parameters come in pairs, for sensitivity 0 and 1, in the order pressure, switch-off,
    // switch-on, hit. They are in units of 1/4096, cut to whole numbers: 0.08 * 4096 = 327.68
    // reads as 327.
    const unsigned expected[] = {327, 163, 409, 160, 716, 409, 1331, 716};
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(chain.getThresholdParameter(i), expected[i]) << i;
    // The valid indices are 0 to 7; reading beyond them gives 0.
    EXPECT_EQ(chain.getThresholdParameter(8), 0u);
}

struct SensitivityCase
{
    float sensitivity;
    float pressure, switchOn, switchOff, hit;
};

// GoogleTest finds this by argument type and uses it to describe the case in messages, in place of
// a dump of its bytes.
void PrintTo(const SensitivityCase& c, std::ostream* os)
{
    *os << "sensitivity " << c.sensitivity;
}

class PadSensitivityTest : public testing::TestWithParam<SensitivityCase>
{
};

TEST_P(PadSensitivityTest, MovesTheThresholds)
{
    const SensitivityCase& c = GetParam();
    // The rate differs from the 1500 of the defaults test, yet 0.75 gives the same thresholds
    // there and here: they depend on the sensitivity and not on the rate.
    PadControl chain(1465.0f);
    chain.setSensitivity(c.sensitivity);
    const PadControl::tThresholds t = chain.getThresholds();
    EXPECT_NEAR(t.m_fPressure, c.pressure, 1e-7);
    EXPECT_NEAR(t.m_fSwitchOn, c.switchOn, 1e-7);
    EXPECT_NEAR(t.m_fSwitchOff, c.switchOff, 1e-7);
    EXPECT_NEAR(t.m_fHit, c.hit, 1e-7);
}

// The threshold moves in a straight line between its two ends. For the hit threshold at 0.75:
// 0.325 + 0.75 * (0.175 - 0.325) = 0.2125. A higher sensitivity means lower thresholds.
INSTANTIATE_TEST_SUITE_P(Sensitivities, PadSensitivityTest,
                         testing::Values(SensitivityCase{0.0f, 0.08f, 0.175f, 0.1f, 0.325f},
                                         SensitivityCase{1.0f, 0.04f, 0.1f, 0.0390625f, 0.175f},
                                         SensitivityCase{0.75f, 0.05f, 0.11875f, 0.0542969f, 0.2125f}));

TEST(PadThresholdTest, ParametersInUnitsOf4096)
{
    PadControl chain(1500.0f);
    // Index 5 is the switch-on threshold at sensitivity 1. With 300 / 4096 = 0.0732422 and the
    // default sensitivity of 0.75, the result is 0.175 + 0.75 * (0.0732422 - 0.175) = 0.0986816.
    chain.setThresholdParameter(5, 300);
    EXPECT_EQ(chain.getThresholdParameter(5), 300u);
    EXPECT_NEAR(chain.getThresholds().m_fSwitchOn, 0.0986816f, 1e-7);
    // Values above 4096, which stands for 1.0, are limited to it.
    chain.setThresholdParameter(7, 9000);
    EXPECT_EQ(chain.getThresholdParameter(7), 4096u);
    const PadControl::tThresholds before = chain.getThresholds();
    // Writing to an index past the last parameter changes nothing.
    chain.setThresholdParameter(8, 100);
    EXPECT_EQ(chain.getThresholds().m_fHit, before.m_fHit);
    EXPECT_EQ(chain.getThresholdParameter(8), 0u);
}

struct RateCase
{
    float rate;
    // All in frames. The pressure interval is about 25 ms at both rates (37 / 1465 and 38 / 1500),
    // and the block of 22 frames is about 15 ms.
    int pressureInterval, block, peakDelay, peakWindow;
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.rate << " frames/s";
}

class PadFrameCountTest : public testing::TestWithParam<RateCase>
{
};

TEST_P(PadFrameCountTest, FromTheSampleRate)
{
    const RateCase& c = GetParam();
    PadControl chain(c.rate);
    EXPECT_EQ(chain.getPressureInterval(), c.pressureInterval);
    EXPECT_EQ(chain.getBlockFrames(), c.block);
    EXPECT_EQ(chain.getPeakDelay(), c.peakDelay);
    // The getter returns one less than the number of frames in the table: at 1500 it gives 10 for
    // a window of 11.
    EXPECT_EQ(chain.getPeakWindow() + 1, c.peakWindow);
}

INSTANTIATE_TEST_SUITE_P(Rates, PadFrameCountTest,
                         testing::Values(RateCase{1465.0f, 37, 22, 1, 9}, RateCase{1500.0f, 38, 22, 2, 11}));

// --- Curves --------------------------------------------------------------------------------------------

struct CurveCase
{
    // Selects the curve: true for getVelocity, false for getPressure.
    bool velocity;
    float level;
    float expected;
};

void PrintTo(const CurveCase& c, std::ostream* os)
{
    *os << (c.velocity ? "velocity " : "pressure ") << c.level;
}

class PadCurveTest : public testing::TestWithParam<CurveCase>
{
};

TEST_P(PadCurveTest, WithTheDefaultThresholds)
{
    const CurveCase& c = GetParam();
    PadControl chain(1500.0f);
    // The expected values are rounded to four decimals, hence a tolerance of half a unit in the
    // last one.
    EXPECT_NEAR(c.velocity ? chain.getVelocity(c.level) : chain.getPressure(c.level), c.expected, 5e-5);
}

// Levels below the thresholds give 0: 0.1 lies under switch-on at 0.11875, and 0.04 under pressure
// at 0.05. Velocity is not limited to 1: a level of 1.1 gives 1.0111.
INSTANTIATE_TEST_SUITE_P(Curves, PadCurveTest,
                         testing::Values(CurveCase{true, 0.1f, 0.0f}, CurveCase{true, 0.15f, 0.0103f},
                                         CurveCase{true, 0.3f, 0.0582f}, CurveCase{true, 0.5f, 0.2150f},
                                         CurveCase{true, 0.9f, 0.9869f}, CurveCase{true, 1.0f, 1.0f},
                                         CurveCase{true, 1.1f, 1.0111f}, CurveCase{false, 0.04f, 0.0f},
                                         CurveCase{false, 0.3f, 0.124f}, CurveCase{false, 0.95f, 0.9894f}));

// --- Detection -----------------------------------------------------------------------------------------

struct StrikeCase
{
    const char* label;
    float rate;
    unsigned short raw;
    ePadEventType type;
    float velocity;
};

void PrintTo(const StrikeCase& c, std::ostream* os)
{
    *os << c.label;
}

class PadStrikeTest : public testing::TestWithParam<StrikeCase>
{
};

TEST_P(PadStrikeTest, OneOnEventAfterThePeakDelay)
{
    const StrikeCase& c = GetParam();
    PadChainRun run(c.rate);
    // 300 reports are 600 frames, about 0.4 s, long enough for a second strike to show if a held
    // pad could trigger again.
    run.feed(onePad(5, c.raw), 300);
    const auto on = run.eventsOf(5, s_vecOnTypes);
    ASSERT_EQ(on.size(), 1u) << "held steady, the pad is struck once";
    EXPECT_EQ(on[0].aEvent.m_eType, std::uint32_t(c.type));
    EXPECT_NEAR(on[0].aEvent.m_fValue, c.velocity, 2e-4);
    // The trigger is the frame in which the filtered level, not the raw one, passes the switch-on
    // threshold.
    const unsigned trigger =
        firstFrameAbove(float(c.raw) / 4095.0f, run.chain().getThresholds().m_fSwitchOn, c.rate);
    // The event follows the trigger by the peak delay, and dividing by two turns frames into
    // reports. With a trigger in frame 3 and a delay of 2, frame 5 lies in report 2.
    EXPECT_EQ(on[0].nReport, (trigger + unsigned(run.chain().getPeakDelay())) / 2);
    EXPECT_TRUE(run.eventsOf(5, s_vecOffTypes).empty());
    // No other pad moved.
    for (const tReportedEvent& e : run.events())
        EXPECT_EQ(e.aEvent.m_nPad, 5u);
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, PadStrikeTest,
    testing::Values(StrikeCase{"hit_0_5", 1500.0f, 2048, VX::HWL2::ePadHitOn, 0.2150f},
                    StrikeCase{"hit_0_9", 1500.0f, 3686, VX::HWL2::ePadHitOn, 0.9869f},
                    StrikeCase{"hit_0_5_mk1", 1465.0f, 2048, VX::HWL2::ePadHitOn, 0.2150f},
                    // 871 / 4095 lies just above the hit threshold 0.2125, 870 / 4095 just below.
                    StrikeCase{"just_above_hit_threshold", 1500.0f, 871, VX::HWL2::ePadHitOn, 0.03088f},
                    StrikeCase{"just_below_hit_threshold", 1500.0f, 870, VX::HWL2::ePadSwitchOn, 0.03080f}));

TEST(PadDetectionTest, PeakAtExactlyTheHitThresholdSwitches)
{
    // A raw level of 4095 is exactly 1.0. Against a threshold of 4096 / 4096 it is equal and only
    // switches; against 4095 / 4096 it is above and hits. The comparison is therefore strict.
    for (const auto& [hitParameter, type] :
         {std::pair<unsigned, ePadEventType>{4096, VX::HWL2::ePadSwitchOn}, {4095, VX::HWL2::ePadHitOn}})
    {
        PadChainRun run;
        // At sensitivity 0 the even-numbered parameters apply alone, so the threshold is exactly
        // the value set next, without any mixing.
        run.chain().setSensitivity(0.0f);
        run.chain().setThresholdParameter(6, hitParameter); // hit threshold at sensitivity 0
        run.feed(onePad(0, 4095), 50);
        const auto on = run.eventsOf(0, s_vecOnTypes);
        ASSERT_EQ(on.size(), 1u);
        EXPECT_EQ(on[0].aEvent.m_eType, std::uint32_t(type)) << hitParameter;
    }
}

TEST(PadDetectionTest, PeakBelowTheSwitchThresholdGivesVelocityZero)
{
    PadChainRun run;
    // A pad held at 0.3 under a switch-on threshold of 0.5: no strike, but its filtered level is 0.3.
    run.chain().setSensitivity(0.0f);
    // Parameter 4 is the switch-on threshold at sensitivity 0: 2048 / 4096 = 0.5, well above 1228
    // / 4095 = 0.3.
    run.chain().setThresholdParameter(4, 2048);
    run.feed(onePad(2, 1228), 100);
    ASSERT_TRUE(run.eventsOf(2, s_vecOnTypes).empty());
    // The threshold falls and the ring is emptied: the filtered level triggers, the peak search finds
    // only the empty ring and the released pad.
    run.chain().setThresholdParameter(4, 410);
    // This works only because init() leaves the pressure filter alone. If it cleared the filtered
    // level too, the zero input after it could not trigger anything.
    run.chain().init();
    run.feed(onePad(2, 0), 5);
    const auto on = run.eventsOf(2, s_vecOnTypes);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].aEvent.m_eType, std::uint32_t(VX::HWL2::ePadSwitchOn));
    // An exact 0 is expected, since a peak under the switch-on threshold lies below the start of
    // the velocity curve.
    EXPECT_EQ(on[0].aEvent.m_fValue, 0.0f);
}

TEST(PadDetectionTest, ReleaseWaitsForTheReleaseBlock)
{
    PadChainRun run;
    // Eight frames at 3276 / 4095 = 0.8, then release: a short tap that still reaches the hit
    // threshold.
    run.feed(onePad(9, 3276), 4);
    run.feed(onePad(9, 0), 60);
    const auto on = run.eventsOf(9, s_vecOnTypes);
    const auto off = run.eventsOf(9, s_vecOffTypes);
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(on[0].aEvent.m_eType, std::uint32_t(VX::HWL2::ePadHitOn));
    // The release is of the same kind as the strike: a hit ends with a hit-off, not a switch-off.
    EXPECT_EQ(off[0].aEvent.m_eType, std::uint32_t(VX::HWL2::ePadHitOff));
    EXPECT_EQ(off[0].aEvent.m_fValue, 0.0f);
    // The level fell below the switch-off threshold well before: the block of 22 frames held the release.
    EXPECT_EQ(off[0].nReport, on[0].nReport + 11);
}

TEST(PadDetectionTest, ResetKeepsHeldPadsOn)
{
    PadChainRun run;
    run.feed(onePad(4, 2048), 40);
    ASSERT_EQ(run.eventsOf(4, s_vecOnTypes).size(), 1u);
    // Called while the pad is held. If init() forgot that the pad is on, the next feed would
    // strike it again and the assertion after it would fail.
    run.chain().init();
    run.feed(onePad(4, 2048), 40);
    EXPECT_EQ(run.eventsOf(4, s_vecOnTypes).size(), 1u) << "no second strike while held";
    run.feed(onePad(4, 0), 60);
    // The release is still reported after the reset, so the pad's on state has survived it.
    EXPECT_EQ(run.eventsOf(4, s_vecOffTypes).size(), 1u);
}

TEST(PadPressureTest, EveryIntervalWhenTheLevelMoves)
{
    PadChainRun run;
    // 38 frames are 19 reports. The division is exact only because the interval is even at this
    // rate.
    const unsigned interval = unsigned(run.chain().getPressureInterval()) / 2; // reports
    // 120 reports, each 20 higher than the last, so the level has risen by 380 between two passes.
    // Passes in reports 19, 38, 57, 76, 95 and 114 give six events.
    for (unsigned short raw = 600; raw < 3000; raw = static_cast<unsigned short>(raw + 20))
        run.feed(onePad(12, raw));
    const auto pressure = run.eventsOf(12, {VX::HWL2::ePadPressure});
    ASSERT_GE(pressure.size(), 5u);
    // The first pass comes P + 1 frames after construction.
    EXPECT_EQ(pressure[0].nReport, 19u);
    for (std::size_t i = 1; i < pressure.size(); ++i)
    {
        // Equal distances show that no pass was skipped, as each one found a changed level.
        EXPECT_EQ(pressure[i].nReport - pressure[i - 1].nReport, interval);
        EXPECT_GT(pressure[i].aEvent.m_fValue, pressure[i - 1].aEvent.m_fValue);
    }

    // Below the pressure threshold the pad reports 0 once, then nothing.
    run.feed(onePad(12, 100), 200);
    // The recorder never discards events, so this list begins with the ones from the rise.
    const auto after = run.eventsOf(12, {VX::HWL2::ePadPressure});
    ASSERT_GT(after.size(), pressure.size());
    EXPECT_EQ(after.back().aEvent.m_fValue, 0.0f);
    // Counting over the whole run also shows that no zero was reported during the rise.
    EXPECT_EQ(std::count_if(after.begin(), after.end(),
                            [](const tReportedEvent& e) { return e.aEvent.m_fValue == 0.0f; }),
              1);
}

TEST(PadPressureTest, SteadyLevelStopsReporting)
{
    PadChainRun run;
    // 400 reports leave room for about 21 passes, far more than the level needs to settle.
    run.feed(onePad(1, 2048), 400);
    const auto pressure = run.eventsOf(1, {VX::HWL2::ePadPressure});
    // The level settles within a few passes and is then reported no more.
    ASSERT_FALSE(pressure.empty());
    // Report 120 is roughly the sixth pass; later passes must stay silent.
    EXPECT_LT(pressure.back().nReport, 120u);
    // The last report only has to come near the final pressure, so small changes that go
    // unreported are tolerated.
    EXPECT_NEAR(pressure.back().aEvent.m_fValue, run.chain().getPressure(2048.0f / 4095), 0.01f);
}

TEST(PadCapacityTest, EventsBeyondTheRoomAreDroppedButStatesAdvance)
{
    PadChainRun run;
    // All pads rise slowly together (too slowly for the canceller): they strike in the same frame, in a
    // report that has room for 12 more events only.
    bool capped = false;
    for (unsigned short raw = 0; raw < 1000; raw = static_cast<unsigned short>(raw + 10))
    {
        // With 20 events said to be present and room for 32, 16 simultaneous strikes cannot all
        // fit.
        run.feed(allPads(raw), 1, 20);
        // Remembers whether the limit was reached at all; without that the test would pass without
        // checking anything.
        capped = capped || run.lastCount() == PadControl::s_nMaxEventsPerReport;
        EXPECT_LE(run.lastCount(), PadControl::s_nMaxEventsPerReport);
    }
    ASSERT_TRUE(capped);
    std::size_t on = 0;
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        on += run.eventsOf(pad, s_vecOnTypes).size();
    // Must be fewer than the pads, which proves that some strikes were really dropped and not just
    // moved to a later report.
    EXPECT_LT(on, s_nPads) << "the on events beyond the room are lost";
    // Every pad was struck all the same: every pad is released.
    run.feed(allPads(0), 60);
    // These reports start empty, so the releases have room. A pad whose state had not advanced
    // with its lost strike would have nothing to release.
    for (unsigned pad = 0; pad < s_nPads; ++pad)
        EXPECT_EQ(run.eventsOf(pad, s_vecOffTypes).size(), 1u) << pad;
}

TEST(PadCapacityTest, NoReportExceedsTheRoom)
{
    PadChainRun run;
    for (unsigned short raw = 0; raw < 4000; raw = static_cast<unsigned short>(raw + 25))
    {
        // Here the reports start empty, so strikes and pressure of all pads compete for the full
        // room during a steady rise.
        run.feed(allPads(raw));
        EXPECT_LE(run.lastCount(), PadControl::s_nMaxEventsPerReport);
    }
    run.feed(allPads(0), 40);
    EXPECT_LE(run.lastCount(), PadControl::s_nMaxEventsPerReport);
}

// --- Compensation --------------------------------------------------------------------------------------

TEST(PadCompensationTest, NeedsData)
{
    PadControl chain(1500.0f);
    // Without data the request is refused and the getter stays false, so levels pass through
    // unchanged.
    chain.setCompensation(true);
    EXPECT_FALSE(chain.getCompensation());
    EXPECT_EQ(chain.compensate(3, 0.4f), 0.4f);
}

TEST(PadCompensationTest, EachPadMapsOntoTheAverage)
{
    PadControl chain(1500.0f);
    std::array<unsigned short, s_nPads> low, high;
    low.fill(1000);
    high.fill(3000);
    low[0] = 0;              // no reading: takes the mean
    low[1] = 400;            // a gain of 2.25 would be needed: limited to 1.7
    high[2] = 0xF000 | 2500; // only the low 12 bits count
    // The high readings come first, then the low ones. Swapped arrays would still compile, as both
    // have the same type.
    chain.setCompensationData(high.data(), low.data());
    EXPECT_FALSE(chain.getCompensation()) << "data alone do not turn it on";
    // While compensation is off the gain reads as 1, although data have been stored.
    EXPECT_EQ(chain.getLowGain(1), 1.0f);
    chain.setCompensation(true);
    ASSERT_TRUE(chain.getCompensation());

    // The pad without a reading adds nothing to the sum but still counts among the 16: 14400 / 16
    // = 900. That gives pad 1 its gain of 900 / 400 = 2.25 before the limit.
    const float meanLow = (14 * 1000 + 400) / 16.0f / 4095.0f;
    const float meanHigh = (15 * 3000 + 2500) / 16.0f / 4095.0f;
    EXPECT_FLOAT_EQ(chain.getLowGain(0), 1.0f);
    EXPECT_FLOAT_EQ(chain.compensate(0, meanLow), meanLow);
    EXPECT_FLOAT_EQ(chain.getLowGain(1), 1.7f);
    // Pad 5 read 1000 where the average is 900, so its low gain is 0.9 and a level of 1000 comes
    // out as 900.
    EXPECT_FLOAT_EQ(chain.compensate(5, 1000.0f / 4095), meanLow);
    EXPECT_FLOAT_EQ(chain.compensate(5, 3000.0f / 4095), meanHigh);
    // Works only if the top four bits of the reading were removed. The gain is then 2968.75 / 2500
    // = 1.1875.
    EXPECT_FLOAT_EQ(chain.compensate(2, 2500.0f / 4095), meanHigh);
    // The ends stay where they are; between the readings the gain runs straight.
    EXPECT_EQ(chain.compensate(5, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(chain.compensate(5, 1.0f), 1.0f);
    // Halfway between the readings 1000 and 3000, so the gain is the mean of both ends: (0.9 +
    // 0.98958) / 2 = 0.94479.
    const float middle = 2000.0f / 4095;
    const float gainMiddle = (chain.getLowGain(5) + chain.getHighGain(5)) / 2;
    EXPECT_NEAR(chain.compensate(5, middle), gainMiddle * middle, 1e-6);
    for (unsigned pad = 0; pad < s_nPads; ++pad)
    {
        // The lower limit is the reciprocal of the upper one: 1 / 1.7 = 0.5882353.
        EXPECT_GE(chain.getLowGain(pad), 0.5882353f);
        EXPECT_LE(chain.getHighGain(pad), 1.7f);
    }

    // Removing the data also switches compensation off, so the level comes back exactly as given.
    chain.resetCompensationData();
    EXPECT_FALSE(chain.getCompensation());
    EXPECT_EQ(chain.compensate(5, 1000.0f / 4095), 1000.0f / 4095);
}

TEST(PadCompensationTest, BlankDataGiveNoNumbersThatAreNot)
{
    PadControl chain(1500.0f);
    const std::array<unsigned short, s_nPads> zeros{};
    // With every reading at 0 the mean is 0 as well, and a plain division would be 0 / 0. The gain
    // has to fall back to 1.
    chain.setCompensationData(zeros.data(), zeros.data());
    chain.setCompensation(true);
    EXPECT_EQ(chain.compensate(7, 0.5f), 0.5f);
    PadChainRun run;
    run.chain().setCompensationData(zeros.data(), zeros.data());
    run.chain().setCompensation(true);
    run.feed(onePad(7, 2048), 40);
    ASSERT_EQ(run.eventsOf(7, s_vecOnTypes).size(), 1u);
    // The same velocity as a strike at 2048 without compensation, so the blank data leave no trace
    // in the whole chain either.
    EXPECT_NEAR(run.eventsOf(7, s_vecOnTypes)[0].aEvent.m_fValue, 0.2150f, 2e-4);
}

TEST(PadTraceTest, EventLinesGoToTheirGroups)
{
    VX::GP::Testing::ScopedTraceReset reset;
    VX::GP::DebugTrace::setMode(VX::GP::DebugTrace::eModeEnabledGroups);
    // Enabling the parent group is enough for its subgroups Hit and Pressure, whose lines are
    // looked for below.
    VX::GP::DebugTrace::enableGroup("HWL.Server.Event.Pad");
    PadChainRun run;
    testing::internal::CaptureStderr();
    // 20 reports are just enough: the first pressure pass comes in report 19, the last of this
    // feed.
    run.feed(onePad(6, 2048), 20);
    const std::string trace = testing::internal::GetCapturedStderr();
    // Rows and columns count from 0 with four pads to a row, so pad 6 is row 1, column 2. The
    // velocity is matched only up to 0.21, which leaves its further digits open.
    EXPECT_NE(trace.find("HWL.Server.Event.Pad.Hit:   6 (r1 c2) ON: 0.21"), std::string::npos) << trace;
    EXPECT_NE(trace.find("HWL.Server.Event.Pad.Pressure:  6 (r1 c2): 0."), std::string::npos) << trace;
}

} // namespace

} // namespace PadChainTests
