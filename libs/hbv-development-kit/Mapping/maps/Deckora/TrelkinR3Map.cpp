/*
 * Sets up a two-deck controller whose control names follow a common stem with an A or B suffix,
 * and drives its LEDs. Pair tables hold one row for both sides; the fill methods choose name,
 * control id and section from a side index and pass the rest to makeDeckAssignment. Deck controls
 * go on the left and right pages, strips, effects and shared mixer controls into the map.
 * MapHandler stores two brightness settings when they change and uses them in updateController for
 * the shift buttons while they are not held.
 */
#include "vx/hwl2/maps/Deckora/TrelkinR3Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/ProtocolTypes.h"
#include "vx/hwl2/models/Deckora/TrelkinR3.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace VX::HWL2::Deckora::TrelkinR3
{

namespace
{

using Deckora::DETAIL::eDeckKind;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::jogwheelId;
using Deckora::DETAIL::makeDeckAssignment;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

/// An entry that exists once per deck, strip or effect unit: the ids of the first and the second.
struct tPairEntry
{
    // The stem without its side; suffixed() appends _A or _B.
    const char* szName;
    eDeckKind eKind;
    // On deck pages the shift variant adds 30 to this; strip rows use it as it is.
    unsigned char nNumber;
    ControlId aIds[2];
    unsigned char nFlags;
};

constexpr tPairEntry s_aDeckEntries[] = {
    {DIAL_DKI_D0_ID, eDeckKind::JogWheel, 2, {jogwheelId(0), jogwheelId(1)}, 0},
    {BUTTON_DKI_B00_ID, eDeckKind::GateButton, 3, {switchId(48), switchId(49)}, IAssignment::eFlagNoOwnLED},
    {KNOB_DKI_K0_ID, eDeckKind::Knob, 4, {potiId(5), potiId(13)}, 0},
    {BUTTON_DKI_B05_ID, eDeckKind::Button, 5, {switchId(4), switchId(20)}, 0},
    {BUTTON_DKI_B08_ID, eDeckKind::Button, 8, {switchId(38), switchId(30)}, 0},
    {BUTTON_DKI_B09_ID, eDeckKind::Button, 9, {switchId(37), switchId(29)}, 0},
    {BUTTON_DKI_B10_ID, eDeckKind::Button, 10, {switchId(36), switchId(28)}, 0},
    {BUTTON_DKI_B11_ID, eDeckKind::Button, 11, {switchId(35), switchId(27)}, 0},
    {BUTTON_DKI_B12_ID, eDeckKind::Button, 12, {switchId(34), switchId(26)}, 0},
    {BUTTON_DKI_B13_ID, eDeckKind::Button, 13, {switchId(33), switchId(25)}, 0},
    {BUTTON_DKI_B14_ID, eDeckKind::Button, 14, {switchId(32), switchId(24)}, 0},
    {DIAL_DKI_D2_ID, eDeckKind::Wheel, 19, {encoderId(1), encoderId(5)}, 0},
    {BUTTON_DKI_B01_ID, eDeckKind::Button, 20, {switchId(41), switchId(45)}, IAssignment::eFlagNoOwnLED},
    {DIAL_DKI_D3_ID, eDeckKind::Wheel, 21, {encoderId(2), encoderId(6)}, 0},
    {BUTTON_DKI_B02_ID, eDeckKind::Button, 22, {switchId(42), switchId(46)}, IAssignment::eFlagNoOwnLED},
    {BUTTON_DKI_B19_ID, eDeckKind::Button, 23, {switchId(6), switchId(22)}, 0},
    {BUTTON_DKI_B20_ID, eDeckKind::Button, 24, {switchId(5), switchId(21)}, 0},
};

// Uses the same channels 0 and 1 as the deck table. The numbers start at 60, above the 54 that a
// deck row can reach with the shift offset.
constexpr tPairEntry s_aStripEntries[] = {
    {DIAL_MXI_D0_ID, eDeckKind::Wheel, 60, {encoderId(0), encoderId(4)}, 0},
    {BUTTON_MXI_B0_ID, eDeckKind::Button, 61, {switchId(40), switchId(44)}, IAssignment::eFlagNoOwnLED},
    {BUTTON_MXI_B1_ID, eDeckKind::Button, 62, {switchId(9), switchId(11)}, 0},
    {BUTTON_MXI_B2_ID, eDeckKind::Button, 63, {switchId(8), switchId(10)}, 0},
    {KNOB_MXI_K0_ID, eDeckKind::Knob, 64, {potiId(6), potiId(14)}, 0},
    {KNOB_MXI_K1_ID, eDeckKind::Knob, 65, {potiId(16), potiId(15)}, 0},
    {KNOB_MXI_K2_ID, eDeckKind::Knob, 66, {potiId(17), potiId(18)}, 0},
    {BUTTON_MXI_B3_ID, eDeckKind::Button, 68, {switchId(7), switchId(23)}, 0},
    {KNOB_MXI_K4_ID, eDeckKind::Knob, 69, {potiId(19), potiId(20)}, IAssignment::eFlagFader},
    {LED_MXI_L0_ID, eDeckKind::Knob, 70, {potiId(100), potiId(101)}, IAssignment::eFlagValueLEDs},
};

/// Effect entries: the unit 0 and unit 1 names.
struct tFXEntry
{
    const char* aNames[2];
    eDeckKind eKind;
    // The number for unit 0; fillFXAssignments adds 10 for unit 1.
    unsigned char nNumber;
    ControlId aIds[2];
};

constexpr tFXEntry s_aFXEntries[] = {
    {{KNOB_FX1_K0_ID, KNOB_FX2_K0_ID}, eDeckKind::Knob, 20, {potiId(3), potiId(11)}},
    {{KNOB_FX1_K1_ID, KNOB_FX2_K1_ID}, eDeckKind::Knob, 21, {potiId(2), potiId(10)}},
    {{KNOB_FX1_K2_ID, KNOB_FX2_K2_ID}, eDeckKind::Knob, 22, {potiId(1), potiId(9)}},
    {{KNOB_FX1_K3_ID, KNOB_FX2_K3_ID}, eDeckKind::Knob, 23, {potiId(0), potiId(8)}},
    {{BUTTON_FX1_B0_ID, BUTTON_FX2_B0_ID}, eDeckKind::Button, 24, {switchId(3), switchId(15)}},
    {{BUTTON_FX1_B1_ID, BUTTON_FX2_B1_ID}, eDeckKind::Button, 25, {switchId(2), switchId(14)}},
    {{BUTTON_FX1_B2_ID, BUTTON_FX2_B2_ID}, eDeckKind::Button, 26, {switchId(1), switchId(13)}},
    {{BUTTON_FX1_B3_ID, BUTTON_FX2_B3_ID}, eDeckKind::Button, 27, {switchId(0), switchId(12)}},
};

constexpr Deckora::DETAIL::tDeckGlobal s_aSharedMixer[] = {
    {KNOB_MXS_K0_ID, eDeckKind::Knob, 69, 2, potiId(7), 1, 0},
    {BUTTON_MXS_B2_ID, eDeckKind::Button, 0, 0, switchId(17), 1, 0},
    {BUTTON_MXS_B3_ID, eDeckKind::Button, 0, 1, switchId(16), 1, 0},
    {DIAL_MXS_D0_ID, eDeckKind::Wheel, 2, 4, encoderId(3), 1, 0},
    {BUTTON_MXS_B0_ID, eDeckKind::Button, 3, 4, switchId(43), 1, IAssignment::eFlagNoOwnLED},
    {BUTTON_MXS_B4_ID, eDeckKind::Button, 1, 0, switchId(19), 1, 0},
    {BUTTON_MXS_B5_ID, eDeckKind::Button, 1, 1, switchId(18), 1, 0},
    {KNOB_MXS_K1_ID, eDeckKind::Knob, 10, 4, potiId(21), 1, 0},
    {KNOB_MXS_K2_ID, eDeckKind::Knob, 11, 4, potiId(22), 2, 0},
};

// Both effect units send on this channel and are told apart by number: 20 to 27 and 30 to 37.
constexpr unsigned kFXChannel = 4;
// Covers switch ids 0 to 49, the last being the second deck's entry of BUTTON_DKI_B00_ID. A higher
// id would be missed by the scan in updateController.
constexpr unsigned kScannedSwitches = 50;
/// The first LEDs of the hot cues and two LEDs without a control, kept dark.
constexpr std::uint32_t s_aDarkLEDs[] = {11, 10, 9, 8, 43, 42, 41, 40, 50, 48};

std::string suffixed(const char* name, bool second)
{
    return std::string(name) + (second ? "_B" : "_A");
}

} // namespace

// Bit 0 is the variant and bits 8 and 9 are the deck, so 256 means the second deck without the
// shift offset.
Page::Page(unsigned hint) : DeckPage(hint)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    fillDeckPage((hint >> 8) & 3, hint & 1);
}

