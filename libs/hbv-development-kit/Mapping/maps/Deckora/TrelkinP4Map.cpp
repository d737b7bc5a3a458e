/*
 * Builds the factory pages for one unit and keeps the device's LEDs in step with the current map.
 * A Page walks one static table, turns each row into an assignment through makeEntry and gives the
 * pads colour children. Map creates a Basic and a Shift page and packs unit and variant into one
 * number, which the Page constructor unpacks again. MapHandler::updateController goes the other
 * way: it looks assignments up by control id, derives levels and colours from them and flushes the
 * LEDs if something changed.
 */
#include "vx/hwl2/maps/Deckora/TrelkinP4Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/LEDFeedback.h"
#include "vx/hwl2/models/Deckora/TrelkinP4.h"

namespace VX::HWL2::Deckora::TrelkinP4
{

namespace
{

using DJ = Deckora::DETAIL::UnitSingleSetMap<Page, Map>;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

// Chooses the factory call in makeEntry. ePad makes the same button as eButton there, but the Page
// constructor also gives it colour children.
enum eKind : std::uint8_t
{
    eButton,
    eDialButton,
    eKnob,
    eDisplay,
    eWheel,
    ePad,
};

/// One factory assignment: name, kind, control id, number on "Basic" and on "Shift".
struct tEntry
{
    const char* strName;
    eKind eControlKind;
    ControlId nControlId;
    // Number sent on the Basic page; nShift replaces it on the Shift page, so there is no fixed
    // offset between the two.
    unsigned char nBasic;
    unsigned char nShift;
};

// The factory page in creation order. Some numbers are shared as the factory data has them: on "Basic"
// "Sync".."Browse" and "PadA3".."PadC1" (12-18), on "Shift" "Sync".."Browse" and "PadA1".."PadB3"
// (51-57), and "7Segment" with "DialTurn" on both pages.
constexpr tEntry s_aEntries[] = {
    {BUTTON_01_ID, eButton, switchId(27), 12, 51},
    {BUTTON_02_ID, eButton, switchId(26), 13, 52},
    {BUTTON_03_ID, eButton, switchId(25), 14, 53},
    {BUTTON_05_ID, eButton, switchId(22), 15, 54},
    {BUTTON_06_ID, eButton, switchId(21), 16, 55},
    {BUTTON_07_ID, eButton, switchId(20), 17, 56},
    {BUTTON_08_ID, eButton, switchId(19), 18, 57},
    {BUTTON_09_ID, eButton, switchId(31), 37, 74},
    {BUTTON_10_ID, eButton, switchId(30), 38, 75},
    {BUTTON_11_ID, eButton, switchId(29), 39, 76},
    {BUTTON_12_ID, eButton, switchId(28), 40, 77},
    {DIAL_TURN_ID, eWheel, encoderId(0), 41, 78},
    {DIAL_PUSH_ID, eDialButton, switchId(18), 42, 79},
    {KNOB_01_ID, eKnob, potiId(0), 2, 43},
    {KNOB_02_ID, eKnob, potiId(1), 3, 44},
    {KNOB_03_ID, eKnob, potiId(2), 4, 45},
    {KNOB_04_ID, eKnob, potiId(3), 5, 46},
    {FADER_01_ID, eKnob, potiId(4), 6, 47},
    {FADER_02_ID, eKnob, potiId(5), 7, 48},
    {FADER_03_ID, eKnob, potiId(6), 8, 49},
    {FADER_04_ID, eKnob, potiId(7), 9, 50},
    {DISPLAY_7_SEGMENT_ID, eDisplay, potiId(8), 41, 78},
    {BUTTON_PAD_A1_ID, ePad, switchId(7), 10, 51},
    {BUTTON_PAD_A2_ID, ePad, switchId(6), 11, 52},
    {BUTTON_PAD_A3_ID, ePad, switchId(5), 12, 53},
    {BUTTON_PAD_A4_ID, ePad, switchId(4), 13, 54},
    {BUTTON_PAD_B1_ID, ePad, switchId(3), 14, 55},
    {BUTTON_PAD_B2_ID, ePad, switchId(2), 15, 56},
    {BUTTON_PAD_B3_ID, ePad, switchId(1), 16, 57},
    {BUTTON_PAD_B4_ID, ePad, switchId(0), 17, 58},
    {BUTTON_PAD_C1_ID, ePad, switchId(15), 18, 59},
    {BUTTON_PAD_C2_ID, ePad, switchId(14), 19, 60},
    {BUTTON_PAD_C3_ID, ePad, switchId(13), 20, 61},
    {BUTTON_PAD_C4_ID, ePad, switchId(12), 21, 62},
    {BUTTON_PAD_D1_ID, ePad, switchId(11), 22, 63},
    {BUTTON_PAD_D2_ID, ePad, switchId(10), 23, 64},
    {BUTTON_PAD_D3_ID, ePad, switchId(9), 24, 65},
    {BUTTON_PAD_D4_ID, ePad, switchId(8), 25, 66},
};

// The sixteen pads take three consecutive LEDs each from here on, so they cover LEDs 24 to 71.
constexpr unsigned kFirstPadLED = 24;
// Must stay equal to the id of the 7-segment row in s_aEntries, because updateController finds
// that assignment through it.
constexpr ControlId kSegmentDisplayId = potiId(8);

// Creates the assignment for one row; the Page constructor hands the result to addAssignment. The
// channel is passed through unchanged, so the caller must have put it in range.
Assignment* makeEntry(const tEntry& e, unsigned char number, unsigned char channel)
{
    namespace DJD = Deckora::DETAIL;
    switch (e.eControlKind)
    {
    case eKnob:
        return DJD::makeKnob(e.strName, number, channel);
    case eDisplay:
    {
        Assignment* a = DJD::makeKnob(e.strName, number, channel);
        // The new flags are or-ed in so that whatever makeKnob has already set survives.
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagValueLEDs |
                           IAssignment::eFlagSevenSegment);
        return a;
    }
    case eWheel:
        return DJD::makeWheel(e.strName, number, channel);
    case eDialButton:
    {
        Assignment* a = DJD::makeButton(e.strName, number, channel);
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagNoOwnLED);
        return a;
    }
    case eButton:
    case ePad:
        // Leaves the switch for the common return below, which therefore also serves as the
        // fallback for a kind without a case.
        break;
    }
    return DJD::makeButton(e.strName, number, channel);
}

} // namespace

