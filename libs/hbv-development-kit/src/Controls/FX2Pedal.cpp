/*
 * Turns raw pedal readings into a position from 0 to 1 or into a switch state, relative to a
 * learned travel. calculate drops repeated readings, uses the first one as a starting point,
 * widens the travel while calibrating, and then hands over to the switch or the continuous path.
 * recalibrate starts the learning, during which nothing is reported, and forgetValue ends it.
 */
#include "vx/hwl2/server/FX2Pedal.h"

#include "Controls/ControlTrace.h"

#include <algorithm>
#include <cmath>

namespace VX::HWL2::SERVER
{

namespace
{

constexpr const char* s_strPedalTraceGroup = "-HWL.Server.Data.Pedal";
/// The learned travel, as a fraction of the input range, below which a switch reports nothing.
constexpr double s_dMinSwitchSpan = 0.05;
/// The same for a continuous pedal.
constexpr double s_dMinContinuousSpan = 0.1;

} // namespace

bool FX2Pedal::calculate(unsigned int raw, float& out)
{
    // Without a range there is no position to compute.
    if (m_nInputRange == 0)
        return false;
    const unsigned int value = std::min(raw, m_nInputRange);
    if (std::int64_t(value) == m_nLastRawValue)
        return false;
    DETAIL::traceControl(s_strPedalTraceGroup, "%d %04X", int(m_nIndex), value);
    m_nLastRawValue = std::int32_t(value);
    const double d = double(value) / double(m_nInputRange);

    if (!m_bHasValue)
    {
        m_bHasValue = true;
        // A negative position means not learned yet, so the first reading fills it. If both ends
        // coincide, the plain fraction d serves as the output, which avoids a division by zero.
        if (m_dHighPosition < 0.0)
            m_dHighPosition = d;
        if (m_dLowPosition < 0.0)
            m_dLowPosition = d;
        m_dLastOutput =
            m_dHighPosition == m_dLowPosition ? d : (d - m_dLowPosition) / (m_dHighPosition - m_dLowPosition);
        return false;
    }

    if (m_bCalibrating || m_bAutoCalibrate)
    {
        m_dHighPosition = std::max(d, m_dHighPosition);
        m_dLowPosition = std::min(d, m_dLowPosition);
    }
    if (m_bCalibrating)
        return false;

    const double span = m_dHighPosition - m_dLowPosition;
    if (span < s_dMinSwitchSpan)
        return false;
    return m_bAsSwitch ? calculateSwitch(d, span, out) : calculateContinuous(d, span, out);
}

bool FX2Pedal::calculateSwitch(double d, double span, float& out)
{
    // The switch flips at the middle of the learned travel.
    const double middle = m_dLowPosition + span * 0.5;
    // After recalibrate the first report is 1 on either side of the middle. With a travel of 0.2
    // to 0.8, a first d of 0.3 sets the inversion and gives 1, and a later 0.7 gives 0.
    const bool first = m_bFirstSwitchPending;
    if (first && d <= middle)
        m_bSwitchInverted = true;
    const bool state = (d > middle) != m_bSwitchInverted;
    if (!first && state == m_bSwitchState)
        return false;
    out = state ? 1.0f : 0.0f;
    m_bSwitchState = state;
    m_bFirstSwitchPending = false;
    return true;
}

bool FX2Pedal::calculateContinuous(double d, double span, float& out)
{
    // One fortieth of the travel is cut off at each end, so that both ends can be reached. With a
    // travel of 0 to 0.8 the margin is 0.02, and d = 0.4 gives 0.38 / 0.76 = 0.5.
    const double margin = span / 40.0;
    double g = (d - (m_dLowPosition + margin)) / (span - 2.0 * margin);
    if (g > 1.0 - m_dHysteresis)
    {
        // The exact comparison works because the ends are stored as exactly 1.0 and 0.0.
        if (m_dLastOutput == 1.0)
            return false;
        g = 1.0;
    }
    else if (g < m_dHysteresis)
    {
        if (m_dLastOutput == 0.0)
            return false;
        g = 0.0;
    }
    else if (std::fabs(g - m_dLastOutput) <= m_dHysteresis)
    {
        return false;
    }
    if (span < s_dMinContinuousSpan)
        return false;
    out = float(g);
    m_dLastOutput = g;
    return true;
}

// The learned travel and the switch state are kept.
void FX2Pedal::forgetValue()
{
    m_dLastOutput = 0.0;
    m_bHasValue = false;
    m_bCalibrating = false;
}

void FX2Pedal::getLowHighPosition(double& low, double& high) const
{
    low = m_dLowPosition;
    high = m_dHighPosition;
}

void FX2Pedal::setLowHighPosition(double low, double high)
{
    m_dLowPosition = low;
    m_dHighPosition = high;
}

// Shrinks the travel to a single point, which the following readings widen again.
void FX2Pedal::recalibrate()
{
    m_dHighPosition = m_dLowPosition = m_dLastOutput;
    m_bHasValue = false;
    m_bFirstSwitchPending = true;
    m_bSwitchState = false;
    m_bSwitchInverted = false;
    m_bCalibrating = true;
}

} // namespace VX::HWL2::SERVER
