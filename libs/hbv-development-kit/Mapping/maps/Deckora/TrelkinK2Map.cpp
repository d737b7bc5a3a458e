/*
 * Builds the two-page factory template of the K2 and keeps the unit's LEDs in step with it.
 * Constant tables pair each control with a hardware id; the page constructor walks them group by
 * group, turns the entries into assignments through makeEntry and numbers them by position. The
 * map constructor adds both pages and then puts them on the unit's MIDI channel. At run time
 * updateController reads the current page and the button states from the map and writes them to
 * the LEDs.
 */
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"

#include <cstddef>
#include <iterator>

namespace VX::HWL2::Deckora::TrelkinK2
{

namespace
{

using DJ = Deckora::DETAIL::UnitSingleSetMap<Page, Map>;
using Deckora::DETAIL::encoderId;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

enum eKind : std::uint8_t
{
    eKnob,
    eButton,
    ePushButton, ///< the push of a dial: no LED of its own
    eDial,
};

struct tEntry
{
    const char* strName;
    eKind eControlKind;
    ControlId nControlId;
};

/// One group of the factory page: its entries get consecutive numbers from the variant's base.
struct tGroup
{
    unsigned char aBase[3]; ///< for variants 0, 1, 2
    const tEntry* pEntries;
    std::size_t nCount;
};

// Position in the array, not the hardware id, decides the MIDI number: KNOB_A1 is poti 4 but comes
// first and gets the base itself. Reordering the rows of this or the following tables therefore
// renumbers the template.
constexpr tEntry s_aKnobs[] = {
    {KNOB_A1_ID, eKnob, potiId(4)}, {KNOB_B1_ID, eKnob, potiId(2)}, {KNOB_A2_ID, eKnob, potiId(6)},
    {KNOB_B2_ID, eKnob, potiId(1)}, {KNOB_A3_ID, eKnob, potiId(7)}, {KNOB_B3_ID, eKnob, potiId(0)},
    {KNOB_A4_ID, eKnob, potiId(5)}, {KNOB_B4_ID, eKnob, potiId(3)},
};

constexpr tEntry s_aEffectButtons[] = {
    {BUTTON_FX_A1_ID, eButton, switchId(28)}, {BUTTON_FX_B1_ID, eButton, switchId(32)},
    {BUTTON_FX_A2_ID, eButton, switchId(29)}, {BUTTON_FX_B2_ID, eButton, switchId(33)},
    {BUTTON_FX_A3_ID, eButton, switchId(30)}, {BUTTON_FX_B3_ID, eButton, switchId(34)},
    {BUTTON_FX_A4_ID, eButton, switchId(31)}, {BUTTON_FX_B4_ID, eButton, switchId(35)},
};

constexpr tEntry s_aDials[] = {
    {DIAL_A_UPPER_ID, eDial, encoderId(0)},         {DIAL_B_UPPER_ID, eDial, encoderId(1)},
    {BUTTON_A_UPPER_ID, ePushButton, switchId(24)}, {BUTTON_B_UPPER_ID, ePushButton, switchId(25)},
    {BUTTON_A_LEFT_ID, eButton, switchId(9)},       {BUTTON_B_LEFT_ID, eButton, switchId(38)},
    {BUTTON_A_RIGHT_ID, eButton, switchId(8)},      {BUTTON_B_RIGHT_ID, eButton, switchId(37)},
    {BUTTON_A_LOWER_ID, ePushButton, switchId(26)}, {BUTTON_B_LOWER_ID, ePushButton, switchId(27)},
    {DIAL_A_LOWER_ID, eDial, encoderId(2)},         {DIAL_B_LOWER_ID, eDial, encoderId(3)},
};

constexpr tEntry s_aDeckButtons[] = {
    {BUTTON_DECK_A1_ID, eButton, switchId(20)}, {BUTTON_DECK_B1_ID, eButton, switchId(12)},
    {BUTTON_DECK_A2_ID, eButton, switchId(3)},  {BUTTON_DECK_B2_ID, eButton, switchId(19)},
    {BUTTON_DECK_A3_ID, eButton, switchId(2)},  {BUTTON_DECK_B3_ID, eButton, switchId(18)},
    {BUTTON_DECK_A4_ID, eButton, switchId(21)}, {BUTTON_DECK_B4_ID, eButton, switchId(13)},
    {BUTTON_DECK_A5_ID, eButton, switchId(1)},  {BUTTON_DECK_B5_ID, eButton, switchId(17)},
    {BUTTON_DECK_A6_ID, eButton, switchId(22)}, {BUTTON_DECK_B6_ID, eButton, switchId(14)},
    {BUTTON_DECK_A7_ID, eButton, switchId(0)},  {BUTTON_DECK_B7_ID, eButton, switchId(16)},
    {BUTTON_DECK_A8_ID, eButton, switchId(23)}, {BUTTON_DECK_B8_ID, eButton, switchId(15)},
};

// The first column is packed without gaps: 0 + 8 knobs = 8, 8 + 8 = 16, 16 + 12 = 28, and 28 + 16
// = 44, where the second column begins. An entry added to one table runs into the next group's
// first number unless the later bases move too.
constexpr tGroup s_aGroups[] = {
    {{0, 44, 80}, s_aKnobs, std::size(s_aKnobs)},
    {{8, 52, 80}, s_aEffectButtons, std::size(s_aEffectButtons)},
    {{16, 60, 88}, s_aDials, std::size(s_aDials)},
    {{28, 72, 100}, s_aDeckButtons, std::size(s_aDeckButtons)},
};

/// Switches scanned for button LEDs; switch 39's LED stays out of reach of the templates.
constexpr unsigned kScannedSwitches = 39;
// An LED index, unrelated to switch 28, which is an effect button.
constexpr unsigned kShiftLED = 28;
constexpr std::uint8_t kShiftLEDOn = 127;

Assignment* makeEntry(const tEntry& e, unsigned char number)
{
    namespace DJD = Deckora::DETAIL;
    switch (e.eControlKind)
    {
    case eKnob:
        return DJD::makeKnob(e.strName, number, 0);
    case eDial:
        return DJD::makeWheel(e.strName, number, 0, IMidiAssignment::eRelativeTwosComplement);
    case ePushButton:
    {
        Assignment* a = DJD::makeButton(e.strName, number, 0);
        // The flag is OR-ed in so that the flags makeButton has already set survive.
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagNoOwnLED);
        return a;
    }
    case eButton:
        break;
    }
    return DJD::makeButton(e.strName, number, 0);
}

} // namespace

