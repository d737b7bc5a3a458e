/*
 * Lays out a four-deck controller on two physical sides and drives its LEDs, digits and
 * footswitch. Each side has four pages, Basic and Shift for its first deck and then for its
 * second, built from one deck table by variant number; strips, master and effect controls belong
 * to the map. The LED code reads shift and deck state back from the current page index, so the
 * order in which Map adds the pages is part of the contract. The handler also folds two footswitch
 * inputs into one assignment, changes it under the write lock and sends the resulting MIDI after
 * releasing it.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR5MK2Map.h"

#include "vx/gp/FourCC.h"
#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/maps/Deckora/DJColorButtons.h"
#include "vx/hwl2/models/Deckora/TrelkinR5MK2.h"

#include <iterator>

namespace VX::HWL2::Deckora::TrelkinR5MK2
{

namespace
{

using Deckora::DETAIL::eDeckKind;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::jogwheelId;
using Deckora::DETAIL::makeDeckAssignment;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

constexpr unsigned kNoLED = IAssignment::eFlagNoOwnLED;
constexpr unsigned kValueLEDs = IAssignment::eFlagValueLEDs;
// For outputs that are one lamp: setLEDChainLevels switches them on or off by hand instead of
// animating a chain.
constexpr unsigned kSingleLED = IAssignment::eFlagValueLEDs | IAssignment::eFlagSingleLampChain;
constexpr unsigned kFader = IAssignment::eFlagFader;

/// A deck control: its A/C and B/D names and ids.
struct tDeckEntry
{
    // Index 0 is the A/C side and 1 the B/D side. Both decks of a side share names and ids and
    // differ by channel and page.
    const char* aNames[2];
    eDeckKind eKind;
    // Number on the Basic pages. Shift pages add 30, with an exception for deck D in the Page
    // constructor.
    unsigned char nNumber;
    ControlId aIds[2];
    unsigned char nFlags;
};

// The four decks use these numbers on channels 0 to 3, which they share with the strips. Rows up
// to 24 reach 54 with the shift offset, below the strips' 60. The lamps at 71, 72, 75 and 76 lie
// in gaps of the strip numbers and move to 101, 102, 105 and 106 on Shift.
constexpr tDeckEntry s_aDeckEntries[] = {
    {{BUTTON_JOGMODE_AC_ID, BUTTON_JOGMODE_BD_ID}, eDeckKind::GateButton, 1, {switchId(52), switchId(12)}, 0},
    {{JOGWHEEL_JOGTURN_AC_ID, JOGWHEEL_JOGTURN_BD_ID},
     eDeckKind::JogWheel,
     2,
     {jogwheelId(0), jogwheelId(1)},
     0},
    {{BUTTON_JOGPUSH_AC_ID, BUTTON_JOGPUSH_BD_ID},
     eDeckKind::GateButton,
     3,
     {switchId(64), switchId(65)},
     kNoLED},
    {{BUTTON_PITCHDN_AC_ID, BUTTON_PITCHDN_BD_ID}, eDeckKind::GateButton, 5, {switchId(41), switchId(17)}, 0},
    {{BUTTON_PITCHUP_AC_ID, BUTTON_PITCHUP_BD_ID}, eDeckKind::GateButton, 6, {switchId(40), switchId(16)}, 0},
    {{POTI_PITCHF_AC_ID, POTI_PITCHF_BD_ID}, eDeckKind::Knob, 4, {potiId(1), potiId(2)}, 0},
    {{LEDCHAIN_ONAIR_LED_AC_ID, LEDCHAIN_ONAIR_LED_BD_ID},
     eDeckKind::Knob,
     71,
     {potiId(108), potiId(109)},
     kSingleLED},
    {{LEDCHAIN_KEYLOCK_LED_AC_ID, LEDCHAIN_KEYLOCK_LED_BD_ID},
     eDeckKind::Knob,
     75,
     {potiId(112), potiId(113)},
     kSingleLED},
    {{LEDCHAIN_REMIX_LED_AC_ID, LEDCHAIN_REMIX_LED_BD_ID},
     eDeckKind::Knob,
     72,
     {potiId(110), potiId(111)},
     kSingleLED},
    {{LEDCHAIN_MASTER_LED_AC_ID, LEDCHAIN_MASTER_LED_BD_ID},
     eDeckKind::Knob,
     76,
     {potiId(114), potiId(115)},
     kSingleLED},
    {{DIAL_LOOPMT_AC_ID, DIAL_LOOPMT_BD_ID}, eDeckKind::CompWheel, 19, {encoderId(0), encoderId(3)}, 0},
    {{BUTTON_LOOPMP_AC_ID, BUTTON_LOOPMP_BD_ID},
     eDeckKind::GateButton,
     20,
     {switchId(80), switchId(83)},
     kNoLED},
    {{BUTTON_LOOPIN_AC_ID, BUTTON_LOOPIN_BD_ID}, eDeckKind::GateButton, 23, {switchId(42), switchId(18)}, 0},
    {{BUTTON_LOOPOUT_AC_ID, BUTTON_LOOPOUT_BD_ID},
     eDeckKind::GateButton,
     24,
     {switchId(43), switchId(19)},
     0},
    {{DIAL_LOOPST_AC_ID, DIAL_LOOPST_BD_ID}, eDeckKind::CompWheel, 21, {encoderId(1), encoderId(4)}, 0},
    {{BUTTON_LOOPSP_AC_ID, BUTTON_LOOPSP_BD_ID},
     eDeckKind::GateButton,
     22,
     {switchId(81), switchId(84)},
     kNoLED},
    {{BUTTON_PLAY1_AC_ID, BUTTON_PLAY1_BD_ID}, eDeckKind::GateButton, 15, {switchId(47), switchId(23)}, 0},
    {{BUTTON_PLAY2_AC_ID, BUTTON_PLAY2_BD_ID}, eDeckKind::GateButton, 16, {switchId(46), switchId(22)}, 0},
    {{BUTTON_PLAY3_AC_ID, BUTTON_PLAY3_BD_ID}, eDeckKind::GateButton, 17, {switchId(45), switchId(21)}, 0},
    {{BUTTON_PLAY4_AC_ID, BUTTON_PLAY4_BD_ID}, eDeckKind::GateButton, 18, {switchId(44), switchId(20)}, 0},
    {{BUTTON_CUE1_AC_ID, BUTTON_CUE1_BD_ID}, eDeckKind::GateButton, 11, {switchId(39), switchId(31)}, 0},
    {{BUTTON_CUE2_AC_ID, BUTTON_CUE2_BD_ID}, eDeckKind::GateButton, 12, {switchId(38), switchId(30)}, 0},
    {{BUTTON_CUE3_AC_ID, BUTTON_CUE3_BD_ID}, eDeckKind::GateButton, 13, {switchId(37), switchId(29)}, 0},
    {{BUTTON_CUE4_AC_ID, BUTTON_CUE4_BD_ID}, eDeckKind::GateButton, 14, {switchId(36), switchId(28)}, 0},
    {{BUTTON_SYNC_AC_ID, BUTTON_SYNC_BD_ID}, eDeckKind::GateButton, 8, {switchId(34), switchId(26)}, 0},
    {{BUTTON_CUE_AC_ID, BUTTON_CUE_BD_ID}, eDeckKind::GateButton, 9, {switchId(33), switchId(25)}, 0},
    {{BUTTON_PLAY_AC_ID, BUTTON_PLAY_BD_ID}, eDeckKind::GateButton, 10, {switchId(32), switchId(24)}, 0},
};

/// A page variant: deck channel and whether it is a shift page; variants 0-3 are the A/C side.
constexpr unsigned char s_aVariantChannels[] = {0, 0, 2, 2, 1, 1, 3, 3};
// Must match the length of s_aVariantChannels, since the Page constructor uses it as the bound
// before indexing that array.
constexpr unsigned kVariantCount = 8;
constexpr unsigned kDeckDShift = 7;

// This table and the next two all send on channel 4, so a number can belong to just one of them:
// 13 and 20 to 28 here, 2 to 10 and 80 to 82 in s_aMasterEntries, 11, 12 and 30 to 38 in
// s_aFX2Entries.
constexpr Deckora::DETAIL::tDeckGlobal s_aFX1Entries[] = {
    {FOOTSWITCH_ID, eDeckKind::Footswitch, 13, 4, switchId(kFootswitchSwitch), 0, 0},
    {POTI_FX1DW_ID, eDeckKind::Knob, 20, 4, potiId(28), 0, 0},
    {POTI_FX1K1_ID, eDeckKind::Knob, 21, 4, potiId(29), 0, 0},
    {POTI_FX1K2_ID, eDeckKind::Knob, 22, 4, potiId(30), 0, 0},
    {POTI_FX1K3_ID, eDeckKind::Knob, 23, 4, potiId(31), 0, 0},
    {BUTTON_FX1MODE_ID, eDeckKind::GateButton, 28, 4, switchId(67), 0, 0},
    {BUTTON_FX1ON_ID, eDeckKind::GateButton, 24, 4, switchId(79), 0, 0},
    {BUTTON_FX1B1_ID, eDeckKind::GateButton, 25, 4, switchId(78), 0, 0},
    {BUTTON_FX1B2_ID, eDeckKind::GateButton, 26, 4, switchId(77), 0, 0},
    {BUTTON_FX1B3_ID, eDeckKind::GateButton, 27, 4, switchId(76), 0, 0},
};

constexpr Deckora::DETAIL::tDeckGlobal s_aMasterEntries[] = {
    {DIAL_TEMPOT_ID, eDeckKind::CompWheel, 2, 4, encoderId(2), 1, 0},
    {BUTTON_TEMPOP_ID, eDeckKind::GateButton, 3, 4, switchId(82), 1, kNoLED},
    {BUTTON_MSNAP_ID, eDeckKind::GateButton, 80, 4, switchId(9), 1, 0},
    {BUTTON_MMASTER_ID, eDeckKind::GateButton, 81, 4, switchId(10), 1, 0},
    {BUTTON_MQUANT_ID, eDeckKind::GateButton, 82, 4, switchId(11), 1, 0},
    {POTI_MDW_ID, eDeckKind::Knob, 4, 4, potiId(7), 1, 0},
    {BUTTON_MSIZE_ID, eDeckKind::GateButton, 5, 4, switchId(51), 1, 0},
    {BUTTON_MDELETE_ID, eDeckKind::GateButton, 6, 4, switchId(8), 1, 0},
    {BUTTON_MREC_ID, eDeckKind::GateButton, 7, 4, switchId(50), 1, 0},
    {BUTTON_MPLAY_ID, eDeckKind::GateButton, 8, 4, switchId(49), 1, 0},
    {BUTTON_MBROWSE_ID, eDeckKind::GateButton, 9, 4, switchId(48), 1, 0},
    {POTI_XFADER_ID, eDeckKind::Knob, 10, 4, potiId(0), 1, 0},
};

constexpr Deckora::DETAIL::tDeckGlobal s_aFX2Entries[] = {
    {POTI_FX2DW_ID, eDeckKind::Knob, 30, 4, potiId(32), 2, 0},
    {POTI_FX2K1_ID, eDeckKind::Knob, 31, 4, potiId(33), 2, 0},
    {POTI_FX2K2_ID, eDeckKind::Knob, 32, 4, potiId(34), 2, 0},
    {POTI_FX2K3_ID, eDeckKind::Knob, 33, 4, potiId(35), 2, 0},
    {BUTTON_FX2MODE_ID, eDeckKind::GateButton, 38, 4, switchId(66), 2, 0},
    {BUTTON_FX2ON_ID, eDeckKind::GateButton, 34, 4, switchId(59), 2, 0},
    {BUTTON_FX2B1_ID, eDeckKind::GateButton, 35, 4, switchId(58), 2, 0},
    {BUTTON_FX2B2_ID, eDeckKind::GateButton, 36, 4, switchId(57), 2, 0},
    {BUTTON_FX2B3_ID, eDeckKind::GateButton, 37, 4, switchId(56), 2, 0},
    {POTI_HPMIX_ID, eDeckKind::Knob, 11, 4, potiId(3), 2, 0},
    {POTI_MIC_VOL_ID, eDeckKind::Knob, 12, 4, potiId(4), 2, 0},
};

/// A channel-strip control: its name without the strip letter and its ids on strips A to D.
struct tStripEntry
{
    // addStrip appends the letter A to D, so PotiFader becomes PotiFaderC for strip 2.
    const char* szStem;
    eDeckKind eKind;
    unsigned char nNumber;
    // Indexed by strip, 0 to 3 for A to D. The ids do not rise evenly for the buttons, so they are
    // listed one by one.
    ControlId aIds[4];
    unsigned char nFlags;
};

constexpr tStripEntry s_aStripEntries[] = {
    {"DialGaint", eDeckKind::CompWheel, 60, {encoderId(5), encoderId(6), encoderId(7), encoderId(8)}, 0},
    {"ButtonGainp",
     eDeckKind::GateButton,
     61,
     {switchId(69), switchId(70), switchId(68), switchId(71)},
     kNoLED},
    {"ButtonFx1", eDeckKind::GateButton, 62, {switchId(73), switchId(63), switchId(75), switchId(61)}, 0},
    {"ButtonFx2", eDeckKind::GateButton, 63, {switchId(72), switchId(62), switchId(74), switchId(60)}, 0},
    {"PotiEqhi", eDeckKind::Knob, 64, {potiId(8), potiId(12), potiId(16), potiId(20)}, 0},
    {"PotiEqmid", eDeckKind::Knob, 65, {potiId(9), potiId(13), potiId(17), potiId(21)}, 0},
    {"PotiEqlow", eDeckKind::Knob, 66, {potiId(10), potiId(14), potiId(18), potiId(22)}, 0},
    {"PotiEqfilt", eDeckKind::Knob, 67, {potiId(11), potiId(15), potiId(19), potiId(23)}, 0},
    {"ButtonCue", eDeckKind::GateButton, 68, {switchId(54), switchId(14), switchId(55), switchId(15)}, 0},
    {"LedchainStatusLed",
     eDeckKind::Knob,
     77,
     {potiId(104), potiId(105), potiId(106), potiId(107)},
     kSingleLED},
    {"PotiFader", eDeckKind::Knob, 69, {potiId(24), potiId(25), potiId(26), potiId(27)}, kFader},
    {"LedchainLevelmeter",
     eDeckKind::Knob,
     70,
     {potiId(100), potiId(101), potiId(102), potiId(103)},
     kValueLEDs},
    {"LedchainLLed", eDeckKind::Knob, 78, {potiId(116), potiId(118), potiId(120), potiId(122)}, kSingleLED},
    {"LedchainRLed", eDeckKind::Knob, 79, {potiId(117), potiId(119), potiId(121), potiId(123)}, kSingleLED},
};

// Entries are three LEDs apart, from 52 to 73, and cover both sides. A cue name is shared by the
// two decks of a side, so one row serves both.
constexpr Deckora::DETAIL::tHotCueLEDs s_aHotCues[] = {
    {BUTTON_CUE1_AC_ID, 52}, {BUTTON_CUE2_AC_ID, 55}, {BUTTON_CUE3_AC_ID, 58}, {BUTTON_CUE4_AC_ID, 61},
    {BUTTON_CUE1_BD_ID, 64}, {BUTTON_CUE2_BD_ID, 67}, {BUTTON_CUE3_BD_ID, 70}, {BUTTON_CUE4_BD_ID, 73},
};

/// Fixed renames before the prefix rule.
constexpr const char* s_aRenames[][2] = {
    {BUTTON_JOGMODE_AC_ID, "LoadAc"},  {BUTTON_JOGMODE_BD_ID, "LoadBd"},  {BUTTON_PITCHDN_AC_ID, "DriftAc"},
    {BUTTON_PITCHDN_BD_ID, "DriftBd"}, {BUTTON_PITCHUP_AC_ID, "ResetAc"}, {BUTTON_PITCHUP_BD_ID, "ResetBd"},
};

/// The LED of each output poti from 104 on.
constexpr std::uint32_t kFirstOutputPoti = 104;
// Indexed by poti id minus 104, so the order follows the ids and covers 104 to 123. Poti 120, the
// left lamp of strip C, is index 16 and lights LED 32.
constexpr std::uint32_t s_aOutputLEDs[] = {15,  23,  7,  31, 96, 102, 99, 105, 98, 104,
                                           101, 107, 34, 35, 36, 37,  32, 33,  38, 39};
// One value per digit, written unchanged on each update.
constexpr std::uint8_t s_aDigitPatterns[] = {252, 124, 252, 124};
constexpr std::uint32_t s_aDarkLEDs[] = {172, 173, 40, 42, 43, 44, 45};
// One more than the highest switch id listed with a plain number in the tables, 84.
constexpr unsigned kScannedSwitches = 85;
constexpr std::uint32_t kFootswitchModeProperty = VX::GP::makeFourCC("FSMd");

// The strip must be 0 to 3: it selects the control id without a bounds check, gives the name its
// letter and is passed on as the channel.
void addStrip(AssignmentMap& map, unsigned strip)
{
    const char letter[] = {static_cast<char>('A' + strip), '\0'};
    for (const tStripEntry& e : s_aStripEntries)
        map.addAssignment(
            makeDeckAssignment(e.eKind, std::string(e.szStem) + letter, e.nNumber, strip, e.nFlags),
            e.aIds[strip], 1, true);
}

// Off means kLEDUnlit here, not the kLEDDark that updateController writes to s_aDarkLEDs.
std::uint8_t litIf(bool on)
{
    return on ? Deckora::DETAIL::kLEDLit : Deckora::DETAIL::kLEDUnlit;
}

} // namespace

// Passes a static table, so the pointer outlives this object.
DETAIL::AddMissingRGBAssignments::AddMissingRGBAssignments(AssignmentMap& storage)
    : HotCueColourChildren(storage, s_aHotCues, std::size(s_aHotCues))
{
}

// The low byte is the variant, 0 to 7, and bits 8 and 9 are the section. For example 519 is 512 +
// 7: section 2 and variant 7, so the B/D names, channel 3 and the shift numbers, which is the
// Shift page of deck D.
Page::Page(unsigned pageArg) : AssignmentMap("page", pageArg)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    const unsigned variant = pageArg & 0xFF;
    const unsigned section = (pageArg >> 8) & 3;
    const unsigned side = variant >= 4 ? 1 : 0;
    // Besides bounding the variant, this demands that it belongs to the section: 0 to 3 with
    // section 0, 4 to 7 with section 2. The mixer page, 256, has section 1 and stays empty.
    if (variant < kVariantCount && section == 2 * side)
    {
        const unsigned shift = variant & 1;
        for (const tDeckEntry& e : s_aDeckEntries)
        {
            // Adds 30 on odd variants. The third play button, 17, is 47 on the Shift pages of
            // decks A, B and C but 37 on that of deck D.
            unsigned number = e.nNumber + 30 * shift;
            // Deck D's shift page sends the second to fourth play buttons on the basic numbers + 20.
            if (variant == kDeckDShift && e.nNumber >= 16 && e.nNumber <= 18)
                number = e.nNumber + 20;
            // A local copy, because the table is constant and shared by all variants.
            unsigned flags = e.nFlags;
            // On the Basic page of deck A this one lamp is created without the single-lamp flag.
            // The row is recognised by its A/C id.
            if (variant == 0 && e.aIds[0] == potiId(110))
                flags = kValueLEDs;
            addAssignment(
                makeDeckAssignment(e.eKind, e.aNames[side], number, s_aVariantChannels[variant], flags),
                e.aIds[side], 0, true);
        }
    }
    // Has to follow the loop, as it works on hot cues that are already on the page.
    DETAIL::AddMissingRGBAssignments(*this).applyToHotCues();
    associateAssignmentsWithDeviceSection(section);
}

Page::~Page() = default;

// The page collections are members and not yet constructed when the base receives them, so the
// base constructor must not use them.
Map::Map() : DeckDJMap(kTypeName, m_aLeftPages, m_aMixerPages, m_aRightPages)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    setMapName("Template 1");
    Deckora::DETAIL::addDeckGlobals(*this, s_aFX1Entries, std::size(s_aFX1Entries));
    // Strips are created in the order C, A, B, D, the same order in which setLEDChainLevels
    // assigns the meters to chains.
    addStrip(*this, 2);
    addStrip(*this, 0);
    Deckora::DETAIL::addDeckGlobals(*this, s_aMasterEntries, std::size(s_aMasterEntries));
    addStrip(*this, 1);
    addStrip(*this, 3);
    Deckora::DETAIL::addDeckGlobals(*this, s_aFX2Entries, std::size(s_aFX2Entries));
    // The position in the collection carries meaning: setShiftModeLEDLevels takes an odd index for
    // Shift and an index above 1 for the second deck. Inserting or reordering pages would make
    // those LEDs wrong.
    m_aLeftPages.add("Deck A - Basic", true, 0);
    m_aLeftPages.add("Deck A - Shift", false, 1);
    m_aLeftPages.add("Deck C - Basic", false, 2);
    m_aLeftPages.add("Deck C - Shift", false, 3);
    // The mixer page is searched by nobody: it holds no assignments, as in the other deck models.
    m_aMixerPages.add("Empty", true, 256);
    // 516 is 2 * 256 + 4: section 2 with variant 4, the first variant of the B/D side.
    m_aRightPages.add("Deck B - Basic", true, 516);
    m_aRightPages.add("Deck B - Shift", false, 517);
    m_aRightPages.add("Deck D - Basic", false, 518);
    m_aRightPages.add("Deck D - Shift", false, 519);
}

Map::~Map() = default;

// The constructor fills in the factory assignments, so the returned map is not bare.
std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

bool Map::getAssignmentDisplayName(std::string& name) const
{
    // Exact matches come first and end the search, so a renamed control never reaches the general
    // shortening below. Names are compared by content, since one side is a std::string.
    for (const auto& rename : s_aRenames)
        if (name == rename[0])
        {
            name = rename[1];
            return true;
        }
    return Deckora::DETAIL::shortenMK2ControlName(name);
}

// Pages that were read get the hot cue children that factory pages receive in the Page
// constructor. Without children a cue would be treated as a plain button in setButtonLEDLevels.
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

// Also called from handleNavigationSwitch while the write lock is held, so it uses the unlocked
// accessor and must not count on being outside the lock.
void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    bool changed = false;
    // Here and in the helpers the write stands to the left of ||, so it is carried out even when
    // changed is already true.
    if (Interfaces::LEDDisplay* digits = m_pController->getLEDDisplayInterface())
        for (std::uint32_t d = 0; d < std::size(s_aDigitPatterns); ++d)
            changed = digits->setLEDDisplayContent(d, s_aDigitPatterns[d]) || changed;
    changed = setShiftModeLEDLevels(map) || changed;
    changed = setLEDChainLevels(map) || changed;
    changed = setButtonLEDLevels(map) || changed;
    // Last of the writes, so that these LEDs stay dark whatever the steps before have set.
    for (const std::uint32_t led : s_aDarkLEDs)
        changed = leds->setLEDLevel(led, Deckora::DETAIL::kLEDDark) || changed;
    if (changed)
        leds->updateLEDs(false);
}

// Derives the LEDs from the page shown on each side. Index 3, the Shift page of the second deck,
// lights the shift, deck and second-deck LEDs and unlights the first-deck one; index 0 does the
// reverse.
bool MapHandler::setShiftModeLEDLevels(ControllerMap* map)
{
    const struct
    {
        unsigned nSection;
        std::uint32_t nShiftLED;
        std::uint32_t nDeckLED;
        std::uint32_t nFirstDeckLED;
        std::uint32_t nSecondDeckLED;
    } sides[] = {{0, 80, 100, 97, 132}, {2, 88, 106, 103, 135}};
    bool changed = false;
    for (const auto& s : sides)
    {
        const AssignmentMapCollBase* pages = map->getPages(0, s.nSection);
        // Without a page collection the side is shown as its first deck on Basic.
        const unsigned long k = pages != nullptr ? pages->getCurrentPageIndex() : 0;
        changed = m_pController->setLEDLevel(s.nShiftLED, litIf((k & 1) != 0)) || changed;
        changed = m_pController->setLEDLevel(s.nDeckLED, litIf(k > 1)) || changed;
        changed = m_pController->setLEDLevel(s.nFirstDeckLED, litIf(k <= 1)) || changed;
        changed = m_pController->setLEDLevel(s.nSecondDeckLED, litIf(k > 1)) || changed;
    }
    return changed;
}

// Handles the outputs that have no button: first the four strip meters, then the single lamps.
bool MapHandler::setLEDChainLevels(ControllerMap* map)
{
    bool changed = false;
    // The position is the chain number, so chain 0 shows poti 102, the meter of strip C, followed
    // by A, B and D.
    const unsigned meters[] = {102, 100, 101, 103};
    for (unsigned chain = 0; chain < std::size(meters); ++chain)
        changed = animateLedChain(map, m_pController, potiId(meters[chain]), chain, false) || changed;
    for (std::uint32_t i = 0; i < std::size(s_aOutputLEDs); ++i)
    {
        const Assignment* a = map->getAssignmentByID(potiId(kFirstOutputPoti + i));
        if (a == nullptr)
            continue;
        // Takes the assignment's own value or the one received from outside, whichever it says is
        // shown. Any value above 0 lights the lamp fully, as there are no steps between.
        const int value = a->ownValueShown() ? a->getMidiValue() : a->getExternalMidiValue();
        changed = m_pController->setLEDLevel(s_aOutputLEDs[i], litIf(value > 0)) || changed;
    }
    return changed;
}

bool MapHandler::setButtonLEDLevels(ControllerMap* map)
{
    bool changed = false;
    // May be null. Buttons with colour children then keep what they show, while plain ones are
    // still updated.
    const ColorPalette* palette = m_pController->getColorPalette();
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        const Assignment* a = map->getAssignmentByID(switchId(i));
        if (a == nullptr)
            continue;
        std::uint32_t led = 0;
        // Children mark a colour button. The two kinds use different lookups, as a colour button
        // needs the start of its RGB LEDs.
        if (a->getChildren().empty())
        {
            if (getLEDForButton(i, led, false))
                changed = m_pController->setLEDLevel(led, Deckora::DETAIL::buttonLEDLevel(*a)) || changed;
        }
        else if (palette != nullptr && getRGBLEDForButton(i, 0, led))
        {
            changed = Deckora::DETAIL::showPaletteColorButton(*m_pController, led, *a, *palette) || changed;
        }
    }
    return changed;
}

// Returns true when the switch has been dealt with here, which includes events that are
// deliberately dropped, and false when it is neither a navigation switch nor a footswitch input.
bool MapHandler::handleNavigationSwitch(unsigned controlIndex, bool pressed)
{
    // The base class goes first, so a switch it claims never reaches the footswitch code.
    if (DeckModelMapHandler::handleNavigationSwitch(controlIndex, pressed))
        return true;
    if (controlIndex != kFootswitchInputA && controlIndex != kFootswitchInputB)
        return false;
    std::uint32_t mode = 0;
    // Without a controller or the mode property the active input is unknown, and the event is
    // swallowed. The null test also covers the send at the end.
    if (m_pController == nullptr || !m_pController->getUIntProperty(kFootswitchModeProperty, mode))
        return true;
    // Bit 0 of the mode chooses the input: 0 selects input A, 1 selects input B. Events from the
    // other one are consumed without effect.
    const unsigned active = (mode & 1) == 0 ? kFootswitchInputA : kFootswitchInputB;
    if (controlIndex != active)
        return true;

    // The input changes the assignment: under the write lock, as every control event; the MIDI goes to
    // the controller once the lock is released.
    EventList out;
    // Declared outside the locked block because the send after it still needs the value.
    std::uint32_t port = 0;
    {
        tAutoLock lock(*this, eLockWrite);
        ControllerMap* map = getCurMapUnlocked();
        const ControlId id = switchId(kFootswitchSwitch);
        Assignment* a = map != nullptr ? map->getAssignmentByID(id) : nullptr;
        // Returning from inside the block releases the lock as well, and no state has been changed
        // by then.
        if (a == nullptr || !hasFocus())
            return true;
        if (a->isEnabled())
        {
            if (pressed)
                a->onButtonDown(out);
            else
                a->onButtonUp(out);
        }
        // Reported for a disabled assignment too, with false as the second argument; such an
        // assignment has produced no events.
        onControlProcessed(id, a->isEnabled(), pressed);
        if (out.empty())
            return true;
        // Read while the lock is still held, since the accessor takes none itself.
        port = getOutputPortUnlocked();
        // The map receives the events before the LED refresh, so the refresh works on the state
        // they leave behind.
        map->onMIDIEvents(out, true);
        updateController(tUpdateData(eUpdateConnection));
    }
    m_pController->sendMIDIEvents(out, eMidiPortType(port), 0);
    return true;
}

} // namespace VX::HWL2::Deckora::TrelkinR5MK2
