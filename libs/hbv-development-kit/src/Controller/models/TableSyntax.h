#pragma once

#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/LEDInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Short forms in which the model files write their LED tables.
namespace VX::HWL2::DETAIL::TableSyntax
{

using Interfaces::DETAIL::eOtherIgnored;
using Interfaces::DETAIL::eOtherLED;
using Interfaces::DETAIL::eOtherOnlyCompound;
using Interfaces::DETAIL::eOtherOrSelf;
using Interfaces::DETAIL::span;
using Interfaces::DETAIL::tControlLEDs;
using Interfaces::DETAIL::tLEDDisplays;
using Interfaces::DETAIL::tLEDRun;
using Interfaces::DETAIL::tLevelMeter;
using Interfaces::DETAIL::tModelLEDTable;
using Interfaces::DETAIL::tSpan;

constexpr std::uint8_t s_nAny = tLEDRun::s_nComputed;
constexpr std::int16_t s_nNoClip = -1;

constexpr tLEDRun rgb(std::uint16_t first, std::uint16_t last)
{
    return {first, last, LEDInfo::eColorTypeRGB};
}
constexpr tLEDRun palette(std::uint16_t first, std::uint16_t last)
{
    return {first, last, LEDInfo::eColorTypePalette};
}
/// Compounds of `size` units; `position` fixes the position of every unit of the run.
constexpr tLEDRun compound(std::uint16_t first, std::uint16_t last, std::uint8_t size = 2,
                           std::uint8_t position = s_nAny, std::uint8_t color = LEDInfo::eColorTypeLevel)
{
    return {first, last, color, LEDInfo::eGroupCompound, size, 0, position};
}
constexpr tLEDRun chain(std::uint16_t first, std::uint16_t last, std::uint8_t size, std::uint8_t parts = 0,
                        std::uint8_t position = s_nAny, std::uint8_t color = LEDInfo::eColorTypeLevel)
{
    return {first, last, color, LEDInfo::eGroupChain, size, parts, position};
}
constexpr tLEDRun ring(std::uint16_t first, std::uint16_t last, std::uint8_t size, std::uint8_t parts = 0)
{
    return {first, last, LEDInfo::eColorTypeLevel, LEDInfo::eGroupRing, size, parts};
}
/// Segment LEDs of LED-display digits of `size` segments, `digits` digits per display.
constexpr tLEDRun digits(std::uint16_t first, std::uint16_t last, std::uint8_t size,
                         std::uint8_t digitsPerDisplay)
{
    return {first, last, LEDInfo::eColorTypeLevel, LEDInfo::eGroupSegment, size, digitsPerDisplay};
}
constexpr tLEDRun invalid(std::uint16_t first, std::uint16_t last)
{
    return {first, last, 0, 0, 0, 0, s_nAny, tLEDRun::eKindInvalid};
}

/// Switch `index` lights `led`; `other` is the offset of its compound's other LED.
constexpr tControlLEDs sw(std::uint16_t index, std::uint16_t led, std::int8_t other = 0)
{
    return {eControlTypeSwitch, index, index, led, 1, other};
}
/// Switches first..last light led, led + step, ...
constexpr tControlLEDs sws(std::uint16_t first, std::uint16_t last, std::uint16_t led, std::int8_t step = 1,
                           std::int8_t other = 0)
{
    return {eControlTypeSwitch, first, last, led, step, other};
}
constexpr tControlLEDs ctl(ControlType type, std::uint16_t first, std::uint16_t last, std::uint16_t led,
                           std::int8_t step = 1)
{
    return {std::uint8_t(type), first, last, led, step, 0};
}

constexpr tLevelMeter bar(std::uint16_t first, std::uint8_t segments, std::int16_t clip = s_nNoClip,
                          std::uint8_t stride = 1)
{
    return {first, segments, stride, clip, nullptr};
}
constexpr tLevelMeter steps(std::uint16_t first, std::uint8_t segments, std::int16_t clip,
                            const float* thresholds)
{
    return {first, segments, 1, clip, thresholds};
}

/// One switch LED of a model with two decks alike: the LED on the left deck (the right deck's lies a fixed
/// offset further), its switch on each deck, and the offset of its compound's other LED.
struct tDeckSwitch
{
    std::uint16_t nLED;
    std::uint16_t nLeft;
    std::uint16_t nRight;
    std::int8_t nOther = 0;
};

/// The switch table of such a model: the switches of the rest of it, then those of both decks from one
/// table, the right deck's LEDs `offset` after the left deck's.
template <std::size_t NRest, std::size_t NDeck>
constexpr std::array<tControlLEDs, NRest + 2 * NDeck>
withTwoDecks(const tControlLEDs (&rest)[NRest], const tDeckSwitch (&deck)[NDeck], std::uint16_t offset)
{
    std::array<tControlLEDs, NRest + 2 * NDeck> result{};
    for (std::size_t i = 0; i < NRest; ++i)
        result[i] = rest[i];
    for (std::size_t i = 0; i < NDeck; ++i)
    {
        const tDeckSwitch& row = deck[i];
        result[NRest + 2 * i] = sw(row.nLeft, row.nLED, row.nOther);
        result[NRest + 2 * i + 1] = sw(row.nRight, std::uint16_t(row.nLED + offset), row.nOther);
    }
    return result;
}

/// A model's whole table of `count` LEDs; the defaults are what most models have: no LED displays, palette
/// row 0, the other LED only for compounds, RGB switches answered by `getLEDForButton` too.
constexpr tModelLEDTable table(std::uint32_t count, tSpan<tLEDRun> runs, tSpan<tControlLEDs> controls,
                               tSpan<tLevelMeter> meters = {}, tLEDDisplays displays = {},
                               std::uint8_t palette = 0, eOtherLED other = eOtherOnlyCompound,
                               bool buttonsWithoutRGB = false, bool controlUsesOther = false)
{
    return {count, runs, controls, meters, displays, palette, other, buttonsWithoutRGB, controlUsesOther};
}

/// Thresholds of the step meters.
inline constexpr float s_arrTenths[10] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
inline constexpr float s_arrQuarters[4] = {0.0f, 0.25f, 0.5f, 0.75f};
inline constexpr float s_arrSixSteps[6] = {0.0f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f};

} // namespace VX::HWL2::DETAIL::TableSyntax

