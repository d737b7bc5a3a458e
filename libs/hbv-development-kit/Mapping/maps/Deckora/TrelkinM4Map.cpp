/*
 * Defines the M4's factory template, the short display names of its mixer controls and its LED
 * feedback. One table gives each control a kind, a hardware id and a controller number for each of
 * two pages; the page constructor turns the rows into assignments and then gives the pads their
 * colour children. The handler creates the map, ties the shift switch to the page mode and, on an
 * update, derives LED levels from the map's assignments, sending them only if a write reported a
 * change. The navigation LEDs are driven apart from this, straight from the switch event.
 */
#include "vx/hwl2/maps/Deckora/TrelkinM4Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LEDTable.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/models/Deckora/TrelkinM4.h"

#include <string_view>
#include <utility>
#include <vector>

namespace VX::HWL2::Deckora::TrelkinM4
{

namespace
{

using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

enum eKind : std::uint8_t
{
    eKnob,   ///< absolute
    eFader,  ///< absolute, a channel fader
    eWheel,  ///< plain controller mode
    eToggle, ///< a button with behaviour toggle
    ePush,   ///< an encoder's push: the default behaviour in force, no LED of its own
    ePad,    ///< a toggle button with colour children
};

/// One factory assignment with its number on "Basic" and on "Shift"; a pad's first colour LED.
struct tEntry
{
    const char* strName;
    eKind eControlKind;
    // Both pages send on the same channel, so their numbers must not overlap. Basic uses 0 to 52
    // plus 105, 107 and 109 for the encoder pushes; Shift uses 53 to 104 plus 106, 108 and 110.
    // The distance is not constant (16 becomes 69, 20 becomes 72), so one cannot be computed from
    // the other.
    unsigned char nBasic;
    unsigned char nShift;
    ControlId nControlId;
    // Has to agree with nLED of the same switch in s_aSwitchLEDs: the pad on switch 26 has 28 in
    // both. Pads start three LEDs apart, from 28 up to 49. Other kinds hold 0, which is not read.
    unsigned nFirstLED;
};

constexpr unsigned char kChannel = 3;

// The factory page in creation order.
constexpr tEntry s_aEntries[] = {
    {POTI_LEFT_DW_ID, eKnob, 0, 53, potiId(6), 0},
    {POTI_LEFT_FX_ID, eKnob, 1, 54, potiId(7), 0},
    {BUTTON_LEFT_SELECT_ID, eToggle, 2, 55, switchId(17), 0},
    {POTI_LEFT_DECK_C_ID, eKnob, 3, 56, potiId(20), 0},
    {DIAL_LEFT_ID, eWheel, 4, 57, encoderId(1), 0},
    {BUTTON_LEFT_DIAL_ID, ePush, 105, 106, switchId(22), 0},
    {BUTTON_LEFT_C_ID, eToggle, 5, 58, switchId(24), 0},
    {BUTTON_LEFT_A_ID, eToggle, 6, 59, switchId(25), 0},
    {BUTTON_LEFT_1_ID, ePad, 7, 60, switchId(26), 28},
    {BUTTON_LEFT_2_ID, ePad, 8, 61, switchId(27), 31},
    {BUTTON_LEFT_3_ID, ePad, 9, 62, switchId(28), 34},
    {BUTTON_LEFT_4_ID, ePad, 10, 63, switchId(29), 37},
    {BUTTON_LEFT_MACRO_ID, eToggle, 11, 64, switchId(30), 0},
    {POTI_LEFT_GAIN_ID, eKnob, 12, 65, potiId(8), 0},
    {POTI_LEFT_HI_ID, eKnob, 13, 66, potiId(9), 0},
    {POTI_LEFT_MID_ID, eKnob, 14, 67, potiId(10), 0},
    {POTI_LEFT_LOW_ID, eKnob, 15, 68, potiId(11), 0},
    {POTI_LEFT_FILTER_ID, eKnob, 16, 69, potiId(12), 0},
    {BUTTON_LEFT_FX_1_ID, eToggle, 17, 70, switchId(18), 0},
    {BUTTON_LEFT_FX_2_ID, eToggle, 18, 71, switchId(19), 0},
    {POTI_LEFT_FADER_ID, eFader, 20, 72, potiId(22), 0},
    {BUTTON_MIDDLE_SNAP_ID, eToggle, 21, 73, switchId(2), 0},
    {BUTTON_MIDDLE_QUANTIZE_ID, eToggle, 23, 75, switchId(4), 0},
    {DIAL_MIDDLE_ID, eWheel, 24, 76, encoderId(0), 0},
    {BUTTON_MIDDLE_DIAL_ID, ePush, 107, 108, switchId(7), 0},
    {BUTTON_MIDDLE_LOAD_A_ID, eToggle, 25, 77, switchId(8), 0},
    {BUTTON_MIDDLE_LOAD_B_ID, eToggle, 26, 78, switchId(9), 0},
    {BUTTON_MIDDLE_REL_A_ID, eToggle, 27, 79, switchId(12), 0},
    {BUTTON_MIDDLE_REL_B_ID, eToggle, 28, 80, switchId(13), 0},
    {BUTTON_MIDDLE_SYNC_A_ID, eToggle, 29, 81, switchId(14), 0},
    {BUTTON_MIDDLE_SYNC_B_ID, eToggle, 30, 82, switchId(15), 0},
    {POTI_MIDDLE_XFADER_ID, eKnob, 31, 83, potiId(24), 0},
    {POTI_RIGHT_GAIN_ID, eKnob, 32, 84, potiId(15), 0},
    {POTI_RIGHT_HI_ID, eKnob, 33, 85, potiId(16), 0},
    {POTI_RIGHT_MID_ID, eKnob, 34, 86, potiId(17), 0},
    {POTI_RIGHT_LOW_ID, eKnob, 35, 87, potiId(18), 0},
    {POTI_RIGHT_FILTER_ID, eKnob, 36, 88, potiId(19), 0},
    {BUTTON_RIGHT_FX_1_ID, eToggle, 37, 89, switchId(41), 0},
    {BUTTON_RIGHT_FX_2_ID, eToggle, 38, 90, switchId(42), 0},
    {POTI_RIGHT_FADER_ID, eFader, 39, 91, potiId(23), 0},
    {POTI_RIGHT_DW_ID, eKnob, 40, 92, potiId(13), 0},
    {POTI_RIGHT_FX_ID, eKnob, 41, 93, potiId(14), 0},
    {BUTTON_RIGHT_SELECT_ID, eToggle, 42, 94, switchId(40), 0},
    {POTI_RIGHT_DECK_D_ID, eKnob, 43, 95, potiId(21), 0},
    {DIAL_RIGHT_ID, eWheel, 45, 97, encoderId(2), 0},
    {BUTTON_RIGHT_DIAL_ID, ePush, 109, 110, switchId(45), 0},
    {BUTTON_RIGHT_B_ID, eToggle, 46, 98, switchId(33), 0},
    {BUTTON_RIGHT_D_ID, eToggle, 47, 99, switchId(34), 0},
    {BUTTON_RIGHT_1_ID, ePad, 48, 100, switchId(35), 40},
    {BUTTON_RIGHT_2_ID, ePad, 49, 101, switchId(36), 43},
    {BUTTON_RIGHT_3_ID, ePad, 50, 102, switchId(37), 46},
    {BUTTON_RIGHT_4_ID, ePad, 51, 103, switchId(38), 49},
    {BUTTON_RIGHT_MACRO_ID, eToggle, 52, 104, switchId(39), 0},
};

constexpr unsigned kLegacyPalette = 3;

/// The LEDs of the switches with feedback: one or two single LEDs, or a pad's RGB LED (its hue LED).
struct tSwitchLED
{
    unsigned nSwitch;
    unsigned nLED;
    // Zero can stand for none because LED 0 is one of those kept dark and belongs to no switch.
    unsigned nSecondLED; ///< 0: none
    bool bRGB;
};
// No LED here also appears among the dark, always lit or shift LEDs. An overlap would make one
// update write two levels to the same LED, and the later write would win.
constexpr tSwitchLED s_aSwitchLEDs[] = {
    {2, 2, 0, false},    {4, 3, 0, false},   {8, 16, 0, false},  {9, 24, 0, false},  {12, 17, 18, false},
    {13, 25, 26, false}, {14, 19, 0, false}, {15, 27, 0, false}, {17, 12, 0, false}, {18, 14, 0, false},
    {19, 15, 0, false},  {24, 8, 0, false},  {25, 6, 0, false},  {26, 28, 0, true},  {27, 31, 0, true},
    {28, 34, 0, true},   {29, 37, 0, true},  {30, 13, 0, false}, {33, 7, 0, false},  {34, 9, 0, false},
    {35, 40, 0, true},   {36, 43, 0, true},  {37, 46, 0, true},  {38, 49, 0, true},  {39, 21, 0, false},
    {40, 20, 0, false},  {41, 22, 0, false}, {42, 23, 0, false},
};

constexpr unsigned kAlwaysLitLED = 4;
constexpr unsigned kShiftLED = 5;
/// Single LEDs switched off on every update: 10, 0, 1 and 11, then the segment LEDs 52 to 93.
constexpr unsigned s_aDarkLEDs[] = {10, 0, 1, 11};
constexpr unsigned kFirstDarkSegmentLED = 52;
// Inclusive, so the loop in updateController uses <= and covers 93 - 52 + 1 = 42 LEDs.
constexpr unsigned kLastDarkSegmentLED = 93;

/// The navigation switches and the LEDs they light while held.
constexpr unsigned kNavSwitchA = 10;
constexpr unsigned kNavSwitchB = 11;
// Both navigation LEDs lie above 93, the highest LED updateController writes, so a regular update
// leaves them as the switch event set them.
constexpr unsigned kNavLEDA = 128;
constexpr unsigned kNavLEDB = 129;

/// The mixer controls shown without their last letter, per side.
constexpr const char* s_aShortLeft[] = {BUTTON_LEFT_FX_1_ID, BUTTON_LEFT_FX_2_ID, DIAL_LEFT_ID,
                                        POTI_LEFT_GAIN_ID,   POTI_LEFT_HI_ID,     POTI_LEFT_MID_ID,
                                        POTI_LEFT_LOW_ID,    POTI_LEFT_FILTER_ID, POTI_LEFT_FADER_ID};
constexpr const char* s_aShortRight[] = {BUTTON_RIGHT_FX_1_ID, BUTTON_RIGHT_FX_2_ID, DIAL_RIGHT_ID,
                                         POTI_RIGHT_GAIN_ID,   POTI_RIGHT_HI_ID,     POTI_RIGHT_MID_ID,
                                         POTI_RIGHT_LOW_ID,    POTI_RIGHT_FILTER_ID, POTI_RIGHT_FADER_ID};

bool endsWith(const std::string& text, const char* suffix)
{
    const std::string_view s(suffix);
    // The length test must come first: for a one-letter text and a two-letter suffix, 1 - 2 would
    // wrap around and compare would throw for a position past the end.
    return text.size() >= s.size() && text.compare(text.size() - s.size(), s.size(), s) == 0;
}

template <std::size_t N>
bool listed(const std::string& name, const char* const (&names)[N])
{
    // The comparison is by content, not by pointer, because name is a std::string.
    for (const char* candidate : names)
        if (name == candidate)
            return true;
    return false;
}

Assignment* makeEntry(const tEntry& e, unsigned char number)
{
    namespace DJD = Deckora::DETAIL;
    switch (e.eControlKind)
    {
    case eKnob:
        return DJD::makeKnob(e.strName, number, kChannel);
    case eFader:
    {
        Assignment* a = DJD::makeKnob(e.strName, number, kChannel);
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagFader);
        return a;
    }
    case eWheel:
        return DJD::makeWheel(e.strName, number, kChannel);
    case ePush:
    {
        // No behaviour of its own: the thread's default at this moment stays.
        auto* a = new Assignment(IAssignment::eButton, e.strName);
        // This branch sets by hand the channel, type and number that the other kinds get from
        // their helper, since makeButton is called here with an explicit toggle behaviour.
        a->setChannel(kChannel);
        a->setMidiType(IMidiAssignment::eControlChange);
        a->setMidiID(number);
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagNoOwnLED);
        return a;
    }
    // Pads start out as ordinary toggle buttons; the page constructor adds their colour children
    // later.
    case eToggle:
    case ePad:
        break;
    }
    return DJD::makeButton(e.strName, number, kChannel, IButtonAssignment::eToggle);
}

} // namespace