// The tag selects a constructor that adds no assignments, whereas Page(0) would fill in the first
// deck.
Page::Page(tEmpty) : DeckPage(0) {}

Page::~Page() = default;

// Returns a new object through a raw pointer, so whoever calls this has to see to its lifetime.
Page* Page::createEmpty()
{
    return new Page(tEmpty{});
}

void Page::fillDeckPage(unsigned deck, unsigned variant)
{
    // Only the lowest bit chooses suffix, control id and section. The full deck number still goes
    // to makeDeckAssignment.
    const bool second = (deck & 1) != 0;
    // BUTTON_DKI_B10_ID on the second deck becomes the stem plus _B with number 10 and switch 28
    // in section 2; variant 1 would make the number 40.
    for (const tPairEntry& e : s_aDeckEntries)
        addAssignment(
            makeDeckAssignment(e.eKind, suffixed(e.szName, second), e.nNumber + 30 * variant, deck, e.nFlags),
            e.aIds[second ? 1 : 0], second ? 2 : 0, true);
}

Map::Map() : DeckDJMap(kTypeName, m_aLeftPages, m_aMixerPages, m_aRightPages)
{
    setMapName("Template 1");
    // Lives until the end of the constructor and so also covers the fill calls below.
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    m_aLeftPages.add("Deck A", true, 0);
    m_aMixerPages.addEmptyPage(true);
    // Passes 256 because the Page constructor reads the deck from bits 8 and 9; the section, 2 for
    // this side, is set in fillDeckPage.
    m_aRightPages.add("Deck B", true, 256);
    fillSharedMixerAssignments();
    fillMixerAssignments(0);
    fillMixerAssignments(1);
    fillFXAssignments(0);
    fillFXAssignments(1);
}