Page::Page(unsigned variant) : AssignmentMap("page", 0)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    // A variant other than 0 or 2 takes the middle column, so the index stays inside aBase
    // whatever the argument.
    const unsigned column = variant == 0 ? 0 : variant == 2 ? 2 : 1;
    for (const tGroup& group : s_aGroups)
        for (std::size_t k = 0; k < group.nCount; ++k)
        {
            const tEntry& e = group.pEntries[k];
            // The sum is a size_t narrowed to one byte; the highest result is 100 + 15 = 115,
            // within MIDI's limit of 127. For variant 1 the third dial entry, BUTTON_A_UPPER, gets
            // 60 + 2 = 62.
            addAssignment(makeEntry(e, static_cast<unsigned char>(group.aBase[column] + k)), e.nControlId, 0,
                          true);
        }
}

Page::~Page() = default;

Map::Map(unsigned char unit) : DJ(kTypeName, unit)
{
    setMapName("Template 1");
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    m_aPages.add("Basic", true, 0);
    m_aPages.add("Shift", false, 1);
    // makeEntry creates its assignments on channel 0, so the unit's channel can be set only once
    // the pages exist. Indexes 0 and 1 follow the order of the two add calls above.
    m_aPages.getPageAtIndex(0)->setMIDIChannelForAll(unit);
    m_aPages.getPageAtIndex(1)->setMIDIChannelForAll(unit);
}

Map::~Map() = default;

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : UnitModelMapHandler(kTypeName, controller, deviceID, kShiftSwitch)
{
}

void MapHandler::onConnectionStateChanged(bool connected, bool update)
{
    UnitModelMapHandler::onConnectionStateChanged(connected, update);
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    const std::uint8_t shiftLevel = map->getCurrentPageIndex(0, 0) == 1 ? kShiftLEDOn : 0;
    leds->setLEDLevel(kShiftLED, shiftLevel);
    for (unsigned i = 0; i < kScannedSwitches; ++i)
    {
        // A switch for which getLEDForButton returns false is passed over, and its LED is not
        // written here.
        std::uint32_t led = 0;
        if (getLEDForButton(i, led))
            showButtonOnLED(*leds, *map, i, led);
    }
    leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinK2
