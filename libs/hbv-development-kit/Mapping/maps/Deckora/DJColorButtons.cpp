/*
 * Gives a button three colour children and later turns their state into one RGB LED. The first
 * child's colour mode decides the path: one or two palette colours, the three children's values as
 * HSB, or a colour and state packed in the host's value. The result of the call to the LEDs is
 * passed back to the caller, and false also stands for a button that cannot be shown.
 */
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentMap.h"
#include "vx/hwl2/Interfaces/LEDs.h"

#include <algorithm>

namespace VX::HWL2::Deckora::DETAIL
{

namespace
{

/// Colour indices come from files and the host: the palette ends at white.
constexpr unsigned kLastPaletteColor = eColorWhite;

std::uint32_t paletteWord(const ColorPalette& palette, unsigned index, bool lit)
{
    const ColorRGBTuple& colour = palette[std::min(index, kLastPaletteColor)];
    return lit ? colour.m_nLit : colour.m_nDimmed;
}

std::uint8_t childByte(const Assignment& child)
{
    // The cast cuts off the fraction: 0.5 gives 63, and 1.0 gives 127.
    return static_cast<std::uint8_t>(std::clamp(child.getValue(), 0.0f, 1.0f) * 127.0f);
}

} // namespace

void addColorChildren(IMapAssignmentStorage& page, Assignment* button, unsigned firstLED,
                      unsigned legacyPalette)
{
    AssignmentMap::DefaultColorInfo colours;
    colours.nOnColorIndex = 2;
    colours.nOffColorIndex = 1;
    colours.bHSB = true;
    AssignmentMap::RGBLedIds leds;
    for (unsigned k = 0; k < 3; ++k)
        leds.aIds[k] = firstLED + k;
    page.addRGBChildAssignments(button, colours, leds, legacyPalette);
}

bool showPaletteColorButton(Interfaces::LEDs& leds, std::uint32_t led, const Assignment& button,
                            const ColorPalette& palette, eHostColour hostColour)
{
    // Tested before the children, so a disabled button goes dark even when it has none.
    if (!button.isEnabled())
        return leds.setLEDRGB(led, 0, 0, 0);
    const auto& children = button.getChildren();
    if (children.size() < 3 || children[0] == nullptr || children[1] == nullptr || children[2] == nullptr)
        return false;

    const Assignment& first = *children[0];
    unsigned mode = first.getLEDColorMode();
    // A mode above the last known one falls back to the single colour.
    if (mode > ILEDProperties::eIndexed)
        mode = ILEDProperties::eSingle;
    const bool lit = button.isButtonLEDOn();
    std::uint32_t word = 0;
    switch (mode)
    {
    case ILEDProperties::eSingle:
        // `lit` picks between the two brightnesses of one colour; the dual mode below picks
        // between two colours, both at the lit brightness.
        word = paletteWord(palette, first.getLEDOnColorIndex(), lit);
        break;
    case ILEDProperties::eDual:
        word = paletteWord(palette, lit ? first.getLEDOnColorIndex() : first.getLEDOffColorIndex(), true);
        break;
    case ILEDProperties::eHSB:
        return leds.setLEDHSB(led, childByte(first), childByte(*children[1]), childByte(*children[2]));
    default: // indexed by the host's value
    {
        // For a value of 100, the high-bits layout gives colour 25 and state 0; the other gives
        // colour 4 and state 3.
        const auto value = static_cast<unsigned>(std::clamp(button.getExternalMidiValue(), 0, 127));
        if (hostColour == eHostColour::eHighBits)
            return leds.setLEDColor(led, static_cast<LEDColor>(value >> 2),
                                    static_cast<LEDState>(value & 3u));
        const auto colour = static_cast<LEDColor>(std::min(value & 0x1Fu, kLastPaletteColor));
        return leds.setLEDColor(led, colour, static_cast<LEDState>((value >> 5) & 3u));
    }
    }
    return leds.setLEDRGB(led, ColorRGBTuple::red(word), ColorRGBTuple::green(word),
                          ColorRGBTuple::blue(word));
}

} // namespace VX::HWL2::Deckora::DETAIL
