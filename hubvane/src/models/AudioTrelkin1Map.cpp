/*
 * Lays out the default mapping of a knob and three buttons and shows its state on four LEDs. Map
 * holds two pages with the same controls but different numbers, and MapHandler ties switch 2 to
 * the shift-mode property. showMapOnLEDs reads the current page and the assignments back and turns
 * them into LED levels.
 */
#include "vx/hubvane/maps/AudioTrelkin1Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LEDs.h"

namespace VX::HWL2::AT1
{

namespace
{

using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

constexpr unsigned s_nAT1ShiftSwitch = 2;
constexpr std::uint8_t s_nAT1LEDOn = 127;

std::uint8_t at1ButtonLevel(const ControllerMap& map, unsigned switchIndex)
{
    // A missing assignment, a disabled one and one whose button light is off all give level 0.
    const Assignment* a = map.getAssignmentByID(switchId(switchIndex));
    return a != nullptr && a->isEnabled() && a->isButtonLEDOn() ? s_nAT1LEDOn : 0;
}

} // namespace

Page::Page(unsigned hint) : AssignmentMap("page", hint)
{
    // Has to stand before the makeButton calls: it lives until the constructor ends, so the three
    // buttons are made while it is in force.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), true);
    const auto n = static_cast<unsigned char>(hint);
    namespace DJD = Deckora::DETAIL;
    // The hint shifts the numbers: the knob gets 12 for hint 0 and 13 for hint 1.
    addAssignment(DJD::makeKnob("Knob", static_cast<unsigned char>(12 + n), 0), potiId(0), 0, true);
    addAssignment(DJD::makeButton("Left", static_cast<unsigned char>(82 + n), 0, IButtonAssignment::eToggle),
                  switchId(2), 0, true);
    addAssignment(
        DJD::makeButton("Middle", static_cast<unsigned char>(81 + n), 0, IButtonAssignment::eToggle),
        switchId(1), 0, true);
    addAssignment(DJD::makeButton("Right", static_cast<unsigned char>(80 + n), 0, IButtonAssignment::eToggle),
                  switchId(0), 0, true);
}

Page::~Page() = default;

Map::Map() : SingleSetMap<Page>(kTypeName)
{
    setMapName("Template 1");
    // With mode 1, LED 2 follows the current page; only mode 2 makes it follow the button's own
    // assignment.
    setTemplateIntegerProperty(kMapPropShiftMode, 0, 1);
    m_aPages.add("Basic", true, 0);
    m_aPages.add("Shift", false, 1);
}

Map::~Map() = default;

MapHandler::MapHandler(ControllerBase* controller) : LEDMapHandler(kTypeName, new Map(), controller)
{
    registerControlForMode(0, s_nAT1ShiftSwitch, kMapPropShiftMode);
}

MapHandler::~MapHandler() = default;

bool MapHandler::showMapOnLEDs(Interfaces::LEDs& leds, const ControllerMap& map)
{
    std::uint8_t shift = 0;
    if (map.getTemplateIntegerProperty(kMapPropShiftMode, 0) == 2)
        shift = at1ButtonLevel(map, s_nAT1ShiftSwitch);
    else
        shift = map.getCurrentPageIndex(0, 0) == 1 ? s_nAT1LEDOn : 0;
    bool changed = leds.setLEDLevel(2, shift);
    // With |= the call runs even if changed is already true; a short-circuit || would leave the
    // later LEDs stale.
    changed |= leds.setLEDLevel(1, at1ButtonLevel(map, 1));
    changed |= leds.setLEDLevel(0, at1ButtonLevel(map, 0));
    const Assignment* knob = map.getAssignmentByID(potiId(0));
    changed |= leds.setLEDLevel(3, std::uint8_t(knob != nullptr && knob->isEnabled() ? s_nAT1LEDOn : 0));
    return changed;
}

} // namespace VX::HWL2::AT1
