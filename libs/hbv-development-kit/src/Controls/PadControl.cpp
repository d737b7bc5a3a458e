/*
 * Turns reports of packed pad readings into pressure, hit and switch events. processPadData
 * unpacks a report into a ring of frames, compensating the levels if that is enabled, and then
 * runs processFrame on the unread frames. processFrame cancels crosstalk in place, low-passes the
 * result and lets processRow move the pads of a row through their states: idle, searching for a
 * peak, on as hit or as switch, and idle again. Thresholds are blended from a parameter table by
 * the sensitivity, and gains come from two readings per pad. Ring, counters and pad states carry
 * over from one report to the next.
 */
#include "vx/hwl2/server/PadControl.h"

#include "Controls/ControlTrace.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strPressureGroup = "-HWL.Server.Event.Pad.Pressure";
constexpr const char* s_strHitGroup = "-HWL.Server.Event.Pad.Hit";
constexpr const char* s_strSwitchGroup = "-HWL.Server.Event.Pad.Switch";

/// Threshold parameters in the order of their indices: pressure, switch-off, switch-on, hit, each at
/// sensitivity 0 and at 1.
constexpr std::array<float, PadControl::s_nThresholdParameters> s_aDefaultThresholds = {
    0.08f, 0.04f, 0.1f, 0.0390625f, 0.175f, 0.1f, 0.325f, 0.175f};
// With the default table this gives a hit threshold of 0.325 - 0.15 * 0.75 = 0.2125 and a
// switch-on threshold of 0.175 - 0.075 * 0.75 = 0.11875.
constexpr float s_fDefaultSensitivity = 0.75f;

/// Times in seconds, turned into frame counts at construction.
constexpr double s_dPressureInterval = 0.025;
constexpr double s_dBlockTime = 0.015;
constexpr double s_dPeakWindowTime = 0.005;
constexpr double s_dPeakDelayTime = 0.001;

/// Compensation gains stay within 1/1.7 .. 1.7.
constexpr float s_fMaxGain = 1.7f;
constexpr float s_fMinGain = 0.5882353f;

struct tPoint
{
    float x;
    float y;
};

// Points must have strictly rising x, because buildCurve divides by the distance between
// neighbours.
constexpr tPoint s_aVelocityPoints[] = {
    {0.0f, 0.0f},       {0.2362f, 0.0386f}, {0.3391f, 0.0702f}, {0.4488f, 0.139f},  {0.6299f, 0.4077f},
    {0.6624f, 0.4768f}, {0.8031f, 0.9003f}, {0.8578f, 0.967f},  {0.9055f, 0.9895f}, {1.0f, 1.0f}};
constexpr tPoint s_aPressurePoints[] = {{0.0f, 0.0f},       {0.2362f, 0.0822f}, {0.4488f, 0.2215f},
                                        {0.6299f, 0.5025f}, {0.8031f, 0.8877f}, {0.9055f, 0.98f},
                                        {1.0f, 1.0f}};

/// Each point keeps its y and the slope to the next point; the last keeps the slope before it.
template <std::size_t N>
PadControl::tCurve buildCurve(const tPoint (&points)[N])
{
    PadControl::tCurve curve;
    float slope = 0.0f;
    for (std::size_t i = 0; i < N; ++i)
    {
        if (i + 1 < N)
            slope = (points[i + 1].y - points[i].y) / (points[i + 1].x - points[i].x);
        // The first velocity point, for example, gets the slope 0.0386 / 0.2362, about 0.163.
        curve.emplace(points[i].x, PadControl::YS{points[i].y, slope});
    }
    return curve;
}

std::int32_t framesRounded(double seconds, float rate)
{
    // Halves to even, as the rounding mode of the processor does.
    return std::int32_t(std::nearbyint(seconds * double(rate)));
}

// Keeps compensate from dividing by zero. A low reading of 0 is matched only by a level of 0, so
// the numerator is 0 too and the gain comes out as 1.
float spanOrOne(float span)
{
    return span == 0.0f ? 1.0f : span;
}

} // namespace