// Bit 0 of pageArg selects the Shift numbers and bits 8 and 9 hold the unit. For example 513,
// which is 2 * 256 + 1, gives the Shift numbers on channel 14.
Page::Page(unsigned pageArg) : AssignmentMap("page", 0)
{
    // A named object, so it lives until the constructor ends and spans the creation of all
    // entries; a temporary would be gone after this line.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    const bool shift = (pageArg & 1) != 0;
    // The mask keeps the result between 12 and 15; a unit of 4 would land on 12 again.
    const auto channel = static_cast<unsigned char>(12 + ((pageArg >> 8) & 3));
    // Counts pads, not rows. The LED triple therefore follows from the order of the pad rows in
    // the table, and moving a pad row changes its LEDs.
    unsigned pad = 0;
    for (const tEntry& e : s_aEntries)
    {
        Assignment* a = makeEntry(e, shift ? e.nShift : e.nBasic, channel);
        addAssignment(a, e.nControlId, 0, true);
        if (e.eControlKind != ePad)
            continue;
        DefaultColorInfo colours;
        colours.nOnColorIndex = 2;
        colours.nOffColorIndex = 1;
        colours.bHSB = true;
        RGBLedIds leds;
        // The first pad gets 24. The second gets 27, which puts its hue on 28, its saturation on
        // 29 and its brightness on 27.
        const unsigned first = kFirstPadLED + 3 * pad++;
        // Hue, saturation and brightness children on the pad's LEDs in the order 2nd, 3rd, 1st.
        leds.aIds[0] = first + 1;
        leds.aIds[1] = first + 2;
        leds.aIds[2] = first;
        addRGBChildAssignments(a, colours, leds, 0);
    }
}

