#pragma once

#include <cstdint>

namespace VX::HWL2::SERVER
{

/// The output byte of an LED level on the models that scale percentages between the on and off levels
/// ("LED1", "LED0"). A level with bit 7 set is a percentage (above 228: 100 %) that runs from
/// on × M × off at 0 % to on × M at 100 %, with on = Lon × 0.9 / 100 + 0.1 and off = Loff / 100 × 0.4;
/// any other level is sent as itself, at most the maximum M. Single precision, rounded to the nearest
/// integer with ties to even, as the devices were calibrated with.
class LEDBrightness
{
public:
    /// The full-brightness level byte, the only one that LEDs showing just on or off light up for.
    static constexpr std::uint8_t s_nFullLevel = 228;

    LEDBrightness(std::uint32_t onLevel, std::uint32_t offLevel, std::uint8_t maxLevel);

    std::uint8_t output(std::uint8_t level) const;
    /// An LED that shows only full brightness or dark: every level but 228 is dark.
    std::uint8_t onOffOutput(std::uint8_t level) const { return output(level == s_nFullLevel ? level : 0); }
    /// The brightness of a percentage level (bit 7 set) before rounding, for models that scale it further.
    float scaled(std::uint8_t level) const;
    /// A brightness rounded to the nearest integer (ties to even) and held to 0..255.
    static std::uint8_t round(float value);

private:
    float m_fBase;
    float m_fScale;
    std::uint8_t m_nMaxLevel;
};

} // namespace VX::HWL2::SERVER
