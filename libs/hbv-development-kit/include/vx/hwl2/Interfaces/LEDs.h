#pragma once

#include "vx/hwl2/ColorDB.h"
#include "vx/hwl2/LEDInfo.h"

#include <cstdint>

namespace VX::HWL2::Interfaces
{

/// The LEDs of a controller, shared by the client controllers (which send the levels to the service)
/// and the service's controllers (which write them to the device).
///
/// The unit of every operation is the LED level byte: with bit 7 clear an absolute level
/// 0 .. the LED level maximum; with bit 7 set a percentage 0..100 in bits 0..6, stored and sent
/// unchanged. Every operation answers false for an LED outside the LED count or of the wrong colour
/// type, and stores nothing then. No locks: the stores tolerate that the last writer wins.
class LEDs
{
public:
    LEDs() = default;
    virtual ~LEDs() = default;

    /// Stores the level byte of the LED and marks it for sending when it differs; true when it
    /// changed. The model's LED store.
    virtual bool setLEDLevelByte(std::uint32_t led, std::uint8_t level) = 0;
    /// Sets an RGB LED to a palette colour at a brightness state, or a palette LED to its colour byte.
    virtual bool setLEDColor(std::uint32_t led, LEDColor color, LEDState state);
    /// Sets the three level bytes of an RGB LED; true when any of them changed.
    virtual bool setLEDRGB(std::uint32_t led, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    /// The model's palette; palette 0 by default.
    virtual const ColorPalette* getColorPalette() const;
    /// Sends the changed levels, or all of them when forced.
    virtual bool updateLEDs(bool force) = 0;
    /// True while info.index is below the LED count, filling the layout of that LED (a plain
    /// single-colour LED by default).
    virtual bool getLEDInfo(LEDInfo& info) const;
    /// The LED description of a control from the model's table; none by default.
    virtual bool getLEDForControl(ControlType type, std::uint32_t index, LEDInfo& info) const;
    /// Advances to the next LED of the group (by 3 for RGB LEDs, else 1); false at its end.
    virtual bool getNextCompoundLED(LEDInfo& info) const;
    /// Moves to the LED at the same position of the next part; false when there is none.
    virtual bool getNextLEDInPart(LEDInfo& info) const;

    /// Passes a byte at most the maximum or with bit 7 set unchanged, any other byte as the maximum.
    bool setLEDLevel(std::uint32_t led, std::uint8_t level);
    /// Sets trunc(maximum x fraction), the fraction clamped to 0..1.
    bool setLEDLevel(std::uint32_t led, float fraction);
    /// Sets the percent form 0x80 | round(fraction x 100), clamped to 0..100.
    bool setLEDLevelRelative(std::uint32_t led, float fraction);
    /// Converts hue, saturation and brightness bytes (each in the level or the percent form) to the
    /// three level bytes of an RGB LED.
    bool setLEDHSB(std::uint32_t led, std::uint8_t hue, std::uint8_t saturation, std::uint8_t brightness);

    std::uint8_t getMaxLEDLevel() const { return m_nMaxLEDLevel; }
    std::uint32_t getLEDCount() const { return m_nLEDCount; }

    /// The palette index of an LED colour (0 for colour 0, which is off).
    static std::uint32_t getPaletteIndex(LEDColor color);

protected:
    void setMaxLEDLevel(std::uint8_t level) { m_nMaxLEDLevel = level; }
    void setLEDCount(std::uint32_t count) { m_nLEDCount = count; }

    std::uint8_t m_nMaxLEDLevel = 63;
    std::uint32_t m_nLEDCount = 0;
};

} // namespace VX::HWL2::Interfaces
