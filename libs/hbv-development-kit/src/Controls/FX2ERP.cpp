/*
 * Turns the two phase signals of an endless encoder into signed, quantised movements. Each sample
 * first passes hasChanged, a noise filter with an adaptive threshold; a rejected sample is
 * replaced by the last accepted pair. calcAngle then blends both phases into a position within one
 * turn, and calculate counts the turns and reports whole steps, keeping the remainder for later.
 * The peaks set the range of the phases, and without two different peaks nothing is reported.
 */
#include "vx/hwl2/server/FX2ERP.h"

#include "Controls/ControlTrace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strFX2ERPTraceGroup = "-HWL.Server.Data.ERP";

/// The zone of the phase signals where the angle estimate changes its source.
constexpr int s_nZoneLow = 110;
constexpr int s_nZoneHigh = 150;

int sign(int v)
{
    return (v > 0) - (v < 0);
}

/// Momentum of one phase against the previous sample: a movement along the last direction lowers the
/// threshold, a reversal raises it.
void applyMomentum(int value, int previous, std::int32_t& direction, int& threshold)
{
    if (value > previous)
    {
        threshold -= direction;
        direction = 1;
    }
    else if (value < previous)
    {
        threshold += direction;
        direction = -1;
    }
}

} // namespace

// The owner is kept as a plain pointer that hasChanged uses later, so it must stay valid. Null is
// allowed and gives a base threshold of 0.
FX2ERP::FX2ERP(const IFX2ERPOwner* owner, int index) : m_pOwner(owner), m_nIndex(index) {}

// The clamp to 1..1000 keeps the division below from meeting zero.
void FX2ERP::setResolution(unsigned int steps)
{
    m_nSteps = std::clamp(steps, 1u, 1000u);
    m_dMinStep = 1.0 / m_nSteps;
}

void FX2ERP::setERPPeaks(short high, short low)
{
    m_nHighPeak = high;
    m_nLowPeak = low;
}

// Sensitivity and threshold run in opposite directions: 1.0 gives 0, 0.5 gives 127 and 0.0 gives
// 255. The result tells whether the threshold changed, not whether the input was valid.
bool FX2ERP::setTouchSensitivity(float sensitivity)
{
    // A value that is no number says nothing about the threshold.
    if (std::isnan(sensitivity))
        return false;
    const float inverse = 1.0f - sensitivity;
    std::uint8_t threshold = 0;
    if (inverse < 0.0f)
        threshold = 0;
    else if (inverse > 1.0f)
        threshold = 255;
    else
        threshold = std::uint8_t(inverse * 255.0f);
    return setTouchThresholdUC(threshold);
}

bool FX2ERP::setTouchThresholdUC(unsigned char threshold)
{
    const bool changed = threshold != m_nTouchThreshold;
    m_nTouchThreshold = threshold;
    return changed;
}

// Decides whether a sample is a real movement, by comparing its total distance from the last
// accepted pair with a threshold. Recent movement and a continued direction lower the threshold.
// While both previous values are 0, the sample is just adopted as the start.
bool FX2ERP::hasChanged(unsigned char a, unsigned char b)
{
    if (m_nPrevA == 0 && m_nPrevB == 0)
    {
        m_nPrevA = m_nAcceptedA = a;
        m_nPrevB = m_nAcceptedB = b;
        return false;
    }
    // Milliseconds per sample. The sum below stops growing before it would overflow, so a long
    // rest cannot look like a recent movement.
    const std::uint32_t tick = std::uint32_t(1000.0 / m_dSampleRate);
    const std::uint32_t t = m_nTimeSinceAccepted =
        m_nTimeSinceAccepted > std::numeric_limits<std::uint32_t>::max() - tick ? m_nTimeSinceAccepted
                                                                                : m_nTimeSinceAccepted + tick;

    const int moveA = int(a) - int(m_nAcceptedA);
    const int moveB = int(b) - int(m_nAcceptedB);
    const int diff = std::abs(moveA) + std::abs(moveB);
    if (diff == 0)
        return false;

    int threshold = int(m_pOwner != nullptr ? m_pOwner->getERPMinDiff() : 0);
    if (t < 5000)
        --threshold;
    if (t < 1000)
        --threshold;
    if (t <= 9999)
    {
        if (sign(moveA) != 0 && sign(moveA) == m_nAcceptedDirA)
            --threshold;
        if (sign(moveB) != 0 && sign(moveB) == m_nAcceptedDirB)
            --threshold;
    }

    const bool outsideA = a < s_nZoneLow || a > s_nZoneHigh;
    const bool outsideB = b < s_nZoneLow || b > s_nZoneHigh;
    if (outsideA && outsideB)
    {
        // This follows the wave shapes that calcAngle assumes: with the phases on opposite sides
        // both move the same way, on the same side they move against each other. A move that fits
        // lowers the threshold by 1, one that does not raises it by 3.
        const bool oppositeSides = (a < s_nZoneLow) != (b < s_nZoneLow);
        if (sign(moveA) != 0 && sign(moveA) == sign(moveB))
            threshold += oppositeSides ? -1 : 3;
        else if (sign(moveA) != 0 && sign(moveA) == -sign(moveB))
            threshold += oppositeSides ? 3 : -1;
    }

    // At the end of the value range the direction is cleared before applyMomentum runs, so a turn
    // back from there is not charged as a reversal.
    if (a == 0 || a == 255)
    {
        m_nDirA = 0;
        --threshold;
    }
    if (b == 0 || b == 255)
    {
        m_nDirB = 0;
        --threshold;
    }
    applyMomentum(a, m_nPrevA, m_nDirA, threshold);
    applyMomentum(b, m_nPrevB, m_nDirB, threshold);

    // A rejected sample updates only the previous values. The accepted pair stays, so a slow
    // movement adds up until it passes the threshold.
    if (diff < threshold)
    {
        m_nPrevA = a;
        m_nPrevB = b;
        return false;
    }
    if (moveA != 0)
        m_nAcceptedDirA = sign(moveA);
    if (moveB != 0)
        m_nAcceptedDirB = sign(moveB);
    m_nPrevA = m_nAcceptedA = a;
    m_nPrevB = m_nAcceptedB = b;
    m_nTimeSinceAccepted = 0;
    return true;
}

