#pragma once

#include <cstdint>

namespace VX::HWL2
{

/// The kinds of control for which a model's LED table is asked (`getLEDForControl`); not the type
/// field of a control id. 2 and 5 are used by no model.
enum ControlType : std::uint32_t
{
    eControlTypeSwitch = 0,
    eControlTypePoti = 1,
    eControlTypeRing = 3, ///< encoder or jog wheel
    eControlTypePad = 4,
    eControlTypeTouchStrip = 6,
    eControlTypeKey = 7,
};

/// LED colour of a palette: 0 off, 1..19 the palette's colours 0..18 (colour value - 1), 30 the
/// palette's "Grey", 31 and every other value from 20 up its "White".
using LEDColor = std::uint8_t;
/// Brightness state of a palette colour: 0 and 1 dimmed, 2 and 3 lit; other states read as dimmed.
using LEDState = std::uint8_t;

/// Description of one LED or LED group of a model.
struct LEDInfo
{
    enum eColorType : std::uint8_t
    {
        eColorTypeLevel = 0,   ///< a single-colour level byte
        eColorTypeRGB = 1,     ///< three consecutive level bytes red, green, blue
        eColorTypePalette = 2, ///< a palette colour byte
    };
    enum eGroupType : std::uint8_t
    {
        eGroupNone = 0,
        eGroupCompound = 1,
        eGroupChain = 2,
        eGroupRing = 3,
        eGroupSegment = 4, ///< segment LED of a digit of an LED display
    };

    std::uint32_t index = 0;         ///< the LED number; for an RGB LED its red byte
    std::uint8_t colorType = 0;      ///< eColorType
    std::uint8_t colorComponent = 0; ///< 0, 1, 2 = red, green, blue byte of an RGB triple
    std::uint8_t groupType = 0;      ///< eGroupType
    std::uint8_t groupSize = 0;      ///< LEDs in the group
    std::uint8_t groupPosition = 0;  ///< 0-based position of this LED in its group
    std::uint8_t partCount = 0;      ///< parallel parts of a chain or ring, 0 when not split
    std::uint8_t partIndex = 0;      ///< 0-based part of this LED
};

} // namespace VX::HWL2