Page::Page(unsigned pageArg) : AssignmentMap("page", 0)
{
    // Passes on the default already in force instead of choosing one. It matters for the encoder
    // pushes, as the remaining buttons ask for toggle explicitly.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    // Any non-zero argument selects the Shift numbers: BUTTON_LEFT_C gets 5 for argument 0 and 58
    // otherwise.
    const bool shift = pageArg != 0;
    std::vector<std::pair<Assignment*, unsigned>> pads; // with their first colour LED
    for (const tEntry& e : s_aEntries)
    {
        Assignment* a = makeEntry(e, shift ? e.nShift : e.nBasic);
        addAssignment(a, e.nControlId, 0, true);
        if (e.eControlKind == ePad)
            pads.emplace_back(a, e.nFirstLED);
    }
    // Runs after the whole table has been added, so the pads are already in the page and the
    // factory controls keep their creation order, with no colour children between them.
    for (const auto& [pad, first] : pads)
        Deckora::DETAIL::addColorChildren(*this, pad, first, kLegacyPalette);
}

Page::~Page() = default;

Map::Map() : SingleSetMap(kTypeName)
{
    // Has to come before the pages are added: a page constructed while this guard lives finds gate
    // as the default behaviour.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setMapName("Template 1");
    m_aPages.add("Basic", true, 0);
    m_aPages.add("Shift", false, 1);
}