// Derives the frame counts and filter coefficients from the sample rate. At 1000 frames per second
// the pressure interval is 25 frames, the block time 15, the peak delay 1 and the peak window 5 +
// 1 = 6.
PadControl::PadControl(float const& sampleRate)
{
    m_aHighGain.fill(1.0f);
    m_aLowGain.fill(1.0f);

    m_aThresholdParameters = s_aDefaultThresholds;
    // Must follow the table assignment, since the effective thresholds are computed from it.
    setSensitivity(s_fDefaultSensitivity);
    m_nPressureSteps = 128;
    // At least 1, because processPadData takes the pressure counter modulo this value.
    m_nPressureInterval = std::max(1, std::int32_t(std::ceil(s_dPressureInterval * double(sampleRate))));
    m_nBlockFrames = framesRounded(s_dBlockTime, sampleRate);
    m_nPeakDelay = framesRounded(s_dPeakDelayTime, sampleRate);
    // The window is counted back from the moment of decision, which lies the peak delay after the
    // trigger. Adding the delay lets the search still reach the full window time before the
    // trigger.
    m_nPeakWindow = framesRounded(s_dPeakWindowTime, sampleRate) + m_nPeakDelay;

    m_aCanceller.setUpForPads(sampleRate);
    m_aPressureFilter.setUpForPads(sampleRate);

    m_aVelocityCurve = buildCurve(s_aVelocityPoints);
    m_aPressureCurve = buildCurve(s_aPressurePoints);
    // Starting at the interval rather than at 0 means that the first pressure check comes one full
    // interval after the first frame.
    m_nPressureCounter = m_nPressureInterval;
}

// Clears the signal history and the timers. The hit and switch states are left as they are, so a
// pad that was on still sends its off event once its level is low.
void PadControl::init()
{
    for (tPadArray& row : m_aRing)
        row.fill(0.0f);
    m_aFiltered.fill(0.0f);
    m_aLastPressure.fill(0.0f);
    m_nReadIndex = m_nWriteIndex = 0;
    m_nPressureCounter = m_nPressureInterval;
    m_aRetrigger.fill(0);
    m_aPeakDelay.fill(0);
    m_aReleaseBlock.fill(0);
    m_aPeakSearch.fill(false);
}

// --- Thresholds ----------------------------------------------------------------------------------------

void PadControl::setSensitivity(float const& sensitivity)
{
    m_fSensitivity = sensitivity;
    updateThresholds();
}

// Blends each parameter pair linearly, the even index applying at sensitivity 0 and the odd one at
// 1. It has to run after every change of table or sensitivity, because processRow reads only the
// blended values. The sensitivity is not clamped, so a value outside 0..1 extrapolates beyond the
// pair.
void PadControl::updateThresholds()
{
    const auto effective = [this](unsigned index)
    {
        const float atZero = m_aThresholdParameters[index];
        const float atOne = m_aThresholdParameters[index + 1];
        return atZero - (atZero - atOne) * m_fSensitivity;
    };
    m_aThresholds.m_fPressure = effective(0);
    m_aThresholds.m_fSwitchOff = effective(2);
    m_aThresholds.m_fSwitchOn = effective(4);
    m_aThresholds.m_fHit = effective(6);
}

unsigned int PadControl::getThresholdParameter(unsigned int index) const
{
    if (index >= s_nThresholdParameters)
        return 0;
    // Values are exchanged in units of 1/4096 and rounded down: 0.08 * 4096 = 327.68 is returned
    // as 327.
    return unsigned(m_aThresholdParameters[index] * 4096.0f);
}

void PadControl::setThresholdParameter(unsigned int index, unsigned int value)
{
    // An index out of range leaves the table alone, and values above 4096 are stored as 1.0.
    if (index < s_nThresholdParameters)
        m_aThresholdParameters[index] = float(std::min(value, 4096u)) / 4096.0f;
    updateThresholds();
}

// --- Compensation --------------------------------------------------------------------------------------

