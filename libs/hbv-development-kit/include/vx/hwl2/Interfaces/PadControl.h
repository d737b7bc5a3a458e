#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// Response curves from pad pressure to velocity: 0..2 soft, 3 linear, 4..6 hard.
enum eVelocityCurve : std::uint32_t
{
    eVelocityCurveSoft3 = 0,
    eVelocityCurveSoft2 = 1,
    eVelocityCurveSoft1 = 2,
    eVelocityCurveLinear = 3,
    eVelocityCurveHard1 = 4,
    eVelocityCurveHard2 = 5,
    eVelocityCurveHard3 = 6,
};

namespace Interfaces
{

/// Marker base of the controllers with pads.
class PadControl
{
public:
    virtual ~PadControl() = default;

    /// The curve's value 0..1 for a pressure (clamped to 0..1). With d = 1 - x the soft curves are
    /// 1 - (k d + (1 - k) d^3) with k = 0.1, 0.4, 0.7, the hard curves k x + (1 - k) x^3 with
    /// k = 0.7, 0.4, 0.1; the linear curve and unknown curves give x.
    static float calcPadVelocity_f(float value, eVelocityCurve curve);
};

} // namespace Interfaces
} // namespace VX::HWL2
