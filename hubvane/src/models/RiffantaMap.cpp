/*
 * Builds a fixed controller template for two pedal board models and shows its state on the device.
 * The Map constructor makes Control Change assignments for three pedals, eight foot switches and
 * one pedal switch; reading and writing the content is left to shared helpers. MapHandler, created
 * with a new Map, writes fixed content to the LED display when a device connects and then asks the
 * controller to refresh its LEDs. showMapOnLEDs turns the map's assignments into LED levels.
 */
#include "vx/hubvane/maps/RiffantaMap.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControllerBase.h"
#include "vx/hwl2/Interfaces/LEDDisplay.h"
#include "vx/hwl2/Interfaces/LEDs.h"

#include <iterator>

namespace VX::HWL2::Riffanta
{

namespace
{

using Deckora::DETAIL::switchId;

constexpr unsigned s_nRiffantaSwitches = 9;
constexpr std::uint8_t s_nRiffantaLEDOn = 127;
/// The switch of foot switch k + 1.
constexpr unsigned s_ControllerIds[8] = {4, 5, 6, 7, 0, 1, 2, 3};
/// " con" on digits 0 to 3.
constexpr std::uint8_t s_arrRiffantaConnected[4] = {0x00, 0x58, 0x5C, 0x54};

Assignment* riffantaAssignment(IAssignment::eType type, const std::string& name, unsigned number)
{
    auto* a = new Assignment(type, name);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setMidiID(static_cast<unsigned char>(number));
    a->setChannel(0);
    return a;
}

} // namespace

Map::Map() : ControllerMap(kTypeName)
{
    setMapName("Template 1");
    // The guard lives to the end of the constructor, so the assignments below are created while it
    // is in force.
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    const struct
    {
        const char* szName;
        unsigned nNumber;
        unsigned nInput;
    } pedals[] = {{"Pedal", 4, 2}, {"PedalPlug1", 16, 0}, {"PedalPlug2", 17, 1}};
    for (const auto& pedal : pedals)
        addAssignment(riffantaAssignment(IAssignment::ePedal, pedal.szName, pedal.nNumber),
                      makeControlId(ControlIdType::Pedal, pedal.nInput), 0, true);
    for (unsigned k = 0; k < std::size(s_ControllerIds); ++k)
    {
        // Names follow the foot switch, numbers the switch: k = 0 gives "Fsw1" with controller 80
        // on switch 4, k = 4 gives "Fsw5" with 72 + 4 = 76 on switch 0. Switches 0 to 7 thus send
        // 76 to 83 in order.
        Assignment* a = riffantaAssignment(IAssignment::eFootswitch, "Fsw" + std::to_string(k + 1),
                                           k < 4 ? 80 + k : 72 + k);
        a->setControlFlags(a->getControlFlags() | IAssignment::eFlagHasLED);
        addAssignment(a, switchId(s_ControllerIds[k]), 0, true);
    }
    addAssignment(riffantaAssignment(IAssignment::eFootswitch, "PedalSwitch", 64), switchId(8), 0, true);
}

Map::~Map() = default;

bool Map::readContent(const pugi::xml_node& node, bool withLiveState)
{
    Maps::readFactoryContent(*this, node, withLiveState, {});
    return true;
}

void Map::writeContent(XMLStreamWriter& out, bool withLiveState) const
{
    Maps::writeFactoryContent(*this, out, withLiveState, {});
}

MapHandler::MapHandler(bool isPedalwyn3, ControllerBase* controller)
    : LEDMapHandler(isPedalwyn3 ? "Pedalwyn3" : "Pedalwyn2", new Map(), controller)
{
}

MapHandler::~MapHandler() = default;

void MapHandler::onConnectionStateChanged(bool connected, bool update)
{
    // Nothing is drawn on a disconnect, nor when the caller asks for no update.
    if (!connected || !update || m_pController == nullptr)
        return;
    if (Interfaces::LEDDisplay* display = m_pController->getLEDDisplayInterface())
    {
        for (unsigned digit = 0; digit < std::size(s_arrRiffantaConnected); ++digit)
            display->setLEDDisplayContent(digit, s_arrRiffantaConnected[digit]);
    }
    m_pController->updateLEDs(false);
}

bool MapHandler::showMapOnLEDs(Interfaces::LEDs& leds, const ControllerMap& map)
{
    bool changed = false;
    for (unsigned i = 0; i < s_nRiffantaSwitches; ++i)
    {
        const Assignment* a = map.getAssignmentByID(switchId(i));
        // `|=` does not short-circuit, so later LEDs get their level even after an earlier one has
        // changed. A switch without an assignment is left as it is.
        if (a != nullptr)
            changed |= leds.setLEDLevel(
                i, std::uint8_t(a->isEnabled() && a->isButtonLEDOn() ? s_nRiffantaLEDOn : 0));
    }
    return changed;
}

} // namespace VX::HWL2::Riffanta
