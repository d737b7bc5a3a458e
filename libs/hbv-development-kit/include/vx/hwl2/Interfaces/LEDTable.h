#pragma once

#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/LEDInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace VX::HWL2::Interfaces
{

class LEDs;

namespace DETAIL
{

/// A run of LED bytes that share one description. An LED's unit is its single byte or, for RGB LEDs,
/// its triple; k counts the units from `nFirst`. Its group position is k mod `nGroupSize` (or
/// `nFixedPosition`), its part (k div `nGroupSize`) mod `nPartCount`. Interleaved runs alternate their
/// parts LED by LED instead (position k div `nPartCount`, part k mod `nPartCount`).
struct tLEDRun
{
    static constexpr std::uint8_t s_nComputed = 0xFF;
    enum eKind : std::uint8_t
    {
        eKindLEDs = 0,
        eKindInterleaved = 1,
        eKindInvalid = 2,      ///< numbers that are no LED
        eKindBlueRedGreen = 3, ///< RGB triples in the byte order blue, red, green
    };

    std::uint16_t nFirst;
    std::uint16_t nLast;
    std::uint8_t nColorType = LEDInfo::eColorTypeLevel;
    std::uint8_t nGroupType = LEDInfo::eGroupNone;
    std::uint8_t nGroupSize = 0;
    std::uint8_t nPartCount = 0;
    std::uint8_t nFixedPosition = s_nComputed;
    std::uint8_t nKind = eKindLEDs;
};

/// Controls whose LEDs a range of control indices names: index i of [nFirstIndex, nLastIndex] lights the
/// LED nFirstLED + (i - nFirstIndex) x nStep. `nOther` is the offset of the other LED of a two-LED
/// compound (0: none).
struct tControlLEDs
{
    std::uint8_t nType;
    std::uint16_t nFirstIndex;
    std::uint16_t nLastIndex;
    std::uint16_t nFirstLED;
    std::int8_t nStep = 1;
    std::int8_t nOther = 0;
};

/// One level meter: `nSegments` LEDs from `nFirstLED`, `nStride` apart, and a clip LED (-1: none).
/// Without thresholds it is a bar meter: the lower round(segments x level) segments light; with them
/// segment i lights when the level exceeds threshold i.
struct tLevelMeter
{
    std::uint16_t nFirstLED;
    std::uint8_t nSegments;
    std::uint8_t nStride;
    std::int16_t nClipLED;
    const float* pThresholds;
};

/// Seven-segment LED displays: display d's LEDs start at `pFirstLEDs[d]`; bit k of the segment byte
/// drives LED start + k - `nFirstBit`, for the bits from `nFirstBit` to 7.
struct tLEDDisplays
{
    const std::uint16_t* pFirstLEDs;
    std::uint8_t nCount;
    std::uint8_t nFirstBit;
};

template <class T>
struct tSpan
{
    const T* pData = nullptr;
    std::size_t nSize = 0;
    const T* begin() const { return pData; }
    const T* end() const { return pData + nSize; }
};

template <class T, std::size_t N>
constexpr tSpan<T> span(const T (&items)[N])
{
    return tSpan<T>{items, N};
}

template <class T, std::size_t N>
constexpr tSpan<T> span(const std::array<T, N>& items)
{
    return tSpan<T>{items.data(), N};
}

/// How `getLEDForButton`'s flag for the other LED of a compound acts on switches without one.
enum eOtherLED : std::uint8_t
{
    eOtherOnlyCompound = 0, ///< the flag asks for the second LED; others answer false
    eOtherOrSelf = 1,       ///< the flag asks for the other LED where there is one, else the LED
    eOtherIgnored = 2,      ///< the flag changes nothing
};

/// The LED table of one model: every LED byte's description, the controls' LEDs, level meters and LED
/// displays. Numbers not covered by a run are plain single-colour LEDs below `nLEDs`.
struct tModelLEDTable
{
    std::uint32_t nLEDs;
    tSpan<tLEDRun> aRuns;
    tSpan<tControlLEDs> aControls;
    tSpan<tLevelMeter> aMeters;
    tLEDDisplays aDisplays;
    /// Row of `ColorDB::s_arrDeviceToColors`.
    std::uint8_t nPalette;
    eOtherLED eOther;
    /// `getLEDForButton` leaves the RGB switches to `getRGBLEDForButton`.
    bool bButtonsWithoutRGB;
    /// Type 0 of `getLEDForControl` answers the other LED of a compound (as the flag of `getLEDForButton`).
    bool bControlUsesOther;
};

/// `getLEDInfo` of the table: fills the record for its `index`; false for a number that is no LED.
bool describeLED(const tModelLEDTable& table, LEDInfo& info);
/// `getLEDForControl` of the table.
bool findControlLED(const tModelLEDTable& table, std::uint32_t type, std::uint32_t index, LEDInfo& info);
/// `getLEDForButton` of the table: the switch's LED number, or with `other` its compound's other LED.
bool findButtonLED(const tModelLEDTable& table, std::uint32_t button, std::uint32_t& led, bool other);
/// `getRGBLEDForButton`: the switch's triple start plus `component` (not checked); false for switches
/// without an RGB LED.
bool findRGBButtonLED(const tModelLEDTable& table, std::uint32_t button, std::uint32_t component,
                      std::uint32_t& led);
/// The default steps of `LEDs::getNextCompoundLED` and `getNextLEDInPart` for a model of `count` LEDs.
bool nextCompoundLED(std::uint32_t count, LEDInfo& info);
bool nextLEDInPart(std::uint32_t count, LEDInfo& info);
/// The model's palette row.
const ColorPalette* paletteOf(const tModelLEDTable& table);

/// Lights the meter's LEDs through `setLEDLevel` (228 lit, 0 dark); false for a meter out of range, else
/// whether any LED changed. A level below 0 (or not a number) lights nothing.
bool setLevelMeter(LEDs& leds, const tModelLEDTable& table, std::uint32_t meter, float level, bool clip);
/// Sets the LEDs of an LED display from a segment byte; false for a display out of range, else whether
/// any LED changed.
bool setLEDDisplayContent(LEDs& leds, const tModelLEDTable& table, std::uint32_t display,
                          std::uint8_t segments);

} // namespace DETAIL
} // namespace VX::HWL2::Interfaces