void PadControl::setCompensationData(unsigned short const* first, unsigned short const* second)
{
    // Both arrays must be in pad order: the top four bits are masked off here, not used as the pad
    // number as in processPadData.
    for (unsigned pad = 0; pad < s_nPads; ++pad)
    {
        const float a = float(first[pad] & 0xFFF) / 4095.0f;
        const float b = float(second[pad] & 0xFFF) / 4095.0f;
        // Sorting the two readings per pad makes the order in which they were taken irrelevant,
        // and gives compensate low <= high.
        m_aHighReading[pad] = std::max(a, b);
        m_aLowReading[pad] = std::min(a, b);
    }
    m_bCompensationData = true;
    if (m_bCompensationEnabled)
    {
        calcCompensationFactors();
    }
    else
    {
        m_aHighGain.fill(1.0f);
        m_aLowGain.fill(1.0f);
    }
}

// Switching on without stored data acts like switching off: the gains return to 1 and the flag
// stays false.
void PadControl::setCompensation(bool on)
{
    if (on && m_bCompensationData)
    {
        calcCompensationFactors();
        m_bCompensationEnabled = true;
        return;
    }
    m_aHighGain.fill(1.0f);
    m_aLowGain.fill(1.0f);
    m_bCompensationEnabled = false;
}

void PadControl::resetCompensationData()
{
    m_bCompensationData = false;
    m_bCompensationEnabled = false;
    m_aHighGain.fill(1.0f);
    m_aLowGain.fill(1.0f);
    m_aHighReading.fill(0.0f);
    m_aLowReading.fill(0.0f);
}

// Gives every pad the gain that would bring its reading to the mean of the pads, separately for
// the low and the high readings. The means are taken before zero readings are replaced, so zeros
// count in them.
void PadControl::calcCompensationFactors()
{
    if (!m_bCompensationData)
        return;
    float sumLow = 0.0f;
    float sumHigh = 0.0f;
    for (unsigned pad = 0; pad < s_nPads; ++pad)
    {
        sumLow += m_aLowReading[pad];
        sumHigh += m_aHighReading[pad];
    }
    const float meanLow = sumLow / float(s_nPads);
    const float meanHigh = sumHigh / float(s_nPads);
    const auto gain = [](float mean, float reading)
    {
        // Readings that are still 0 (every pad read 0) carry no information: such a pad keeps gain 1.
        if (reading == 0.0f)
            return 1.0f;
        // With a mean of 0.3 a reading of 0.2 gets gain 1.5, while a reading of 0.1 would need 3
        // and is held at 1.7.
        return std::clamp(mean / reading, s_fMinGain, s_fMaxGain);
    };
    for (unsigned pad = 0; pad < s_nPads; ++pad)
    {
        // A missing reading takes the mean, which yields gain 1 and also gives compensate a
        // breakpoint to work with.
        if (m_aLowReading[pad] == 0.0f)
            m_aLowReading[pad] = meanLow;
        if (m_aHighReading[pad] == 0.0f)
            m_aHighReading[pad] = meanHigh;
        m_aLowGain[pad] = gain(meanLow, m_aLowReading[pad]);
        m_aHighGain[pad] = gain(meanHigh, m_aHighReading[pad]);
    }
}

// Interpolates the gain between four points: 1 at level 0, the low gain at the low reading, the
// high gain at the high reading, and 1 again at full level. With a low reading of 0.2 and a low
// gain of 1.5, level 0.1 gets gain 1.25 and becomes 0.125.
float PadControl::compensate(unsigned pad, float level) const
{
    const float low = m_aLowReading[pad];
    const float high = m_aHighReading[pad];
    const float lowGain = m_aLowGain[pad];
    const float highGain = m_aHighGain[pad];
    float gain = 1.0f;
    if (level <= low)
        gain = 1.0f + (lowGain - 1.0f) * level / spanOrOne(low);
    else if (level <= high)
        gain = lowGain + (highGain - lowGain) * (level - low) / spanOrOne(high - low);
    else
        gain = highGain + (1.0f - highGain) * (level - high) / spanOrOne(1.0f - high);
    return std::clamp(gain * level, 0.0f, 1.0f);
}

// --- Curves --------------------------------------------------------------------------------------------