Map::~Map() = default;

std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    // Runs the ordinary constructor, so the returned map already has its name and both pages.
    return std::make_unique<Map>();
}

bool Map::getAssignmentDisplayName(std::string& name) const
{
    // A left-hand name is never looked for among the right-hand ones.
    const bool shortened = endsWith(name, "AC") ? listed(name, s_aShortLeft)
                                                : endsWith(name, "BD") && listed(name, s_aShortRight);
    // Only the final letter goes: a listed name ending in "AC" then ends in "A", and one ending in
    // "BD" ends in "B". For any other name the result is false and the text stays untouched.
    if (shortened)
        name.pop_back();
    return shortened;
}

MapHandler::MapHandler(ControllerBase* controller, unsigned /*deviceID*/)
    : DJMapHandler(kTypeName, new Map(), controller)
{
    // Uses the same property that the map's constructor sets to 1. The device ID is ignored
    // because the template has one fixed channel for all units.
    registerControlForMode(0, kShiftSwitch, kMapPropShiftMode);
}

ControllerMap* MapHandler::createNewItem()
{
    return new Map();
}

bool MapHandler::handleNavigationSwitch(unsigned controlIndex, bool pressed)
{
    // The base class goes first; a switch it handles does not reach the LEDs below.
    if (DJMapHandler::handleNavigationSwitch(controlIndex, pressed))
        return true;
    if (controlIndex != kNavSwitchA && controlIndex != kNavSwitchB)
        return false;
    // Without a controller the LEDs are skipped, but the switch still counts as handled.
    if (Interfaces::LEDs* leds = m_pController)
    {
        const std::uint8_t level = pressed ? Deckora::DETAIL::kLEDLit : Deckora::DETAIL::kLEDUnlit;
        leds->setLEDLevel(kNavLEDA, level);
        leds->setLEDLevel(kNavLEDB, level);
        leds->updateLEDs(true);
    }
    return true;
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    namespace DJD = Deckora::DETAIL;
    // The results are gathered with |= rather than ||, which would stop calling setLEDLevel after
    // the first change and leave the remaining LEDs stale.
    bool changed = leds->setLEDLevel(kAlwaysLitLED, DJD::kLEDLit);
    // Index 1 is the page added second in the map's constructor, "Shift".
    const bool shiftShown = map->getCurrentPageIndex(0, 0) == 1;
    changed |= leds->setLEDLevel(kShiftLED, shiftShown ? DJD::kLEDLit : DJD::kLEDUnlit);
    for (unsigned led : s_aDarkLEDs)
        changed |= leds->setLEDLevel(led, DJD::kLEDDark);
    for (unsigned led = kFirstDarkSegmentLED; led <= kLastDarkSegmentLED; ++led)
        changed |= leds->setLEDLevel(led, DJD::kLEDDark);

    // The M4's own palette, whatever the bound controller reports.
    const ColorPalette& palette = *Interfaces::DETAIL::paletteOf(s_aLEDTable);
    for (const tSwitchLED& s : s_aSwitchLEDs)
    {
        const Assignment* a = map->getAssignmentByID(switchId(s.nSwitch));
        // A switch without an assignment is skipped, so its LED keeps the level it had.
        if (a == nullptr)
            continue;
        if (s.bRGB)
        {
            changed |= DJD::showPaletteColorButton(*leds, s.nLED, *a, palette);
            continue;
        }
        // Computed once so that both LEDs of a switch with two, such as 17 and 18 for switch 12,
        // show the same level.
        const std::uint8_t level = DJD::buttonLEDLevel(*a);
        changed |= leds->setLEDLevel(s.nLED, level);
        if (s.nSecondLED != 0)
            changed |= leds->setLEDLevel(s.nSecondLED, level);
    }
    if (changed)
        leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinM4
