/*
 * Builds the default assignment template for a two-sided DJ controller and keeps its LEDs in step
 * with the map in use. Constant tables pair control names with hardware ids, numbers and flags.
 * Page turns the deck table into one deck and shift layer, while Map adds the mixer, strip and
 * effect tables to itself. Channel and number together keep entries apart: decks and strips use
 * channels 0 to 3, shared and effect controls use channel 4. Map also swaps the footswitch's type
 * around reading and writing. MapHandler rewrites the LED levels on each updateController call.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR5Map.h"
#include "vx/hwl2/XMLStreamWriter.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/models/Deckora/TrelkinR5.h"

#include <pugixml.hpp>

#include <cstring>

namespace VX::HWL2::Deckora::TrelkinR5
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

/// A deck control: its ids on the A/C side and on the B/D side.
struct tDeckEntry
{
    const char* szName;
    eDeckKind eKind;
    // Runs from 0 to 24 and has to stay below 30, because the shift layer adds 30. Row 24 becomes
    // 54 there, still clear of the strip entries, which use the same channels from 60 upwards.
    unsigned char nNumber;
    // Indexed by the lowest bit of the deck number, so decks A and C use the same physical control
    // and differ in channel.
    ControlId aIds[2];
    // A byte filled by brace initialisation: a flag constant above 255 would be a narrowing error
    // at compile time.
    unsigned char nFlags;
};

constexpr tDeckEntry s_aDeckEntries[] = {
    {BUTTON_DKI_B03_ID, eDeckKind::Button, 0, {switchId(8), switchId(48)}, 0},
    {BUTTON_DKI_B04_ID, eDeckKind::Button, 1, {switchId(14), switchId(54)}, 0},
    {DIAL_DKI_D0_ID, eDeckKind::JogWheel, 2, {jogwheelId(12), jogwheelId(13)}, 0},
    {BUTTON_DKI_B00_ID, eDeckKind::GateButton, 3, {switchId(81), switchId(82)}, kNoLED},
    {KNOB_DKI_K0_ID, eDeckKind::Knob, 4, {potiId(10), potiId(9)}, 0},
    {BUTTON_DKI_B05_ID, eDeckKind::Button, 5, {switchId(17), switchId(41)}, 0},
    {BUTTON_DKI_B06_ID, eDeckKind::Button, 6, {switchId(16), switchId(40)}, 0},
    {BUTTON_DKI_B07_ID, eDeckKind::Button, 7, {switchId(1), switchId(57)}, 0},
    {BUTTON_DKI_B08_ID, eDeckKind::Button, 8, {switchId(3), switchId(59)}, 0},
    {BUTTON_DKI_B09_ID, eDeckKind::Button, 9, {switchId(5), switchId(61)}, 0},
    {BUTTON_DKI_B10_ID, eDeckKind::Button, 10, {switchId(7), switchId(63)}, 0},
    {BUTTON_DKI_B11_ID, eDeckKind::Button, 11, {switchId(0), switchId(56)}, 0},
    {BUTTON_DKI_B12_ID, eDeckKind::Button, 12, {switchId(2), switchId(58)}, 0},
    {BUTTON_DKI_B13_ID, eDeckKind::Button, 13, {switchId(4), switchId(60)}, 0},
    {BUTTON_DKI_B14_ID, eDeckKind::Button, 14, {switchId(6), switchId(62)}, 0},
    {BUTTON_DKI_B15_ID, eDeckKind::Button, 15, {switchId(9), switchId(49)}, 0},
    {BUTTON_DKI_B16_ID, eDeckKind::Button, 16, {switchId(11), switchId(51)}, 0},
    {BUTTON_DKI_B17_ID, eDeckKind::Button, 17, {switchId(13), switchId(53)}, 0},
    {BUTTON_DKI_B18_ID, eDeckKind::Button, 18, {switchId(15), switchId(55)}, 0},
    {DIAL_DKI_D2_ID, eDeckKind::Wheel, 19, {encoderId(4), encoderId(6)}, 0},
    {BUTTON_DKI_B01_ID, eDeckKind::Button, 20, {switchId(19), switchId(43)}, kNoLED},
    {DIAL_DKI_D3_ID, eDeckKind::Wheel, 21, {encoderId(5), encoderId(7)}, 0},
    {BUTTON_DKI_B02_ID, eDeckKind::Button, 22, {switchId(18), switchId(42)}, kNoLED},
    {BUTTON_DKI_B19_ID, eDeckKind::Button, 23, {switchId(10), switchId(50)}, 0},
    {BUTTON_DKI_B20_ID, eDeckKind::Button, 24, {switchId(12), switchId(52)}, 0},
};

/// A master-section entry (channel 4).
struct tSharedEntry
{
    const char* szName;
    eDeckKind eKind;
    unsigned char nNumber;
    ControlId nId;
    // Uses the same numbering as the other tables' calls: 0 goes with decks A/C and effect unit 0,
    // 1 with the strips, 2 with decks B/D and effect unit 1.
    unsigned char nSection;
    unsigned char nFlags;
};

constexpr tSharedEntry s_aSharedEntries[] = {
    {DIAL_MXS_D0_ID, eDeckKind::Wheel, 2, encoderId(3), 1, 0},
    // The tempo encoder's push, like every encoder's push, has no LED of its own.
    {BUTTON_MXS_B0_ID, eDeckKind::Button, 3, switchId(36), 1, kNoLED},
    {KNOB_MXS_K0_ID, eDeckKind::Knob, 4, potiId(4), 1, 0},
    {BUTTON_MXS_B1_ID, eDeckKind::Button, 5, switchId(24), 1, 0},
    {BUTTON_MXS_B2_ID, eDeckKind::Button, 6, switchId(26), 1, 0},
    {BUTTON_MXS_B3_ID, eDeckKind::Button, 7, switchId(25), 1, 0},
    {BUTTON_MXS_B4_ID, eDeckKind::Button, 8, switchId(27), 1, 0},
    {BUTTON_MXS_B5_ID, eDeckKind::Button, 9, switchId(28), 1, 0},
    {KNOB_MXS_K1_ID, eDeckKind::Knob, 10, potiId(6), 1, 0},
    {KNOB_MXS_K2_ID, eDeckKind::Knob, 11, potiId(13), 2, 0},
    {KNOB_MXS_K4_ID, eDeckKind::Knob, 12, potiId(12), 2, 0},
    {BUTTON_MXS_B6_ID, eDeckKind::Button, 13, switchId(80), 0, 0},
};

/// A channel-strip entry: its ids on strips 0 to 3.
struct tStripEntry
{
    const char* szName;
    eDeckKind eKind;
    // Starts at 60 because a strip's channel equals its index, 0 to 3, which the deck pages also
    // use with numbers up to 54.
    unsigned char nNumber;
    ControlId aIds[4];
    unsigned char nFlags;
};

constexpr tStripEntry s_aStripEntries[] = {
    {DIAL_MXI_D0_ID, eDeckKind::Wheel, 60, {encoderId(8), encoderId(9), encoderId(10), encoderId(11)}, 0},
    {BUTTON_MXI_B0_ID,
     eDeckKind::Button,
     61,
     {switchId(71), switchId(94), switchId(70), switchId(95)},
     kNoLED},
    {BUTTON_MXI_B1_ID, eDeckKind::Button, 62, {switchId(74), switchId(76), switchId(72), switchId(78)}, 0},
    {BUTTON_MXI_B2_ID, eDeckKind::Button, 63, {switchId(75), switchId(77), switchId(73), switchId(79)}, 0},
    {KNOB_MXI_K0_ID, eDeckKind::Knob, 64, {potiId(31), potiId(27), potiId(35), potiId(19)}, 0},
    {KNOB_MXI_K1_ID, eDeckKind::Knob, 65, {potiId(30), potiId(26), potiId(34), potiId(18)}, 0},
    {KNOB_MXI_K2_ID, eDeckKind::Knob, 66, {potiId(29), potiId(25), potiId(33), potiId(17)}, 0},
    {KNOB_MXI_K3_ID, eDeckKind::Knob, 67, {potiId(28), potiId(24), potiId(32), potiId(16)}, 0},
    {BUTTON_MXI_B3_ID, eDeckKind::Button, 68, {switchId(33), switchId(34), switchId(32), switchId(35)}, 0},
    {KNOB_MXI_K4_ID,
     eDeckKind::Knob,
     69,
     {potiId(2), potiId(1), potiId(3), potiId(0)},
     IAssignment::eFlagFader},
    {LED_MXI_L0_ID,
     eDeckKind::Knob,
     70,
     {potiId(100), potiId(101), potiId(102), potiId(103)},
     IAssignment::eFlagValueLEDs},
};

/// An effect-unit entry: the unit 0 and unit 1 names and ids.
struct tFXEntry
{
    const char* aNames[2];
    eDeckKind eKind;
    // Runs from 20 to 28 for unit 0; unit 1 adds 10 and gets 30 to 38. Both stay clear of the
    // shared entries, which take 2 to 13 on the same channel.
    unsigned char nNumber;
    ControlId aIds[2];
};

constexpr tFXEntry s_aFXEntries[] = {
    {{KNOB_FX1_K0_ID, KNOB_FX2_K0_ID}, eDeckKind::Knob, 20, {potiId(39), potiId(23)}},
    {{KNOB_FX1_K1_ID, KNOB_FX2_K1_ID}, eDeckKind::Knob, 21, {potiId(38), potiId(22)}},
    {{KNOB_FX1_K2_ID, KNOB_FX2_K2_ID}, eDeckKind::Knob, 22, {potiId(37), potiId(21)}},
    {{KNOB_FX1_K3_ID, KNOB_FX2_K3_ID}, eDeckKind::Knob, 23, {potiId(36), potiId(20)}},
    {{BUTTON_FX1_B0_ID, BUTTON_FX2_B0_ID}, eDeckKind::Button, 24, {switchId(65), switchId(89)}},
    {{BUTTON_FX1_B1_ID, BUTTON_FX2_B1_ID}, eDeckKind::Button, 25, {switchId(66), switchId(90)}},
    {{BUTTON_FX1_B2_ID, BUTTON_FX2_B2_ID}, eDeckKind::Button, 26, {switchId(67), switchId(91)}},
    {{BUTTON_FX1_B3_ID, BUTTON_FX2_B3_ID}, eDeckKind::Button, 27, {switchId(68), switchId(92)}},
    {{BUTTON_FX1_B4_ID, BUTTON_FX2_B4_ID}, eDeckKind::Button, 28, {switchId(69), switchId(93)}},
};

constexpr unsigned kMixerChannel = 4;
constexpr const char* s_aStripSuffixes[] = {"_A", "_B", "_C", "_D"};
// One more than the highest switch id in the tables above, 95. A control with a higher id would
// need this raised to have its LED updated by the scan.
constexpr unsigned kScannedSwitches = 96;
// These LEDs are lit on each update whatever the map holds. The list shares no LED with the dark
// list below, and neither contains 37 or 189, which updateController drives from the deck buttons.
constexpr std::uint32_t s_aLitLEDs[] = {50,  51, 52, 53, 54, 55, 170, 171, 172, 173, 174,
                                        175, 58, 59, 60, 61, 62, 162, 163, 164, 165, 166};
constexpr std::uint32_t s_aDarkLEDs[] = {48, 49,  168, 169, 56, 57,  160, 161, 63,  167, 159, 158, 14, 113,
                                         12, 112, 10,  120, 15, 11,  114, 122, 115, 123, 0,   1,   2,  3,
                                         4,  5,   6,   7,   38, 190, 39,  191, 34,  35,  186, 187};

/// The global "FootSw", or null.
Assignment* footswitchOf(const AssignmentMap& globals)
{
    // The qualified call selects AssignmentMap's own lookup, even where a derived class overrides
    // or hides that name.
    return globals.AssignmentMap::getAssignmentByName(BUTTON_MXS_B6_ID);
}

} // namespace

// The hint packs the deck into bits 8 and 9 and the shift layer into bit 0. For example, 513 gives
// deck 2 (C) with shift 1, and 256 gives deck 1 (B) without shift.
Page::Page(unsigned hint) : DeckPage(hint)
{
    // Has to be a named local declared before the fill: it lives until the constructor returns and
    // so covers every button made by fillDeckPage.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    fillDeckPage((hint >> 8) & 3, hint & 1);
}

// Skips fillDeckPage, so this constructor adds no assignments; the tag type keeps it distinct from
// a page with hint 0, which is Deck A's basic layer.
Page::Page(tEmpty) : DeckPage(0) {}

Page::~Page() = default;

Page* Page::createEmpty()
{
    // The page comes from a plain new, so whoever receives the pointer has to take ownership.
    return new Page(tEmpty{});
}

// The low bit of the deck picks the side, and with it the name suffix, the id column and the
// section (0 or 2); the full deck number becomes the channel. Deck C with shift therefore reuses
// deck A's names and ids, but on channel 2 with numbers 30 to 54.
void Page::fillDeckPage(unsigned deck, unsigned shift)
{
    const unsigned side = deck & 1;
    const char* suffix = side == 0 ? "_AC" : "_BD";
    for (const tDeckEntry& e : s_aDeckEntries)
        addAssignment(makeDeckAssignment(e.eKind, std::string(e.szName) + suffix, e.nNumber + 30 * shift,
                                         deck, e.nFlags),
                      e.aIds[side], side == 0 ? 0 : 2, true);
}

Map::Map() : DeckDJMap(kTypeName, m_aLeftPages, m_aMixerPages, m_aRightPages)
{
    setMapName("Template 1");
    // Stays in scope to the end of the constructor, so it has to precede the fill calls that
    // create the global buttons.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    setTemplateIntegerProperty(kMapPropDeckState, 0, 1);
    // The last argument follows the hint layout Page decodes: deck times 256, plus 1 for shift.
    // Deck D with shift is 3 * 256 + 1 = 769.
    m_aLeftPages.add("Deck A - Basic", true, 0);
    m_aLeftPages.add("Deck A - Shift", false, 1);
    m_aLeftPages.add("Deck C - Basic", false, 512);
    m_aLeftPages.add("Deck C - Shift", false, 513);
    // The mixer section needs only an empty page, because its controls are added to the map itself
    // by the fill calls below.
    m_aMixerPages.addEmptyPage(true);
    m_aRightPages.add("Deck B - Basic", true, 256);
    m_aRightPages.add("Deck B - Shift", false, 257);
    m_aRightPages.add("Deck D - Basic", false, 768);
    m_aRightPages.add("Deck D - Shift", false, 769);
    fillSharedMixerAssignments();
    for (unsigned strip = 0; strip < 4; ++strip)
        fillMixerAssignments(strip);
    fillFXAssignments(0);
    fillFXAssignments(1);
}

Map::~Map() = default;

std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    // The result is not bare: the default constructor fills in the whole template, pages and
    // globals included.
    return std::make_unique<Map>();
}

void Map::fillSharedMixerAssignments()
{
    for (const tSharedEntry& e : s_aSharedEntries)
    {
        Assignment* a = makeDeckAssignment(e.eKind, e.szName, e.nNumber, kMixerChannel, e.nFlags);
        // The footswitch is recognised by its switch id rather than by its name, so this number
        // has to match the BUTTON_MXS_B6_ID row.
        if (e.nId == switchId(80))
            a->setFootswitchInput(true); // the jack has no LED
        addAssignment(a, e.nId, e.nSection, true);
    }
}

// The strip index doubles as the channel, so it has to be 0 to 3. Strip 2 gives the suffix "_C",
// the third id column and channel 2, always in section 1.
void Map::fillMixerAssignments(unsigned strip)
{
    const unsigned s = strip & 3;
    for (const tStripEntry& e : s_aStripEntries)
        addAssignment(makeDeckAssignment(e.eKind, std::string(e.szName) + s_aStripSuffixes[s], e.nNumber,
                                         strip, e.nFlags),
                      e.aIds[s], 1, true);
}

// Expects unit 0 or 1. Unit 1 takes the second name and id, adds 10 to the number and goes to
// section 2.
void Map::fillFXAssignments(unsigned unit)
{
    const unsigned u = unit != 0 ? 1 : 0;
    for (const tFXEntry& e : s_aFXEntries)
        addAssignment(makeDeckAssignment(e.eKind, e.aNames[u], e.nNumber + 10 * unit, kMixerChannel, 0),
                      e.aIds[u], 2 * u, true);
}

// Replaces only the stem and keeps the side suffix: "JogMode_AC" becomes "Load_AC". For other
// names it returns false and leaves the string untouched.
bool Map::getAssignmentDisplayName(std::string& name) const
{
    if (name == "JogMode_AC" || name == "JogMode_BD")
    {
        name = "Load" + name.substr(std::strlen("JogMode"));
        return true;
    }
    return false;
}

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    // Files hold "FootSw" as a button: it takes its element as one and is a footswitch again afterwards.
    Assignment* foot = footswitchOf(*this);
    if (foot != nullptr)
        Deckora::DETAIL::changeTypeKeepingSettings(*foot, IAssignment::eButton);
    // The result is held back rather than returned at once, so the footswitch type is restored
    // after a failed read too. The pointer found earlier is used again, so the base read must keep
    // that assignment object in place.
    const bool read = DeckDJMap::readContent(node, withLiveState);
    if (foot != nullptr)
        Deckora::DETAIL::changeTypeKeepingSettings(*foot, IAssignment::eFootswitch);
    return read;
}

void Map::writeAssignment(XMLStreamWriter& out, const Assignment& assignment, bool withLiveState) const
{
    const Assignment* foot = footswitchOf(*this);
    // With no footswitch, foot is null and the first test is already true, since a reference's
    // address is never null; getType is then not reached.
    if (&assignment != foot || foot->getType() == IAssignment::eButton)
    {
        DeckDJMap::writeAssignment(out, assignment, withLiveState);
        return;
    }
    // The element is written from a button copy: writing leaves the template as it is.
    Assignment button(*foot);
    Deckora::DETAIL::changeTypeKeepingSettings(button, IAssignment::eButton);
    button.write(out, withLiveState);
}

// The second parameter is unnamed and has no effect here.
MapHandler::MapHandler(ControllerBase* controller, unsigned) : DeckModelMapHandler(kTypeName, controller)
{
    registerDeckButtons(kLeftShiftSwitch, kLeftDeckSwitch, kRightShiftSwitch, kRightDeckSwitch);
}

MapHandler::~MapHandler() = default;

// Order matters, as later writes to an LED replace earlier ones: meters, then the button scan,
// then shift and deck buttons, then the fixed LEDs. Without an LED interface or a current map it
// returns before setting any level.
void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    namespace DJD = Deckora::DETAIL;
    // Pairs each strip's meter id with its LED chain. Ids 100 to 103 are strips A to D, so chains
    // 0 to 3 show D, B, A and C.
    const struct
    {
        unsigned nPoti;
        unsigned nChain;
    } meters[] = {{102, 3}, {100, 2}, {101, 1}, {103, 0}};
    for (const auto& m : meters)
        animateLedChain(map, leds, potiId(m.nPoti), m.nChain, false);
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        std::uint32_t led = 0;
        if (getLEDForButton(i, led, false))
            showButtonOnLED(*leds, *map, i, led);
    }
    auto lit = [](bool on) { return on ? DJD::kLEDLit : DJD::kLEDUnlit; };
    std::uint32_t led = 0;
    // Set after the scan so that the held state of shift has the last word if the scan has already
    // written the same LED.
    if (getLEDForButton(kLeftShiftSwitch, led, false))
        leds->setLEDLevel(led, lit(isShiftPressed(0)));
    if (getLEDForButton(kRightShiftSwitch, led, false))
        leds->setLEDLevel(led, lit(isShiftPressed(2)));
    // Each side has two complementary LEDs: the deck switch's own is lit while the deck is
    // pressed, and the other (37 or 189) while it is not.
    const struct
    {
        unsigned nSwitch;
        std::uint32_t nOtherLED;
        unsigned nSection;
    } decks[] = {{kLeftDeckSwitch, 37, 0}, {kRightDeckSwitch, 189, 2}};
    for (const auto& d : decks)
    {
        const bool pressed = isDeckPressed(d.nSection);
        if (getLEDForButton(d.nSwitch, led, false))
            leds->setLEDLevel(led, lit(pressed));
        leds->setLEDLevel(d.nOtherLED, lit(!pressed));
    }
    for (const std::uint32_t l : s_aLitLEDs)
        leds->setLEDLevel(l, DJD::kLEDLit);
    for (const std::uint32_t l : s_aDarkLEDs)
        leds->setLEDLevel(l, DJD::kLEDDark);
    // Comes last so that it follows every level set in this pass.
    leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinR5