float PadControl::evaluate(const tCurve& curve, float level, float start)
{
    if (level < start || curve.empty())
        return 0.0f;
    // upper_bound finds the first point beyond the level, so the one before it starts the segment.
    // At or past the last point there is no next one, and the slope kept there is used.
    auto point = curve.upper_bound(level);
    if (point == curve.begin())
        return 0.0f;
    --point;
    const auto next = std::next(point);
    // The segment containing start is replaced by a line from 0 at start to the next point, so
    // output begins at 0 without a jump. The divisor is positive because start <= level <
    // next->first.
    if (point->first < start && next != curve.end())
        return next->second.y * (level - start) / (next->first - start);
    return point->second.y + point->second.slope * (level - point->first);
}

// --- Processing ----------------------------------------------------------------------------------------

void PadControl::processPadData(unsigned short const* words, unsigned int& count, PadEvent* events)
{
    // The words must hold s_nFramesPerReport * s_nPads entries. count is only added to, so the
    // caller sets its starting value, and events needs room for s_nMaxEventsPerReport entries.
    for (unsigned frame = 0; frame < s_nFramesPerReport; ++frame)
    {
        tPadArray& row = m_aRing[std::size_t(m_nWriteIndex)];
        for (unsigned i = 0; i < s_nPads; ++i)
        {
            const unsigned short word = words[frame * s_nPads + i];
            // The top four bits name the pad and the low twelve hold the level: 0x3800 is pad 3 at
            // 2048 / 4095. A pad not named in a frame would keep the old value of that ring slot.
            const unsigned pad = word >> 12;
            const float level = float(word & 0xFFF) / 4095.0f;
            row[pad] = m_bCompensationEnabled ? compensate(pad, level) : level;
        }
        m_nWriteIndex = std::int32_t((unsigned(m_nWriteIndex) + 1) & s_nRingMask);
    }
    while (m_nReadIndex != m_nWriteIndex)
    {
        processFrame(count, events);
        m_nReadIndex = std::int32_t((unsigned(m_nReadIndex) + 1) & s_nRingMask);
        m_nPressureCounter = (m_nPressureCounter + 1) % m_nPressureInterval;
    }
}

void PadControl::processFrame(unsigned int& count, PadEvent* events)
{
    tPadArray& frame = m_aRing[std::size_t(m_nReadIndex)];
    std::copy(frame.begin(), frame.end(), m_aCanceller.getInputs());
    // Cancelling comes before the low-pass, so the filtered levels used for triggering and release
    // are free of the subtracted share of other pads.
    m_aCanceller.processAudio();
    // From here on the ring holds cancelled values: the peak search looks at them.
    std::copy(m_aCanceller.getOutputs(), m_aCanceller.getOutputs() + s_nPads, frame.begin());
    std::copy(frame.begin(), frame.end(), m_aPressureFilter.getInputs());
    m_aPressureFilter.processAudio();
    std::copy(m_aPressureFilter.getOutputs(), m_aPressureFilter.getOutputs() + s_nPads, m_aFiltered.begin());

    for (unsigned row = 0; row < s_nRows; ++row)
        processRow(row, count, events);
}

float PadControl::findPeak(unsigned pad) const
{
    float peak = 0.0f;
    for (std::int32_t back = 0; back <= m_nPeakWindow; ++back)
    {
        // The unsigned subtraction wraps and the mask brings the index back into the ring. Frames
        // ahead of the read index may be unprocessed ones of the same report, so the window must
        // not reach round to them.
        const unsigned index = unsigned(m_nReadIndex - back) & s_nRingMask;
        peak = std::max(peak, m_aRing[index][pad]);
    }
    return peak;
}