/// Defines the model namespace's `getLEDInfo` and `getLEDForControl`, which answer from its LED table.
#define VX_HWL2_LED_TABLE_FUNCTIONS(table)                                                                   \
    bool getLEDInfo(LEDInfo& info)                                                                           \
    {                                                                                                        \
        return ::VX::HWL2::Interfaces::DETAIL::describeLED(table, info);                                     \
    }                                                                                                        \
    bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info)                              \
    {                                                                                                        \
        return ::VX::HWL2::Interfaces::DETAIL::findControlLED(table, type, index, info);                     \
    }

/// `VX_HWL2_LED_TABLE_FUNCTIONS` plus `getLEDForButton` (with `other`: the other LED of the switch's
/// compound).
#define VX_HWL2_BUTTON_LED_TABLE_FUNCTIONS(table)                                                            \
    VX_HWL2_LED_TABLE_FUNCTIONS(table)                                                                       \
    bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool other)                               \
    {                                                                                                        \
        return ::VX::HWL2::Interfaces::DETAIL::findButtonLED(table, button, led, other);                     \
    }

/// `VX_HWL2_LED_TABLE_FUNCTIONS` plus `getLEDForButton` (with `second`: the second LED of a two-LED
/// compound only) and `getRGBLEDForButton` (an RGB switch's triple start plus `component`, not checked).
#define VX_HWL2_SWITCH_LED_TABLE_FUNCTIONS(table)                                                            \
    VX_HWL2_LED_TABLE_FUNCTIONS(table)                                                                       \
    bool getLEDForButton(std::uint32_t button, std::uint32_t& led, bool second)                              \
    {                                                                                                        \
        return ::VX::HWL2::Interfaces::DETAIL::findButtonLED(table, button, led, second);                    \
    }                                                                                                        \
    bool getRGBLEDForButton(std::uint32_t button, std::uint32_t component, std::uint32_t& led)               \
    {                                                                                                        \
        return ::VX::HWL2::Interfaces::DETAIL::findRGBButtonLED(table, button, component, led);              \
    }
