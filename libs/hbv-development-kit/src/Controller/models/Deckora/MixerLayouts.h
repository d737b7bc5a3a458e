#pragma once

#include "../TableSyntax.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Mixer sections that several decks share in form: one row of numbers per device, and the tables made
// from it written once here.
namespace VX::HWL2::Deckora::DETAIL
{

/// A mixer of four channels with six-step level meters (each with its clip LED right after the six),
/// four seven-segment LED displays and four groups of potentiometers that calibrate together.
struct tSixStepMixerRow
{
    /// First LED of each level meter, in meter order.
    std::uint16_t arrMeters[4];
    /// First LED of each LED display.
    std::uint16_t arrDisplays[4];
    std::uint8_t arrEffects[8];
    std::uint8_t arrEqualisers[16];
    std::uint8_t arrFaders[6];
    std::uint8_t arrCrossfader[1];
};

/// The level meters of a six-step mixer row, in meter order.
constexpr std::array<Interfaces::DETAIL::tLevelMeter, 4> sixStepMeters(const tSixStepMixerRow& row)
{
    std::array<Interfaces::DETAIL::tLevelMeter, 4> meters{};
    for (std::size_t i = 0; i < meters.size(); ++i)
        meters[i] = HWL2::DETAIL::TableSyntax::steps(row.arrMeters[i], 6, std::int16_t(row.arrMeters[i] + 6),
                                                     HWL2::DETAIL::TableSyntax::s_arrSixSteps);
    return meters;
}

/// The potentiometer groups of a six-step mixer row: effects, equalisers, faders, crossfader.
constexpr std::array<Interfaces::DETAIL::tSpan<std::uint8_t>, 4> potiGroups(const tSixStepMixerRow& row)
{
    return {Interfaces::DETAIL::span(row.arrEffects), Interfaces::DETAIL::span(row.arrEqualisers),
            Interfaces::DETAIL::span(row.arrFaders), Interfaces::DETAIL::span(row.arrCrossfader)};
}

/// The level meters of the decks with a four-channel mixer of ten-step meters and two touch strips. The
/// channel meters lie in one chain from `channels`, eleven LEDs a channel (ten steps and the clip LED);
/// meters 0 to 3 are its channels 2, 3, 1 and 4. Meters 4 to 7 are the two 25-LED halves of the strip
/// from `leftStrip`, then of the one from `rightStrip`.
constexpr std::array<Interfaces::DETAIL::tLevelMeter, 8>
tenStepMixerMeters(std::uint16_t channels, std::uint16_t leftStrip, std::uint16_t rightStrip)
{
    constexpr std::uint16_t s_arrChannelOrder[4] = {1, 2, 0, 3};
    std::array<Interfaces::DETAIL::tLevelMeter, 8> meters{};
    for (std::size_t i = 0; i < 4; ++i)
    {
        const auto first = std::uint16_t(channels + 11 * s_arrChannelOrder[i]);
        meters[i] = HWL2::DETAIL::TableSyntax::steps(first, 10, std::int16_t(first + 10),
                                                     HWL2::DETAIL::TableSyntax::s_arrTenths);
    }
    const std::uint16_t strips[4] = {leftStrip, std::uint16_t(leftStrip + 25), rightStrip,
                                     std::uint16_t(rightStrip + 25)};
    for (std::size_t i = 0; i < 4; ++i)
        meters[4 + i] = HWL2::DETAIL::TableSyntax::bar(strips[i], 25);
    return meters;
}

} // namespace VX::HWL2::Deckora::DETAIL
