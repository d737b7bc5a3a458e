#pragma once

#include "vx/hwl2/ColorDB.h"

#include <cstdint>

namespace VX::HWL2
{
class Assignment;
class IMapAssignmentStorage;
namespace Interfaces
{
class LEDs;
}
} // namespace VX::HWL2

/// The colour buttons of the K2 MK2 and the M4: how their pages build them and how their handlers show
/// them.
namespace VX::HWL2::Deckora::DETAIL
{

/// Gives `button` of `page` (a page or a template) its hue, saturation and brightness children on the LEDs
/// `firstLED` to `firstLED` + 2, with the default colours (on 2, off 1); `legacyPalette` reads colours of old
/// files.
void addColorChildren(IMapAssignmentStorage& page, Assignment* button, unsigned firstLED,
                      unsigned legacyPalette);

/// How the host value v of a colour button in the indexed colour mode names its colour and state.
enum class eHostColour : std::uint8_t
{
    eLowBits,  ///< colour v & 31 (at most 18), state (v >> 5) & 3
    eHighBits, ///< colour v >> 2, state v & 3
};

/// Shows a colour button of the K2 MK2 and the M4 (a button with hue, saturation and brightness
/// children) on the RGB LED `led`. A disabled button is black; one with fewer than three children sends
/// nothing. Otherwise the colour mode of its first child decides (modes of 4 and above count as 0):
/// - 0: the on colour of `palette`, its lit word while the button's LED is on, its dimmed word while off;
/// - 1: the lit word of the on colour while on, of the off colour while off;
/// - 2: hue, saturation and brightness from the three children's values;
/// - 3: the host's value v as palette colour and brightness state, read as `hostColour` says.
/// Colour indices above the palette's last colour (18, white) count as 18. True when the LED changed.
bool showPaletteColorButton(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& button,
                            const ColorPalette& palette, eHostColour hostColour = eHostColour::eLowBits);

} // namespace VX::HWL2::Deckora::DETAIL