Map::~Map() = default;

std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    return std::make_unique<Map>();
}

void Map::fillSharedMixerAssignments()
{
    Deckora::DETAIL::addDeckGlobals(*this, s_aSharedMixer, std::size(s_aSharedMixer));
}

// Strip 0 takes the first ids and the _A names, any other value the second set. The strip number
// is passed on in the place where fillDeckPage passes the deck.
void Map::fillMixerAssignments(unsigned strip)
{
    const bool second = strip != 0;
    for (const tPairEntry& e : s_aStripEntries)
        addAssignment(makeDeckAssignment(e.eKind, suffixed(e.szName, second), e.nNumber, strip, e.nFlags),
                      e.aIds[second ? 1 : 0], 1, true);
}

// Expects 0 or 1: u limits the table index, but the number offset uses unit itself. Unit 1 turns
// 24 into 34 and goes to section 2, unit 0 to section 0.
void Map::fillFXAssignments(unsigned unit)
{
    const unsigned u = unit != 0 ? 1 : 0;
    for (const tFXEntry& e : s_aFXEntries)
        addAssignment(makeDeckAssignment(e.eKind, e.aNames[u], e.nNumber + 10 * unit, kFXChannel, 0),
                      e.aIds[u], 2 * u, true);
}

// The section numbers 0 and 2 are the ones updateController asks isShiftPressed about, so both
// places must agree.
MapHandler::MapHandler(ControllerBase* controller, unsigned) : DeckModelMapHandler(kTypeName, controller)
{
    registerControlForMode(0, kLeftShiftSwitch, kMapPropShiftMode);
    registerControlForMode(2, kRightShiftSwitch, kMapPropShiftMode);
}

