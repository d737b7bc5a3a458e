/*
 * Builds the default MIDI template of a controller and keeps the device's LEDs in step with it.
 * Four constant tables pair control names with hardware controls; Page walks them and creates one
 * assignment per entry, numbered consecutively within each table. Map puts two such pages on the
 * MIDI channel of its unit, and MapHandler creates the maps, ties a switch to the shift property
 * and sends the LED states on each update. Table order and page order are part of the behaviour,
 * since the MIDI numbers and the shift LED follow from them.
 */
#include "vx/hwl2/maps/Deckora/TrelkinK2Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/AssignmentDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/models/Deckora/TrelkinK2.h"

#include <cstddef>
#include <iterator>

namespace VX::HWL2::Deckora::TrelkinK2
{

namespace
{

using DJ = Deckora::DETAIL::SingleSetMap<Page>;

enum eKind : std::uint8_t
{
    eKnob,
    eButton,
    ePushButton, ///< the push of a dial: no LED of its own
    eDial,
};

// The kind selects the factory call in makeEntry, and the control ID is what Page binds the
// finished assignment to.
struct tEntry
{
    const char* strName;
    eKind eControlKind;
    ControlId nControlId;
};

constexpr ControlId sw(unsigned n)
{
    return makeControlId(ControlIdType::Switch, n);
}

constexpr ControlId poti(unsigned n)
{
    return makeControlId(ControlIdType::Poti, n);
}

constexpr ControlId enc(unsigned n)
{
    return makeControlId(ControlIdType::Encoder, n);
}

/// One group of the factory page: its entries get consecutive numbers from the variant's base.
struct tGroup
{
    unsigned char aBase[3]; ///< for variants 0, 1, 2
    const tEntry* pEntries;
    std::size_t nCount;
};

constexpr tEntry s_aKnobs[] = {
    {KNOB_A1_ID, eKnob, poti(4)}, {KNOB_B1_ID, eKnob, poti(2)}, {KNOB_A2_ID, eKnob, poti(6)},
    {KNOB_B2_ID, eKnob, poti(1)}, {KNOB_A3_ID, eKnob, poti(7)}, {KNOB_B3_ID, eKnob, poti(0)},
    {KNOB_A4_ID, eKnob, poti(5)}, {KNOB_B4_ID, eKnob, poti(3)},
};

constexpr tEntry s_aEffectButtons[] = {
    {BUTTON_FX_A1_ID, eButton, sw(28)}, {BUTTON_FX_B1_ID, eButton, sw(32)},
    {BUTTON_FX_A2_ID, eButton, sw(29)}, {BUTTON_FX_B2_ID, eButton, sw(33)},
    {BUTTON_FX_A3_ID, eButton, sw(30)}, {BUTTON_FX_B3_ID, eButton, sw(34)},
    {BUTTON_FX_A4_ID, eButton, sw(31)}, {BUTTON_FX_B4_ID, eButton, sw(35)},
};

// Numbers follow the position in the table, not the kind: in variant 0 these twelve entries take
// 16 to 27, so BUTTON_A_UPPER_ID gets 18. Inserting or moving a row renumbers the rows behind it.
constexpr tEntry s_aDials[] = {
    {DIAL_A_UPPER_ID, eDial, enc(0)},         {DIAL_B_UPPER_ID, eDial, enc(1)},
    {BUTTON_A_UPPER_ID, ePushButton, sw(24)}, {BUTTON_B_UPPER_ID, ePushButton, sw(25)},
    {BUTTON_A_LEFT_ID, eButton, sw(9)},       {BUTTON_B_LEFT_ID, eButton, sw(38)},
    {BUTTON_A_RIGHT_ID, eButton, sw(8)},      {BUTTON_B_RIGHT_ID, eButton, sw(37)},
    {BUTTON_A_LOWER_ID, ePushButton, sw(26)}, {BUTTON_B_LOWER_ID, ePushButton, sw(27)},
    {DIAL_A_LOWER_ID, eDial, enc(2)},         {DIAL_B_LOWER_ID, eDial, enc(3)},
};

constexpr tEntry s_aDeckButtons[] = {
    {BUTTON_DECK_A1_ID, eButton, sw(20)}, {BUTTON_DECK_B1_ID, eButton, sw(12)},
    {BUTTON_DECK_A2_ID, eButton, sw(3)},  {BUTTON_DECK_B2_ID, eButton, sw(19)},
    {BUTTON_DECK_A3_ID, eButton, sw(2)},  {BUTTON_DECK_B3_ID, eButton, sw(18)},
    {BUTTON_DECK_A4_ID, eButton, sw(21)}, {BUTTON_DECK_B4_ID, eButton, sw(13)},
    {BUTTON_DECK_A5_ID, eButton, sw(1)},  {BUTTON_DECK_B5_ID, eButton, sw(17)},
    {BUTTON_DECK_A6_ID, eButton, sw(22)}, {BUTTON_DECK_B6_ID, eButton, sw(14)},
    {BUTTON_DECK_A7_ID, eButton, sw(0)},  {BUTTON_DECK_B7_ID, eButton, sw(16)},
    {BUTTON_DECK_A8_ID, eButton, sw(23)}, {BUTTON_DECK_B8_ID, eButton, sw(15)},
};

constexpr tGroup s_aGroups[] = {
    {{0, 44, 80}, s_aKnobs, std::size(s_aKnobs)},
    {{8, 52, 80}, s_aEffectButtons, std::size(s_aEffectButtons)},
    {{16, 60, 88}, s_aDials, std::size(s_aDials)},
    {{28, 72, 100}, s_aDeckButtons, std::size(s_aDeckButtons)},
};

/// Switches scanned for button LEDs; switch 39's LED stays out of reach of the templates.
constexpr unsigned kScannedSwitches = 39;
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
        // The flag is ORed in so that the flags makeButton has set survive; this is the one
        // difference from a plain button.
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
    // Being a named object, the guard lives until the constructor ends and so spans the creation
    // of every assignment below; a temporary would be gone before the loop starts.
    const AssignmentDefaultsGuard defaults(false);
    // A variant other than 0 or 2 takes the middle column, which keeps the index within aBase for
    // unexpected values too.
    const unsigned column = variant == 0 ? 0 : variant == 2 ? 2 : 1;
    for (const tGroup& group : s_aGroups)
        for (std::size_t k = 0; k < group.nCount; ++k)
        {
            const tEntry& e = group.pEntries[k];
            // In variant 1 the effect button at k = 3, BUTTON_FX_B2_ID on switch 33, gets 52 + 3 =
            // 55. The highest number is 100 + 15 = 115, so the cast loses nothing.
            addAssignment(makeEntry(e, static_cast<unsigned char>(group.aBase[column] + k)), e.nControlId, 0,
                          true);
        }
}

Page::~Page() = default;

Map::Map(unsigned char unit) : DJ(kTypeName), m_nUnit(unit)
{
    setMapName("Template 1");
    const AssignmentDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    m_aPages.add("Basic", true, 0);
    // This page has to stay at index 1, because updateController lights the shift LED when the
    // current page index is 1.
    m_aPages.add("Shift", false, 1);
    m_aPages.getPageAtIndex(0)->setMIDIChannelForAll(unit);
    m_aPages.getPageAtIndex(1)->setMIDIChannelForAll(unit);
}

Map::~Map() = default;

std::unique_ptr<ControllerMap> Map::createEmptyMap() const
{
    // The result is not blank: the constructor runs in full, so the new map has both pages on the
    // channel of the same unit.
    return std::make_unique<Map>(m_nUnit);
}

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : UnitMapHandler(kTypeName, new Map(static_cast<unsigned char>(deviceID)), controller, deviceID)
{
    // Connects the switch to the same property that Map's constructor sets up.
    registerControlForMode(0, kShiftSwitch, kMapPropShiftMode);
}

ControllerMap* MapHandler::createNewItem()
{
    // The device ID is read at the time of the call, so a map made after the ID has changed gets
    // the new unit.
    return new Map(static_cast<unsigned char>(m_nDeviceID.load()));
}

void MapHandler::onConnectionStateChanged(bool connected, bool update)
{
    UnitMapHandler::onConnectionStateChanged(connected, update);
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
        std::uint32_t led = 0;
        // The return value, not the number, tells whether a switch has an LED to show, since 0 is
        // also what led starts with.
        if (getLEDForButton(i, led))
            showButtonOnLED(*leds, *map, i, led);
    }
    // The levels are collected first and handed on once, after the shift LED and all scanned
    // switches have been set.
    leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinK2
