/*
 * Builds the factory map of a two-page controller and lights its LEDs. One table describes the
 * controls of a page; the Page constructor walks it, deriving the numbers of the second page from
 * those of the first, and then attaches colour children to the hot cues. The Map constructor
 * creates both pages and encodes the unit and the variant in the argument of each. The handler
 * takes the current map on an update, sets the LED levels from its assignments and flushes them
 * once at the end, while touch strip events trigger a redraw of the strip alone.
 */
#include "vx/hwl2/maps/Deckora/TrelkinK2MK2Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/models/Deckora/TrelkinK2MK2.h"

#include <utility>
#include <vector>

namespace VX::HWL2::Deckora::TrelkinK2MK2
{

namespace
{

using DJ = Deckora::DETAIL::UnitSingleSetMap<Page, Map>;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

enum eKind : std::uint8_t
{
    eButton,     ///< note, gate
    // Created exactly like eButton; the kind marks the assignment for the children that the Page
    // constructor adds later.
    eHotCue,     ///< a button with colour children
    eKnob,       ///< control change, absolute
    eTouchStrip, ///< control change, relative knob
    eLEDChain,   ///< note, absolute; the same number on both pages
    eDial,       ///< control change, relative ("comp")
};

/// One factory assignment; "Shift" numbers are the "Basic" number + 44 (LED chains keep theirs).
struct tEntry
{
    const char* strName;
    eKind eControlKind;
    ControlId nControlId;
    unsigned char nBasic;
    unsigned char nChannel;
    // Differs from nChannel only for BUTTON_FXASSIGN1_RIGHT_ID and BUTTON_FXASSIGN2_RIGHT_ID,
    // which go from channel 0 to 2 and 3.
    unsigned char nShiftChannel;
    std::uint32_t nFlags;
    bool bEnabled;
};

// Keeps the notes of the two pages apart: Basic button notes from 8 to 48 become 52 to 92. An LED
// chain at 127 would reach 171, past the MIDI limit of 127, so chains cannot take the offset.
constexpr unsigned char kShiftOffset = 44;
constexpr ControlId kTouchStripId = makeControlId(ControlIdType::Touch, 0);
constexpr std::uint32_t kChainFlags = IAssignment::eFlagValueLEDs | IAssignment::eFlagSingleLampChain;
constexpr std::uint32_t kSegmentFlags = IAssignment::eFlagValueLEDs | IAssignment::eFlagSevenSegment;
constexpr std::uint32_t kStripFlags = IAssignment::eFlagHasLED | IAssignment::eFlagLEDStrip;

// The factory page in creation order.
constexpr tEntry s_aEntries[] = {
    {BUTTON_FXON_LEFT_ID, eButton, switchId(7), 8, 0, 0, 0, true},
    {BUTTON_FX1B_LEFT_ID, eButton, switchId(6), 10, 0, 0, 0, true},
    {BUTTON_FX2B_LEFT_ID, eButton, switchId(5), 12, 0, 0, 0, true},
    {BUTTON_FX3B_LEFT_ID, eButton, switchId(4), 14, 0, 0, 0, true},
    {POTI_DRYWETK_LEFT_ID, eKnob, potiId(0), 0, 0, 0, 0, true},
    {POTI_FX1K_LEFT_ID, eKnob, potiId(1), 2, 0, 0, 0, true},
    {POTI_FX2K_LEFT_ID, eKnob, potiId(2), 4, 0, 0, 0, true},
    {POTI_FX3K_LEFT_ID, eKnob, potiId(3), 6, 0, 0, 0, true},
    {BUTTON_FXASSIGN1_LEFT_ID, eButton, switchId(15), 20, 0, 0, 0, true},
    {BUTTON_FXASSIGN2_LEFT_ID, eButton, switchId(14), 22, 0, 0, 0, true},
    {LEDCHAIN_FX1LED_LEFT_ID, eLEDChain, potiId(102), 127, 0, 0, kChainFlags, true},
    {LEDCHAIN_FX2LED_LEFT_ID, eLEDChain, potiId(104), 127, 1, 1, kChainFlags, true},
    {LEDCHAIN_7_SEGMENT_LEFT_ID, eKnob, potiId(100), 24, 0, 0, kSegmentFlags, true},
    {DIAL_LOOPT_LEFT_ID, eDial, encoderId(0), 24, 0, 0, 0, true},
    {BUTTON_LOOPTC_LEFT_ID, eButton, switchId(34), 46, 0, 0, IAssignment::eFlagTouchNoLED, false},
    {BUTTON_LOOPP_LEFT_ID, eButton, switchId(32), 26, 0, 0, IAssignment::eFlagNoOwnLED, true},
    {BUTTON_LOAD_LEFT_ID, eButton, switchId(11), 18, 0, 0, 0, true},
    {BUTTON_HOTCUE1_LEFT_ID, eHotCue, switchId(31), 30, 0, 0, 0, true},
    {BUTTON_HOTCUE2_LEFT_ID, eHotCue, switchId(30), 32, 0, 0, 0, true},
    {BUTTON_HOTCUE3_LEFT_ID, eHotCue, switchId(29), 34, 0, 0, 0, true},
    {BUTTON_HOTCUE4_LEFT_ID, eHotCue, switchId(28), 36, 0, 0, 0, true},
    {BUTTON_MACRO_LEFT_ID, eButton, switchId(27), 38, 0, 0, 0, true},
    {BUTTON_SYNC_LEFT_ID, eButton, switchId(26), 40, 0, 0, 0, true},
    {BUTTON_CUE_LEFT_ID, eButton, switchId(25), 42, 0, 0, 0, true},
    {BUTTON_PLAY_LEFT_ID, eButton, switchId(24), 44, 0, 0, 0, true},
    {DIAL_BROWSET_ID, eDial, encoderId(1), 16, 0, 0, 0, true},
    {BUTTON_BROWSETC_ID, eButton, switchId(35), 48, 0, 0, IAssignment::eFlagTouchNoLED, false},
    {BUTTON_BROWSEP_ID, eButton, switchId(33), 17, 0, 0, IAssignment::eFlagNoOwnLED, true},
    {LEDCHAIN_TOUCHSTRIPLED_ID, eKnob, potiId(106), 29, 0, 0, kChainFlags, true},
    {TOUCHSTRIP_ID, eTouchStrip, kTouchStripId, 29, 0, 0, kStripFlags, true},
    {BUTTON_TOUCHSTRIP_ID, eButton, switchId(1000), 29, 0, 0, IAssignment::eFlagTouchNoLED, true},
    {POTI_DRYWETK_RIGHT_ID, eKnob, potiId(4), 1, 0, 0, 0, true},
    {POTI_FX1K_RIGHT_ID, eKnob, potiId(5), 3, 0, 0, 0, true},
    {POTI_FX2K_RIGHT_ID, eKnob, potiId(6), 5, 0, 0, 0, true},
    {POTI_FX3K_RIGHT_ID, eKnob, potiId(7), 7, 0, 0, 0, true},
    {BUTTON_FXON_RIGHT_ID, eButton, switchId(3), 9, 0, 0, 0, true},
    {BUTTON_FX1B_RIGHT_ID, eButton, switchId(2), 11, 0, 0, 0, true},
    {BUTTON_FX2B_RIGHT_ID, eButton, switchId(1), 13, 0, 0, 0, true},
    {BUTTON_FX3B_RIGHT_ID, eButton, switchId(0), 15, 0, 0, 0, true},
    {LEDCHAIN_FX1LED_RIGHT_ID, eLEDChain, potiId(103), 127, 2, 2, kChainFlags, true},
    {LEDCHAIN_FX2LED_RIGHT_ID, eLEDChain, potiId(105), 127, 3, 3, kChainFlags, true},
    {BUTTON_FXASSIGN1_RIGHT_ID, eButton, switchId(13), 21, 0, 2, 0, true},
    {BUTTON_FXASSIGN2_RIGHT_ID, eButton, switchId(12), 23, 0, 3, 0, true},
    {LEDCHAIN_7_SEGMENT_RIGHT_ID, eKnob, potiId(101), 25, 0, 0, kSegmentFlags, true},
    {BUTTON_LOAD_RIGHT_ID, eButton, switchId(9), 19, 0, 0, 0, true},
    {DIAL_LOOPT_RIGHT_ID, eDial, encoderId(2), 25, 0, 0, 0, true},
    {BUTTON_LOOPTC_RIGHT_ID, eButton, switchId(36), 47, 0, 0, IAssignment::eFlagTouchNoLED, false},
    {BUTTON_LOOPP_RIGHT_ID, eButton, switchId(8), 27, 0, 0, IAssignment::eFlagNoOwnLED, true},
    {BUTTON_HOTCUE1_RIGHT_ID, eHotCue, switchId(23), 31, 0, 0, 0, true},
    {BUTTON_HOTCUE2_RIGHT_ID, eHotCue, switchId(22), 33, 0, 0, 0, true},
    {BUTTON_HOTCUE3_RIGHT_ID, eHotCue, switchId(21), 35, 0, 0, 0, true},
    {BUTTON_HOTCUE4_RIGHT_ID, eHotCue, switchId(20), 37, 0, 0, 0, true},
    {BUTTON_MACRO_RIGHT_ID, eButton, switchId(19), 39, 0, 0, 0, true},
    {BUTTON_SYNC_RIGHT_ID, eButton, switchId(18), 41, 0, 0, 0, true},
    {BUTTON_CUE_RIGHT_ID, eButton, switchId(17), 43, 0, 0, 0, true},
    {BUTTON_PLAY_RIGHT_ID, eButton, switchId(16), 45, 0, 0, 0, true},
};

/// The RGB LED of each hot cue: its hue LED, followed by saturation and brightness.
struct tHotCueLED
{
    unsigned nSwitch;
    unsigned nLED;
};
// Eight blocks of three LEDs fill 19 to 42 without gaps: switch 31 uses 19, 20 and 21, and switch
// 30 starts at 22.
constexpr tHotCueLED s_aHotCueLEDs[] = {{31, 19}, {30, 22}, {29, 31}, {28, 34},
                                        {23, 25}, {22, 28}, {21, 37}, {20, 40}};
/// The RGB LED of a colour switch outside the table.
constexpr unsigned kFallbackRGBLED = 19;

unsigned rgbLEDOf(unsigned switchIndex)
{
    for (const tHotCueLED& h : s_aHotCueLEDs)
        if (h.nSwitch == switchIndex)
            return h.nLED;
    // The fallback is also the block of switch 31, so a new hot cue entry needs a row in the table
    // too, or both would share LEDs.
    return kFallbackRGBLED;
}

constexpr unsigned kShiftLED = 17;
// Covers switches 0 to 36, the highest in the entries apart from the touch strip's 1000, which is
// flagged as having no LED.
constexpr unsigned kScannedSwitches = 37;
constexpr unsigned kLegacyPalette = 2;

/// The effect LED chains and the single LEDs that show whether they are up.
struct tChainLED
{
    ControlId nControlId;
    unsigned nLED;
};
// Sorted by LED, not by control: the second left chain, 104, comes before the first right one,
// 103.
constexpr tChainLED s_aChainLEDs[] = {
    {potiId(102), 10}, {potiId(104), 11}, {potiId(103), 12}, {potiId(105), 13}};

// Number and channel are arguments and not taken from the entry, because they depend on the page.
// The caller has to add the new assignment to a page.
Assignment* makeEntry(const tEntry& e, unsigned char number, unsigned char channel)
{
    namespace DJD = Deckora::DETAIL;
    Assignment* a = nullptr;
    switch (e.eControlKind)
    {
    case eButton:
    case eHotCue:
        a = DJD::makeButton(e.strName, number, channel);
        a->setMidiType(IMidiAssignment::eNote);
        break;
    case eKnob:
        a = DJD::makeKnob(e.strName, number, channel);
        break;
    case eTouchStrip:
        a = DJD::makeKnob(e.strName, number, channel);
        // Makes the knob a relative one, which is all that sets the strip apart from eKnob.
        a->setKnobKind(IKnobAssignment::eEndless);
        break;
    case eLEDChain:
        a = DJD::makeKnob(e.strName, number, channel);
        // The chain is a knob that uses notes in place of control changes.
        a->setMidiType(IMidiAssignment::eNote);
        break;
    case eDial:
        a = DJD::makeWheel(e.strName, number, channel, IMidiAssignment::eRelativeTwosComplement);
        break;
    }
    a->setControlFlags(a->getControlFlags() | e.nFlags);
    return a;
}

} // namespace

Page::Page(unsigned pageArg) : AssignmentMap("page", 0)
{
    // The low byte picks the variant and the higher bits hold the unit: 513 is unit 2 with variant
    // 1, the Shift page. A variant above 1 leaves the page without assignments.
    const unsigned variant = pageArg & 0xFF;
    if (variant > 1)
        return;
    const bool shift = variant == 1;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    // Collected first, so that the children join the page after the whole table and the factory
    // entries stay in table order.
    std::vector<std::pair<Assignment*, unsigned>> hotCues; // with their switch index
    for (const tEntry& e : s_aEntries)
    {
        const bool sameNumber = e.eControlKind == eLEDChain;
        // The sum is an int and is cast back to a byte: note 30 becomes 74 on the Shift page,
        // while chain number 127 stays 127.
        const auto number =
            static_cast<unsigned char>(shift && !sameNumber ? e.nBasic + kShiftOffset : e.nBasic);
        Assignment* a = makeEntry(e, number, shift ? e.nShiftChannel : e.nChannel);
        addAssignment(a, e.nControlId, 0, e.bEnabled);
        if (e.eControlKind == eHotCue)
            hotCues.emplace_back(a, getControlIdIndex(e.nControlId));
    }
    for (const auto& [button, switchIndex] : hotCues)
        Deckora::DETAIL::addColorChildren(*this, button, rgbLEDOf(switchIndex), kLegacyPalette);
}

Page::~Page() = default;

Map::Map(unsigned char unit) : DJ(kTypeName, unit)
{
    setMapName("Template 1");
    // Placed before the two add calls, so it is in force for them and ends with the constructor.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    // Multiplying by 256 leaves the low byte free for the variant, 0 here and 1 for the next page.
    m_aPages.add("Basic", true, unit * 256u);
    m_aPages.add("Shift", false, unit * 256u + 1);
}

Map::~Map() = default;

const AssignmentMapCollBase* Map::getPages(unsigned pageSet, unsigned) const
{
    // One page set serves every section, so the section argument is ignored; other set numbers
    // yield null.
    return pageSet == 0 ? &m_aPages : nullptr;
}

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : UnitModelMapHandler(kTypeName, controller, deviceID, kShiftSwitch)
{
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    // Lit on each update that gets this far, whichever page is current.
    leds->setLEDLevel(kShiftLED, Deckora::DETAIL::kLEDLit);
    Interfaces::LEDDisplay* display = m_pController->getLEDDisplayInterface();
    animateLedSegments(map, display, potiId(100), 0);
    animateLedSegments(map, display, potiId(101), 3);
    for (const tChainLED& chain : s_aChainLEDs)
    {
        const Assignment* a = map->getAssignmentByID(chain.nControlId);
        if (a == nullptr)
            continue;
        // The value is the assignment's own or the external one, as ownValueShown decides. Only an
        // enabled chain above 0 is lit: value 1 on chain 102 lights LED 10, while value 0 or a
        // disabled chain darkens it.
        const int shown = a->ownValueShown() ? a->getMidiValue() : a->getExternalMidiValue();
        leds->setLEDLevel(chain.nLED, a->isEnabled() && shown > 0 ? Deckora::DETAIL::kLEDLit
                                                                  : Deckora::DETAIL::kLEDUnlit);
    }
    animateTouchStripLeds(map, leds, 1, false);

    const ColorPalette* palette = leds->getColorPalette();
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        const Assignment* a = map->getAssignmentByID(switchId(i));
        if (a == nullptr)
            continue;
        if (!a->getChildren().empty())
        {
            // Showing a colour takes a palette and at least three children; without them the RGB
            // LED is not written here.
            if (palette != nullptr && a->getChildren().size() >= 3)
                Deckora::DETAIL::showPaletteColorButton(*leds, rgbLEDOf(i), *a, *palette);
            // A button with children does not reach the single-LED code below, even when no colour
            // was shown.
            continue;
        }
        std::uint32_t led = 0;
        if (getLEDForButton(i, led))
            leds->setLEDLevel(led, Deckora::DETAIL::buttonLEDLevel(*a));
    }
    // The levels set above go out together in a single call.
    leds->updateLEDs(false);
}

void MapHandler::onControlProcessed(unsigned controlId, bool enabled, bool active)
{
    // The base class gets every control, before the filter for the touch strip below.
    UnitModelMapHandler::onControlProcessed(controlId, enabled, active);
    if (controlId != kTouchStripId || m_pController == nullptr)
        return;
    // Redraws the strip without waiting for the next updateController, and flushes only if the
    // animation returns true.
    if (animateTouchStripLeds(getCurMapUnlocked(), m_pController, 1, false))
        m_pController->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinK2MK2