// Returns the position as a fraction of a turn. Phase a decides around its middle, where it is
// steep, and b takes over as a nears a peak. With peaks 0 and 200, a = 50 and b = 150, the weight
// is 50, both estimates are 50, and the result is 10000 / 40000... that is (2500 + 2500) / 40000 =
// 0.125.
float FX2ERP::calcAngle(int a, int b) const
{
    const int high = m_nHighPeak;
    const int low = m_nLowPeak;
    const int range = high - low;
    if (range == 0)
        return 0.0f;
    const int middle = (high + low) / 2;
    const float r = float(range);

    const float weight = std::clamp(float(std::abs(middle - a)) - (r / 2.0f - 100.0f) / 2.0f, 0.0f, 100.0f);
    float fromB = 0.0f;
    if (a < middle)
    {
        fromB = 1.5f * r + float(b - low);
        if (fromB >= 2.0f * r)
            fromB -= 2.0f * r;
    }
    else
    {
        fromB = 0.5f * r + float(high - b);
    }
    const float fromA = b > middle ? float(a - low) : 2.0f * r - float(a - low);
    return (weight * fromB + (100.0f - weight) * fromA) / (200.0f * r);
}

bool FX2ERP::calculate(unsigned char a, unsigned char b, float& delta)
{
    delta = 0.0f;
    if (!hasChanged(a, b))
    {
        a = m_nAcceptedA;
        b = m_nAcceptedB;
    }
    // Peaks that coincide give no angle: no movement, never a division by zero.
    if (m_nHighPeak == m_nLowPeak)
        return false;

    const double angle = calcAngle(a, b);
    if (m_dLastAngle == s_dNoAngle)
    {
        m_dLastAngle = m_dReportedPosition = angle;
        DETAIL::traceControl(s_strFX2ERPTraceGroup, "%02d: initializing to %f (ucA = %03d, ucB = %03d)",
                             m_nIndex, angle, int(a), int(b));
        return false;
    }

    // A jump of more than half a turn means the angle passed zero: from 0.95 to 0.05, d is -0.9,
    // so a turn is added and the position reads 1.05, a movement of 0.10.
    const double d = angle - m_dLastAngle;
    m_dLastAngle = angle;
    if (d > 0.5)
        --m_nTurns;
    else if (d < -0.5)
        ++m_nTurns;

    double movement = angle + m_nTurns - m_dReportedPosition;
    if (movement >= 1.0)
        movement -= 1.0;
    else if (movement <= -1.0)
        movement += 1.0;

    if (std::fabs(movement) <= m_dMinStep)
        return false;
    if (m_nTimeSinceAccepted >= m_nReportWindow)
        return false;

    // Rounds towards zero to whole steps. With 100 steps, a movement of 0.025 reports -0.02, since
    // the sign is flipped for the caller, and the remaining 0.005 stays in the gap to
    // m_dReportedPosition.
    const double steps = double(m_nSteps) * movement;
    const double quantised = m_dMinStep * (movement > 0.0 ? std::floor(steps) : std::ceil(steps));
    delta = float(-quantised);
    DETAIL::traceControl(s_strFX2ERPTraceGroup, "%02d:   changed by   %9f (ucA = %03d, ucB = %03d)", m_nIndex,
                         double(delta), int(a), int(b));
    m_dReportedPosition += quantised;
    return true;
}

} // namespace VX::HWL2::SERVER