void PadControl::processRow(unsigned row, unsigned int& count, PadEvent* events)
{
    const unsigned first = row * s_nColumns;
    const tThresholds& t = m_aThresholds;
    // Events beyond the room of one report are dropped; the pads' states advance all the same.
    const auto emit = [&](unsigned pad, ePadEventType type, float value)
    {
        // Since count is shared by the rows, pads of later rows are the first to lose events when
        // a report is full.
        if (count < s_nMaxEventsPerReport)
            events[count++] = PadEvent{pad, std::uint32_t(type), value};
    };

    if (m_nPressureCounter == 0)
    {
        for (unsigned pad = first; pad < first + s_nColumns; ++pad)
        {
            const float level = m_aFiltered[pad] > t.m_fPressure ? m_aFiltered[pad] : 0.0f;
            const float steps = float(m_nPressureSteps - 1);
            // Rounds to the nearest of 128 steps, only to detect a change: 0.5 becomes 64 / 127.
            // The event itself carries the value of the unrounded level.
            const float quantised = std::floor(steps * level + 0.5f) / steps;
            if (quantised == m_aLastPressure[pad])
                continue;
            const float value = getPressure(level);
            emit(pad, ePadPressure, value);
            DETAIL::traceControl(s_strPressureGroup, "%2i (r%i c%i): %f", int(pad), int(row),
                                 int(pad - first), double(value));
            m_aLastPressure[pad] = quantised;
        }
    }

    for (unsigned pad = first; pad < first + s_nColumns; ++pad)
    {
        // Timers run down before new searches start, so a delay set below is not shortened in its
        // own frame.
        if (m_aRetrigger[pad] != 0)
            --m_aRetrigger[pad];
        if (m_aReleaseBlock[pad] != 0)
            --m_aReleaseBlock[pad];
        if (m_aPeakDelay[pad] != 0)
            --m_aPeakDelay[pad];
    }

    // A search starts only from idle: no block time running, neither state on and no search under
    // way. The filtered level triggers it, while findPeak reads the unfiltered one.
    for (unsigned pad = first; pad < first + s_nColumns; ++pad)
        if (m_aRetrigger[pad] == 0 && m_aFiltered[pad] > t.m_fSwitchOn && !m_aSwitchState[pad] &&
            !m_aHitState[pad] && !m_aPeakSearch[pad])
        {
            m_aPeakSearch[pad] = true;
            m_aPeakDelay[pad] = m_nPeakDelay;
        }

    for (unsigned pad = first; pad < first + s_nColumns; ++pad)
    {
        if (!m_aPeakSearch[pad] || m_aPeakDelay[pad] != 0)
            continue;
        const float peak = findPeak(pad);
        const float velocity = getVelocity(peak);
        // The peak decides between the two kinds of event, so a pad is on either as hit or as
        // switch. At a hit threshold of 0.2125 a peak of 0.2 becomes a switch.
        if (peak > t.m_fHit)
        {
            emit(pad, ePadHitOn, velocity);
            DETAIL::traceControl(s_strHitGroup, " %2i (r%i c%i) ON: %f", int(pad), int(row), int(pad - first),
                                 double(velocity));
            m_aHitState[pad] = true;
        }
        else
        {
            emit(pad, ePadSwitchOn, velocity);
            DETAIL::traceControl(s_strSwitchGroup, "  %2i (r%i c%i) ON: %f", int(pad), int(row),
                                 int(pad - first), double(velocity));
            m_aSwitchState[pad] = true;
        }
        m_aPeakSearch[pad] = false;
        // Both timers have run out by now, so adding equals setting. One delays the next trigger,
        // the other keeps the pad on for at least the block time, so bouncing cannot cause quick
        // on-off pairs.
        m_aRetrigger[pad] += m_nBlockFrames;
        m_aReleaseBlock[pad] += m_nBlockFrames;
    }

    for (unsigned pad = first; pad < first + s_nColumns; ++pad)
    {
        // Release uses the lower switch-off threshold; the gap to switch-on keeps a level hovering
        // near one of them from toggling the pad.
        if (m_aReleaseBlock[pad] != 0 || !(m_aFiltered[pad] < t.m_fSwitchOff) ||
            !(m_aSwitchState[pad] || m_aHitState[pad]))
            continue;
        if (m_aHitState[pad])
        {
            emit(pad, ePadHitOff, 0.0f);
            m_aHitState[pad] = false;
        }
        if (m_aSwitchState[pad])
        {
            emit(pad, ePadSwitchOff, 0.0f);
            m_aSwitchState[pad] = false;
        }
    }
}

} // namespace VX::HWL2::SERVER
