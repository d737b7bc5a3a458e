#pragma once

#include "vx/hwl2/maps/Deckora/DJColorButtons.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace VX::UIA
{
class StringCropper;
namespace DETAIL
{
class FreeType;
} // namespace DETAIL
} // namespace VX::UIA

/// What distinguishes the three Deckora Trelkin models with colour screens (V3, R6, R9) to their map
/// handler, screen thread and drawer: the numbers of their controls, LEDs, touch groups and screen cells,
/// written once per model as data (DisplayModels.cpp). The code that walks these tables is shared.
namespace VX::HWL2
{
class ControllerMap;
}

namespace VX::HWL2::Deckora::DETAIL
{

/// How a switch with more than one single-colour LED shows its level.
enum class eMultiLED : std::uint8_t
{
    eDeckPair, ///< the LED of the section's current deck; the other one dark
    eSync,     ///< always the first LED; the second one dark
    eLoopRing, ///< four LEDs from the first (first deck) or from the second (second deck)
};

struct tMultiLEDSwitch
{
    unsigned nSwitch;
    unsigned nSection;
    unsigned nFirstLED;
    unsigned nSecondLED;
    eMultiLED eKind;
};

/// Shift and deck indicators of one deck section.
struct tDeckIndicators
{
    unsigned nSection;
    unsigned nShiftLED;
    unsigned aFirstDeckLEDs[2];
    unsigned aSecondDeckLEDs[2];
    unsigned nLEDsPerDeck;
};

/// The navigation switches around one display and their LEDs.
struct tScreenSwitches
{
    unsigned nSettings;
    unsigned nNext;
    unsigned nPrevious;
    unsigned nSettingsLED;
    unsigned nNextLED;
    unsigned nPreviousLED;
};

struct tTouchSwitch
{
    unsigned nSwitch;
    unsigned nGroup;
};

/// Device properties of a touch group: one per deck unit on the two-deck models (the left one is read and
/// reported), one on the V3 (`nRightCode` 0).
struct tTouchGroup
{
    std::uint32_t nLeftCode;
    std::uint32_t nRightCode;
};

/// The font library, its mutex and count, and the cropper of one model's drawers.
struct tFontFamily
{
    std::mutex& mutex;
    UIA::DETAIL::FreeType& library;
    std::uint32_t& count;
    const UIA::StringCropper& cropper;
};

struct tDisplayModel
{
    const char* szTypeName;
    /// A new template of the model for a unit number (the V3's device id; 0 on the others).
    ControllerMap* (*makeTemplate)(unsigned char unit);
    /// The handler keeps a device id (a unit number that chooses configuration file and channels).
    bool bHasDeviceID;
    /// Only page set 0 has pages of a type, and the template's choice cannot be changed.
    bool bPageSetsFixed;
    const char* szTraceGroup;
    tFontFamily aFonts;
    /// The model's three touch-sensitivity labels; `getSensitivityModeIndex` picks the one shown.
    const std::string* pSensitivityModes;
    bool (*getLEDForButton)(std::uint32_t button, std::uint32_t& led, bool second);
    bool (*getRGBLEDForButton)(std::uint32_t button, std::uint32_t component, std::uint32_t& led);

    // --- map handler ---
    unsigned nSections;
    /// (section, switch) of SHIFT and of DECK per deck section.
    unsigned aShiftSwitches[2][2];
    unsigned aDeckSwitches[2][2];
    unsigned nDeckSections;
    tDeckIndicators aIndicators[2];
    /// Per display; the left one first.
    tScreenSwitches aScreenSwitches[2];
    unsigned nScreenshotSwitch;
    const unsigned* pDarkScreenLEDs;
    std::size_t nDarkScreenLEDs;
    /// Previous and next LEDs on the settings screen (dark, or lit where they step the settings).
    std::uint8_t nSettingsArrowLevel;
    /// Settings screen: next and previous switches step the selected setting of their display.
    bool bStepsSettings;
    /// Engine inactive and device absent end the LED update too, not only a missing controller or template.
    bool bFullUpdateGate;
    const tTouchSwitch* pTouchSwitches;
    std::size_t nTouchSwitches;
    /// Switches 0 .. n - 1 are scanned for mapped LEDs.
    unsigned nScannedSwitches;
    const tMultiLEDSwitch* pMultiLEDs;
    std::size_t nMultiLEDs;
    /// A disabled multi-LED switch darkens only its first LED.
    bool bDisabledDarkensFirstOnly;
    /// Colour buttons: the engine resolves their colours (R6), or the handler from palette 6, reading the
    /// host's colour values as `eHostColourMode` says.
    bool bEngineColours;
    eHostColour eHostColourMode;
    unsigned nTouchStrips;
    bool bTouchStripsReversed;
    /// Poti and LED chain of each channel meter animated after the buttons (none: count 0).
    unsigned aMeterChains[4][2];
    unsigned nMeterChains;
    /// LEDs the template never drives, set dark: [first, last], none when last < first.
    unsigned nFirstUnmappedLED;
    unsigned nLastUnmappedLED;

    // --- screen thread and drawer ---
    unsigned nDisplays;
    unsigned nTouchGroups;
    tTouchGroup aTouchGroups[4];
    /// Screen cells per display: 8 (cells of display 1 follow those of display 0).
    unsigned nCells;
    unsigned aButtonSwitches[16];
    unsigned aPadSwitches[16];
    /// Encoders 0 .. n - 1 in the encoder row (R6), two per display.
    unsigned nEncoders;
    /// Knob cells of potis 0 .. n - 1 and faders of potis nFirstFaderPoti .. + n - 1 (V3, R9), four per
    /// display; they also set the colour gains (knobs 1 to 3) and the backlight (knob 4) on the settings
    /// screen.
    unsigned nKnobs;
    unsigned nFirstFaderPoti;
    unsigned nResetUndoSwitch;
    unsigned nSelectionEncoder;
    /// The selection encoder redraws the mapping screen (it shows the encoder values).
    bool bEncoderRedrawsMapping;
    /// Colour-page titles underline the selected setting (R6).
    bool bUnderlinesSelection;
};

} // namespace VX::HWL2::Deckora::DETAIL
