#pragma once

#include "vx/hwl2/LEDInfo.h"

#include <cstdint>

namespace VX::HWL2
{

class Assignment;
class ControllerBase;

namespace Interfaces
{
class LEDs;
class LEDDisplay;
class LevelMeter;
} // namespace Interfaces

/// LED level bytes of feedback: off (disabled assignment, missing page), dim (enabled but off, a page
/// that is not current: 0 % in the percent form), full (on, the current page: 100 %).
extern const std::uint8_t s_ledLevelConstants[3];

/// Hue, saturation and brightness (0..127 each) of an RGB LED that follows the host's colour.
struct HSBInfo
{
    std::uint8_t m_nHue = 0;
    std::uint8_t m_nSaturation = 0;
    std::uint8_t m_nBrightness = 0;
    bool m_bValid = false;
};

/// The state of assignments as LED, segment-display and level-meter output. Each operation writes values
/// into the device interfaces and answers whether any value changed; the interfaces push the changes.
/// No locks: callers hold the map handler's lock while the assignments are read.
namespace LEDFeedback
{

/// Display styles of the LED pattern's low two bits; bit 2 reverses the part order or the strip sides.
enum eStyle : std::uint32_t
{
    eStyleBar = 0,
    eStyleDot = 1,
    eStyleCentredBar = 2,
    eStyleDotOverBar = 3,
};
constexpr std::uint16_t kPatternStyleMask = 0x3;
constexpr std::uint16_t kPatternReverse = 0x4;

/// The palette colour of an assignment colour index: 16 (black) is off, 17 grey, 18 white, others + 1.
LEDColor mapColorIndex(unsigned index);

/// Where the host's value lies in the assignment's range, 0..1 (0.5 for an empty range).
float externalPosition(const Assignment& a);

/// The appearance of an RGB button LED: colour and state, or an HSB triple (`hsb.m_bValid`). `fallback`
/// (a pad's other assignment) decides while `a` is disabled. Always true.
bool getColorForAssignment(const Assignment* a, LEDColor& color, LEDState& state, HSBInfo& hsb,
                           const Assignment* fallback);

/// A button's LED from its assignment: a level for a single-colour LED, a colour for one with children.
bool showButtonLed(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& a);
/// A page-set button's LED: whether its page exists and is the current one, in the navigation colour.
bool showPageButtonLed(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& a, bool pageExists,
                       bool currentPage, LEDColor navColor);

/// The first LED of the (`ledIndex` + 1)-th chain (or ring) of the device: from the model's table for
/// the control type, else the n-th group of that kind found by walking every LED.
bool findValueLEDs(const Interfaces::LEDs& leds, ControlType type, std::uint32_t ledIndex,
                   LEDInfo::eGroupType group, LEDInfo& first);

/// A knob's value on an LED chain (control type 6 with the strip flag, 1 with the value-LED flag) or on
/// an LED ring (value-LED flag, control type 3). Null or non-knob assignments change nothing.
bool animateLedChain(const Assignment* a, Interfaces::LEDs* leds, std::uint32_t ledIndex, bool reverse);
bool animateLedRing(const Assignment* a, Interfaces::LEDs* leds, std::uint32_t ledIndex, bool reverse);
/// The value on the LEDs found from `first` (one or two parts), by the assignment's pattern.
bool showValueOnLEDs(const Assignment& a, Interfaces::LEDs& leds, LEDInfo first, bool reverse);

/// A MIDI value right-aligned on up to three digits from `firstDigit`; values above 127 write nothing.
bool animateLedSegments(const Assignment* a, Interfaces::LEDDisplay* display, std::uint32_t firstDigit);

/// Meters 0 .. count - 1 at the assignment's level (peak from 0.99 on).
bool animateLevelMeterLeds(const Assignment& a, Interfaces::LevelMeter* meter, std::uint32_t count);
/// One meter at the level of the assignment; 0 for none or a disabled one.
bool setLevelMeterLed(const Assignment* a, Interfaces::LevelMeter* meter, std::uint32_t meterIndex);

/// A touch strip's value on two rows of LEDs and two level meters of the controller.
bool animateTouchStripLeds(const Assignment& a, ControllerBase* controller, std::uint32_t meterA,
                           std::uint32_t meterB, std::uint32_t ledA, std::uint32_t ledB, std::uint32_t count,
                           bool interleaved);

} // namespace LEDFeedback
} // namespace VX::HWL2
