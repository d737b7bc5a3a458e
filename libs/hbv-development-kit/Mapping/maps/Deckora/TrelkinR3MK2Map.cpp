/*
 * Describes the factory layout of a two-deck controller and refreshes its LEDs from the current
 * map. Deck controls come from a table with one row for both decks and end up on the left and
 * right pages, while mixer and effect controls are added to the map itself. The number given to
 * each Page holds the shift variant in its low byte and the device section above it. After
 * construction, and again after deck pages have been read, the hot cues are given colour children.
 * MapHandler::updateController relies on those children to choose between a plain level and a
 * palette colour.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR3MK2Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/models/Deckora/TrelkinR3MK2.h"

#include <iterator>

namespace VX::HWL2::Deckora::TrelkinR3MK2
{

namespace
{

using Deckora::DETAIL::eDeckKind;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::jogwheelId;
using Deckora::DETAIL::makeDeckAssignment;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

// The deck table keeps flags in an unsigned char. Its brace initialisation refuses to compile if a
// flag constant does not fit, so a larger flag shows up at build time.
constexpr unsigned kNoLED = IAssignment::eFlagNoOwnLED;

/// A deck control: deck A's and deck B's name and id.
struct tDeckEntry
{
    const char* aNames[2];
    eDeckKind eKind;
    // The Basic number, shared by both decks, which differ by channel. The Shift page adds 30.
    unsigned char nNumber;
    // Same index as aNames: 0 is deck A, 1 is deck B.
    ControlId aIds[2];
    unsigned char nFlags;
};

// Numbers end at 24, so the Shift pages reach 54 at most. That stays below the strip numbers from
// 60 on, which s_aGlobals uses on the same channels 0 and 1.
constexpr tDeckEntry s_aDeckEntries[] = {
    {{JOGWHEEL_JOGTURN_A_ID, JOGWHEEL_JOGTURN_B_ID},
     eDeckKind::JogWheel,
     2,
     {jogwheelId(0), jogwheelId(1)},
     0},
    {{BUTTON_JOGPUSH_A_ID, BUTTON_JOGPUSH_B_ID},
     eDeckKind::GateButton,
     3,
     {switchId(8), switchId(9)},
     kNoLED},
    {{POTI_TEMPOF_A_ID, POTI_TEMPOF_B_ID}, eDeckKind::Knob, 4, {potiId(1), potiId(2)}, 0},
    {{BUTTON_TEMPORST_A_ID, BUTTON_TEMPORST_B_ID}, eDeckKind::GateButton, 5, {switchId(29), switchId(13)}, 0},
    {{BUTTON_SYNC_A_ID, BUTTON_SYNC_B_ID}, eDeckKind::GateButton, 8, {switchId(18), switchId(2)}, 0},
    {{BUTTON_CUE_A_ID, BUTTON_CUE_B_ID}, eDeckKind::GateButton, 9, {switchId(17), switchId(1)}, 0},
    {{BUTTON_PLAY_A_ID, BUTTON_PLAY_B_ID}, eDeckKind::GateButton, 10, {switchId(16), switchId(0)}, 0},
    {{BUTTON_CUE1_A_ID, BUTTON_CUE1_B_ID}, eDeckKind::GateButton, 11, {switchId(23), switchId(7)}, 0},
    {{BUTTON_CUE2_A_ID, BUTTON_CUE2_B_ID}, eDeckKind::GateButton, 12, {switchId(22), switchId(6)}, 0},
    {{BUTTON_CUE3_A_ID, BUTTON_CUE3_B_ID}, eDeckKind::GateButton, 13, {switchId(21), switchId(5)}, 0},
    {{BUTTON_CUE4_A_ID, BUTTON_CUE4_B_ID}, eDeckKind::GateButton, 14, {switchId(20), switchId(4)}, 0},
    {{DIAL_LOOPMT_A_ID, DIAL_LOOPMT_B_ID}, eDeckKind::CompWheel, 19, {encoderId(0), encoderId(3)}, 0},
    {{BUTTON_LOOPMP_A_ID, BUTTON_LOOPMP_B_ID},
     eDeckKind::GateButton,
     20,
     {switchId(48), switchId(51)},
     kNoLED},
    {{DIAL_LOOPST_A_ID, DIAL_LOOPST_B_ID}, eDeckKind::CompWheel, 21, {encoderId(1), encoderId(4)}, 0},
    {{BUTTON_LOOPSP_A_ID, BUTTON_LOOPSP_B_ID},
     eDeckKind::GateButton,
     22,
     {switchId(49), switchId(52)},
     kNoLED},
    {{BUTTON_LOOPIN_A_ID, BUTTON_LOOPIN_B_ID}, eDeckKind::GateButton, 23, {switchId(30), switchId(14)}, 0},
    {{BUTTON_LOOPOUT_A_ID, BUTTON_LOOPOUT_B_ID}, eDeckKind::GateButton, 24, {switchId(31), switchId(15)}, 0},
};

constexpr unsigned kFader = IAssignment::eFlagFader;
constexpr unsigned kMeter = IAssignment::eFlagValueLEDs;

// Controls that do not change with the deck pages. The A and B rows of a pair share a number and
// differ in the channel after it, 0 or 1. The rows for neither side use channel 4, apart from the
// volume knob, which has 69 on channel 2 beside the two faders' 69 on channels 0 and 1.
constexpr Deckora::DETAIL::tDeckGlobal s_aGlobals[] = {
    {POTI_FX1_DW_ID, eDeckKind::Knob, 20, 4, potiId(9), 0, 0},
    {POTI_FX1_K1_ID, eDeckKind::Knob, 21, 4, potiId(10), 0, 0},
    {POTI_FX1_K2_ID, eDeckKind::Knob, 22, 4, potiId(11), 0, 0},
    {POTI_FX1_K3_ID, eDeckKind::Knob, 23, 4, potiId(12), 0, 0},
    {BUTTON_FX1_ON_ID, eDeckKind::GateButton, 24, 4, switchId(44), 0, 0},
    {BUTTON_FX1_B1_ID, eDeckKind::GateButton, 25, 4, switchId(47), 0, 0},
    {BUTTON_FX1_B2_ID, eDeckKind::GateButton, 26, 4, switchId(46), 0, 0},
    {BUTTON_FX1_B3_ID, eDeckKind::GateButton, 27, 4, switchId(45), 0, 0},
    {DIAL_GAINT_A_ID, eDeckKind::CompWheel, 60, 0, encoderId(5), 1, 0},
    {DIAL_GAINT_B_ID, eDeckKind::CompWheel, 60, 1, encoderId(6), 1, 0},
    {BUTTON_GAINP_A_ID, eDeckKind::GateButton, 61, 0, switchId(38), 1, 0},
    {BUTTON_GAINP_B_ID, eDeckKind::GateButton, 61, 1, switchId(39), 1, 0},
    {BUTTON_FX1_A_ID, eDeckKind::GateButton, 62, 0, switchId(43), 1, 0},
    {BUTTON_FX1_B_ID, eDeckKind::GateButton, 62, 1, switchId(41), 1, 0},
    {BUTTON_FX2_A_ID, eDeckKind::GateButton, 63, 0, switchId(42), 1, 0},
    {BUTTON_FX2_B_ID, eDeckKind::GateButton, 63, 1, switchId(40), 1, 0},
    {POTI_EQHI_A_ID, eDeckKind::Knob, 64, 0, potiId(17), 1, 0},
    {POTI_EQHI_B_ID, eDeckKind::Knob, 64, 1, potiId(20), 1, 0},
    {POTI_EQMID_A_ID, eDeckKind::Knob, 65, 0, potiId(18), 1, 0},
    {POTI_EQMID_B_ID, eDeckKind::Knob, 65, 1, potiId(21), 1, 0},
    {POTI_EQLOW_A_ID, eDeckKind::Knob, 66, 0, potiId(19), 1, 0},
    {POTI_EQLOW_B_ID, eDeckKind::Knob, 66, 1, potiId(22), 1, 0},
    {BUTTON_MCUE_A_ID, eDeckKind::GateButton, 68, 0, switchId(28), 1, 0},
    {BUTTON_MCUE_B_ID, eDeckKind::GateButton, 68, 1, switchId(12), 1, 0},
    {POTI_FADER_A_ID, eDeckKind::Knob, 69, 0, potiId(7), 1, kFader},
    {POTI_FADER_B_ID, eDeckKind::Knob, 69, 1, potiId(8), 1, kFader},
    {LEDCHAIN_LEVELMETER_A_ID, eDeckKind::Knob, 70, 0, potiId(100), 1, kMeter},
    {LEDCHAIN_LEVELMETER_B_ID, eDeckKind::Knob, 70, 1, potiId(101), 1, kMeter},
    {POTI_VOLUME_ID, eDeckKind::Knob, 69, 2, potiId(4), 1, 0},
    {BUTTON_ASSIGN_C_ID, eDeckKind::GateButton, 0, 0, switchId(25), 1, 0},
    {BUTTON_ASSIGN_D_ID, eDeckKind::GateButton, 0, 1, switchId(24), 1, 0},
    {DIAL_BROWSET_ID, eDeckKind::CompWheel, 2, 4, encoderId(2), 1, 0},
    {BUTTON_BROWSEP_ID, eDeckKind::GateButton, 3, 4, switchId(50), 1, kNoLED},
    {BUTTON_LOAD_A_ID, eDeckKind::GateButton, 1, 0, switchId(27), 1, 0},
    {BUTTON_LOAD_B_ID, eDeckKind::GateButton, 1, 1, switchId(26), 1, 0},
    {POTI_XFADER_ID, eDeckKind::Knob, 10, 4, potiId(0), 1, 0},
    {POTI_FX2_DW_ID, eDeckKind::Knob, 30, 4, potiId(13), 2, 0},
    {POTI_FX2_K1_ID, eDeckKind::Knob, 31, 4, potiId(14), 2, 0},
    {POTI_FX2_K2_ID, eDeckKind::Knob, 32, 4, potiId(15), 2, 0},
    {POTI_FX2_K3_ID, eDeckKind::Knob, 33, 4, potiId(16), 2, 0},
    {BUTTON_FX2_ON_ID, eDeckKind::GateButton, 34, 4, switchId(34), 2, 0},
    {BUTTON_FX2_B1_ID, eDeckKind::GateButton, 35, 4, switchId(37), 2, 0},
    {BUTTON_FX2_B2_ID, eDeckKind::GateButton, 36, 4, switchId(36), 2, 0},
    {BUTTON_FX2_B3_ID, eDeckKind::GateButton, 37, 4, switchId(35), 2, 0},
    {POTI_CUEMIX_K_ID, eDeckKind::Knob, 11, 4, potiId(3), 2, 0},
};

// Entries are three LEDs apart, from 37 for the first cue of deck A to 58 for the last of deck B.
// Both decks share the table, though a page holds the names of one deck at most.
constexpr Deckora::DETAIL::tHotCueLEDs s_aHotCues[] = {
    {BUTTON_CUE1_A_ID, 37}, {BUTTON_CUE2_A_ID, 40}, {BUTTON_CUE3_A_ID, 43}, {BUTTON_CUE4_A_ID, 46},
    {BUTTON_CUE1_B_ID, 49}, {BUTTON_CUE2_B_ID, 52}, {BUTTON_CUE3_B_ID, 55}, {BUTTON_CUE4_B_ID, 58},
};

// One more than the highest switch id in the tables, 52. A control with a higher id would get no
// LED update until this is raised.
constexpr unsigned kScannedSwitches = 53;
constexpr std::uint32_t s_aShiftLEDs[] = {61, 65};
constexpr std::uint32_t s_aDarkLEDs[] = {27, 28, 29};
constexpr std::size_t kPaletteIndex = 2;

} // namespace

// The table has static storage, so the pointer passed to the base stays valid for as long as this
// object exists.
DETAIL::AddMissingRGBAssignments::AddMissingRGBAssignments(AssignmentMap& storage)
    : HotCueColourChildren(storage, s_aHotCues, std::size(s_aHotCues))
{
}

// The low byte is the variant, 0 for Basic and 1 for Shift; bits 8 and 9 are the section. So 513
// means variant 1 in section 2, the Shift page of deck B.
Page::Page(unsigned pageArg) : AssignmentMap("page", pageArg)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    const unsigned variant = pageArg & 0xFF;
    const unsigned section = (pageArg >> 8) & 3;
    // Section 1 fails this test, which is how the mixer page made with 256 stays without deck
    // controls. A variant above 1 gives an empty page as well.
    if (variant <= 1 && (section == 0 || section == 2))
    {
        const unsigned deck = section == 0 ? 0 : 1;
        // Play, for instance, has number 10 and becomes 40 on the Shift page.
        for (const tDeckEntry& e : s_aDeckEntries)
            addAssignment(
                makeDeckAssignment(e.eKind, e.aNames[deck], e.nNumber + 30 * variant, deck, e.nFlags),
                e.aIds[deck], 0, true);
    }
    // Comes after the loop, so the hot cues it works on are already on the page.
    DETAIL::AddMissingRGBAssignments(*this).applyToHotCues();
    // Kept last, when the entries and their colour children exist.
    associateAssignmentsWithDeviceSection(section);
}

Page::~Page() = default;

// The page collections are constructed after the base class, so the base constructor may keep hold
// of them but must not use them yet.
Map::Map(unsigned char) : DeckDJMap(kTypeName, m_aLeftPages, m_aMixerPages, m_aRightPages)
{
    // Covers the global buttons created below; each Page sets up its own guard in its constructor.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setMapName("Template 1");
    Deckora::DETAIL::addDeckGlobals(*this, s_aGlobals, std::size(s_aGlobals));
    // The last argument is section * 256 + variant, as the Page constructor takes it apart: 0 and
    // 1 for deck A, 256 for the empty mixer page, 512 and 513 for deck B.
    m_aLeftPages.add("Basic", true, 0);
    m_aLeftPages.add("Shift", false, 1);
    m_aMixerPages.add("Empty", true, 256);
    m_aRightPages.add("Basic", true, 512);
    m_aRightPages.add("Shift", false, 513);
}

Map::~Map() = default;

// Runs the constructor above, so the result already holds the factory globals and pages.
std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

bool Map::getAssignmentDisplayName(std::string& name) const
{
    return Deckora::DETAIL::shortenMK2ControlName(name);
}

// Gives pages that were read the same hot cue children the Page constructor gives to factory
// pages. The mixer pages have no hot cues and are left out.
void Map::onDeckPagesRead()
{
    Deckora::DETAIL::addHotCueChildren(m_aLeftPages, s_aHotCues, std::size(s_aHotCues));
    Deckora::DETAIL::addHotCueChildren(m_aRightPages, s_aHotCues, std::size(s_aHotCues));
}

MapHandler::MapHandler(ControllerBase* controller, unsigned) : DeckModelMapHandler(kTypeName, controller)
{
    registerDeckButtons(kLeftShiftSwitch, kLeftDeckSwitch, kRightShiftSwitch, kRightDeckSwitch);
}

MapHandler::~MapHandler() = default;

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    bool changed = false;
    // The argument is evaluated before the call, so each LED write happens even when changed is
    // already true.
    auto note = [&changed](bool c) { changed = c || changed; };
    for (const std::uint32_t led : s_aShiftLEDs)
        note(leds->setLEDLevel(led, Deckora::DETAIL::kLEDLit));
    // Potis 100 and 101 are the level meters of decks A and B in s_aGlobals, shown on chains 0 and
    // 1.
    note(animateLedChain(map, leds, potiId(100), 0, false));
    note(animateLedChain(map, leds, potiId(101), 1, false));
    const ColorPalette& palette = ColorDB::s_arrDeviceToColors[kPaletteIndex];
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        const Assignment* a = map->getAssignmentByID(switchId(i));
        std::uint32_t led = 0;
        // The null test comes first because the branches below dereference the assignment.
        if (a == nullptr || !getLEDForButton(i, led, 0))
            continue;
        // Without children the button has one brightness level; with them it is shown as a colour
        // from the fixed palette, starting at the LED just looked up.
        if (a->getChildren().empty())
            note(leds->setLEDLevel(led, Deckora::DETAIL::buttonLEDLevel(*a)));
        else
            note(Deckora::DETAIL::showPaletteColorButton(*leds, led, *a, palette));
    }
    // Runs after the scan, so these LEDs end up dark even if a scanned switch maps to one of them.
    for (const std::uint32_t led : s_aDarkLEDs)
        note(leds->setLEDLevel(led, Deckora::DETAIL::kLEDDark));
    if (changed)
        leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinR3MK2