Page::~Page() = default;

Map::Map(unsigned char unit) : DJ(kTypeName, unit)
{
    setMapName("Template 1");
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    // The unit goes into bits 8 and up, where the Page constructor looks for it: unit 3 gives 768
    // for Basic and 769 for Shift.
    m_aPages.add("Basic", true, unit * 256u);
    m_aPages.add("Shift", false, unit * 256u + 1);
}

Map::~Map() = default;

// The pages are held in their own collection, so the modifier is applied twice: to the map's own
// assignments, then to those on the pages.
void Map::changeAssignments(const AssignmentModifier& modifier)
{
    AssignmentMap::changeAssignments(modifier);
    m_aPages.changeAssignments(modifier);
}

// The name is input and output. True means it was replaced; on false it is left as it came in.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    if (name != DIAL_TURN_ID)
        return false;
    name = "Dial";
    return true;
}

void Map::onPagesRead()
{
    // Only the pages: the global assignments keep what the file says.
    m_aPages.changeAssignments(DETAIL::AdjustKnobFlavour());
}

// Sets knob assignments to absolute control and leaves other types as they are.
void DETAIL::AdjustKnobFlavour::modifyAssignment(Assignment* assignment) const
{
    if (assignment->getType() == IAssignment::eKnob)
        assignment->setKnobKind(IKnobAssignment::eAbsoluteControl);
}

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : UnitModelMapHandler(kTypeName, controller, deviceID, kShiftSwitch)
{
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    // Nothing has been written to an LED yet at this point, so leaving early needs no flush.
    if (leds == nullptr || map == nullptr)
        return;

    bool changed = leds->setLEDLevel(20, Deckora::DETAIL::kLEDLit);
    // The switches above the pads; the pads are 0 to 15 and get their colours in the second loop.
    // Ids without an assignment are skipped.
    for (unsigned i = 16; i < 32; ++i)
    {
        if (i == kShiftSwitch)
            continue;
        const Assignment* a = map->getAssignmentByID(makeControlId(ControlIdType::Switch, i));
        if (a == nullptr)
            continue;
        const std::uint8_t level = Deckora::DETAIL::buttonLEDLevel(*a);
        std::uint32_t led = 0;
        // A mute button lights both LEDs of its compound.
        if (i >= 28 && getLEDForButton(i, led, true) && leds->setLEDLevel(led, level))
            changed = true;
        if (getLEDForButton(i, led, false) && leds->setLEDLevel(led, level))
            changed = true;
    }
    for (unsigned j = 0; j < 16; ++j)
    {
        const Assignment* pad = map->getAssignmentByID(makeControlId(ControlIdType::Switch, j));
        LEDInfo info;
        // The order matters: the null test guards the access to the children, and the LED lookup
        // fills info for the code below.
        if (pad == nullptr || pad->getChildren().empty() ||
            !leds->getLEDForControl(eControlTypeSwitch, j, info))
            continue;
        LEDColor colour = 0;
        LEDState state = 0;
        HSBInfo hsb;
        getColorForAssignment(pad, colour, state, hsb, nullptr);
        // Written to the device before it is merged into the flag. Inside the || expression the
        // call would be skipped once changed is true, and later pads would keep old colours.
        const bool padChanged =
            hsb.m_bValid ? leds->setLEDHSB(info.index, hsb.m_nHue, hsb.m_nSaturation, hsb.m_nBrightness)
                         : leds->setLEDColor(info.index, colour, state);
        changed = changed || padChanged;
    }
    if (m_pController != nullptr &&
        animateLedSegments(map, m_pController->getLEDDisplayInterface(), kSegmentDisplayId, 0))
        changed = true;
    // The writes above report whether they changed something, so an update without changes ends
    // without a flush.
    if (changed)
        leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinP4