MapHandler::~MapHandler() = default;

// Keeps the raw values, which idleShiftLevel limits when it uses them. The base class sees each
// change too, including these two.
void MapHandler::onUIntPropertyChanged(std::uint32_t id, std::uint32_t value)
{
    if (id == PropertyId::s_nLEDOffLevel)
        m_nOffBrightness.store(value);
    else if (id == PropertyId::s_nLEDOnLevel)
        m_nOnBrightness.store(value);
    DeckModelMapHandler::onUIntPropertyChanged(id, value);
}

// Level of a shift LED while its button is not held. With both settings at 100, b is 0.4 and d is
// 1, giving 9.3 + 12.4 = 21.7, rounded to 22. With both at 0, b is 0 and d is 0.1, giving 1.55,
// rounded to 2. The level rises with either setting, so it stays within 2 to 22 and the LED never
// goes fully dark.
std::uint8_t MapHandler::idleShiftLevel(std::uint32_t onBrightness, std::uint32_t offBrightness)
{
    // Limited first: the registry may hold any value, and the level must stay a byte.
    const float on = static_cast<float>(std::min(onBrightness, 100u));
    const float off = static_cast<float>(std::min(offBrightness, 100u));
    const float b = off / 100.0f * 0.4f;
    const float d = on * 0.9f / 100.0f + 0.1f;
    const float level = (1.0f - b) * d * 31.0f / 100.0f * 50.0f + d * 31.0f * b;
    return static_cast<std::uint8_t>(std::nearbyint(level));
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    // The meters are crossed here: poti 100, the first strip, is drawn on chain 1, and poti 101 on
    // chain 0.
    animateLedChain(map, leds, potiId(100), 1, false);
    animateLedChain(map, leds, potiId(101), 0, false);
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        // The hot cues show on their second LED; a switch with one LED on that one.
        std::uint32_t led = 0;
        // The second lookup runs only if the first finds nothing, so led holds the result of
        // whichever succeeded.
        if (getLEDForButton(i, led, true) || getLEDForButton(i, led, false))
            showButtonOnLED(*leds, *map, i, led);
    }
    // Computed once, so both shift LEDs get the same level even if a setting changes during the
    // update.
    const std::uint8_t idle = idleShiftLevel(m_nOnBrightness.load(), m_nOffBrightness.load());
    const struct
    {
        unsigned nSwitch;
        unsigned nSection;
    } shifts[] = {{kLeftShiftSwitch, 0}, {kRightShiftSwitch, 2}};
    // Comes after the scan, so this level replaces one the scan may have written to the same LED.
    for (const auto& s : shifts)
    {
        std::uint32_t led = 0;
        if (getLEDForButton(s.nSwitch, led, false))
            leds->setLEDLevel(led, isShiftPressed(s.nSection) ? Deckora::DETAIL::kLEDLit : idle);
    }
    // Has to follow the scan as well, otherwise a button level could be left on one of these.
    for (const std::uint32_t led : s_aDarkLEDs)
        leds->setLEDLevel(led, Deckora::DETAIL::kLEDDark);
    // The results of the writes are not collected here, so the flush is unconditional.
    leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinR3
