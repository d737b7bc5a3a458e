/*
 * Turns an LED level into the byte to send. A level with the top bit clear passes through, capped
 * at the maximum; one with it set is a percentage, which runs through a base and a slope computed
 * once at construction.
 */
#include "vx/hubvane/LEDBrightness.h"

#include <cmath>

namespace VX::HWL2::SERVER
{

// With onLevel 100, offLevel 50 and maxLevel 100, `off` is 0.2 and `on` is 1.0, so the base is 20
// and the slope 0.8: 0 percent gives 20, 50 gives 60 and 100 gives 100.
LEDBrightness::LEDBrightness(std::uint32_t onLevel, std::uint32_t offLevel, std::uint8_t maxLevel)
    : m_nMaxLevel(maxLevel)
{
    const float maximum = float(maxLevel);
    const float off = (float(offLevel) / 100.0f) * 0.4f;
    const float on = (float(onLevel) * 0.9f) / 100.0f + 0.1f;
    m_fBase = (on * maximum) * off;
    m_fScale = ((1.0f - off) * on * maximum) / 100.0f;
}

std::uint8_t LEDBrightness::output(std::uint8_t level) const
{
    if ((level & 0x80) == 0)
        return level < m_nMaxLevel ? level : m_nMaxLevel;
    return round(scaled(level));
}

float LEDBrightness::scaled(std::uint8_t level) const
{
    const std::uint32_t percent = level > s_nFullLevel ? 100u : std::uint32_t(level & 0x7F);
    // Each step in float, as a separate statement, so that no fused or wider arithmetic moves a tie.
    const float product = float(percent) * m_fScale;
    const float value = product + m_fBase;
    return value;
}

// Limited before the cast, because converting a float outside the byte's range is undefined. In
// the default rounding mode ties go to the even number: 2.5 becomes 2.
std::uint8_t LEDBrightness::round(float value)
{
    const float rounded = std::nearbyint(value);
    return rounded <= 0.0f ? 0 : (rounded >= 255.0f ? 255 : std::uint8_t(rounded));
}

} // namespace VX::HWL2::SERVER
