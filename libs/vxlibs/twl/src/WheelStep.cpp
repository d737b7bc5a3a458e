/*
 * Turns wheel movement into scroll distances, with a notch that grows more slowly than the view,
 * and saves up fractions until they make whole units.
 */
#include "vx/twl/WheelStep.h"

#include "vx/uia/EventData.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace VX::TWL
{

double WheelStep::pixelsPerNotch(int visibleLength)
{
    // A view of 1000 pixels gives about 100 per notch; tiny or negative lengths give 1.
    return std::max(1.0, std::pow(double(std::max(visibleLength, 0)), 2.0 / 3.0));
}

double WheelStep::notchesOf(const UIA::MouseWheelEventData& data)
{
    return data.exactDelta != 0.0 ? data.exactDelta : double(data.delta);
}

int WheelAccumulator::add(double units)
{
    if (!std::isfinite(units))
        return 0;
    const double total = m_dRest + units;
    // A whole number reached through the rule's powers (343^(2/3) is 48.99999...) counts as reached.
    constexpr double s_dReached = 1e-9;
    const double whole = std::clamp(std::trunc(total + (total >= 0.0 ? s_dReached : -s_dReached)),
                                    double(INT_MIN), double(INT_MAX));
    // Three calls with 0.4 return 0, 0 and 1, leaving 0.2.
    m_dRest = total - whole;
    return int(whole);
}

} // namespace VX::TWL
