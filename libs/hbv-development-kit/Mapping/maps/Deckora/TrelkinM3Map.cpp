#include "vx/hwl2/maps/Deckora/TrelkinM3Map.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ButtonDefaultsGuard.h"
#include "vx/hwl2/ControlNames.h"
#include "vx/hwl2/ControllerBase.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace VX::HWL2::Deckora::TrelkinM3
{

namespace
{

using DJ = Deckora::DETAIL::UnitSingleSetMap<Page, Map>;
using Deckora::DETAIL::potiId;
using Deckora::DETAIL::switchId;

/// One factory assignment: a button (toggle) or a knob (absolute), control change.
struct tEntry
{
    const char* strName;
    bool bButton;
    unsigned char nNumber;
    unsigned char nChannel;
    ControlId nControlId;
    std::uint32_t nFlags;
};

// Channel strips on channels 0 and 1, the middle section on channel 2; in creation order.
constexpr tEntry s_aEntries[] = {
    {POTI_GAIN_1_ID, false, 0, 0, potiId(0), 0},
    {POTI_HI_1_ID, false, 1, 0, potiId(1), 0},
    {POTI_MID_1_ID, false, 2, 0, potiId(2), 0},
    {POTI_LOW_1_ID, false, 3, 0, potiId(3), 0},
    {POTI_FILTER_1_ID, false, 4, 0, potiId(4), 0},
    {BUTTON_FX_1_ID, true, 5, 0, switchId(2), 0},
    {POTI_FADER_1_ID, false, 6, 0, potiId(11), IAssignment::eFlagFader},
    {POTI_CUE_MIX_ID, false, 0, 2, potiId(10), 0},
    {BUTTON_CUE_1_ID, true, 1, 2, switchId(4), 0},
    {BUTTON_CUE_2_ID, true, 2, 2, switchId(0), 0},
    {LEDCHAIN_LEVELMETER_1_ID, false, 3, 2, potiId(14), IAssignment::eFlagValueLEDs},
    {LEDCHAIN_LEVELMETER_2_ID, false, 4, 2, potiId(15), IAssignment::eFlagValueLEDs},
    {POTI_XFADER_ID, false, 5, 2, potiId(13), 0},
    {POTI_GAIN_2_ID, false, 0, 1, potiId(5), 0},
    {POTI_HI_2_ID, false, 1, 1, potiId(6), 0},
    {POTI_MID_2_ID, false, 2, 1, potiId(7), 0},
    {POTI_LOW_2_ID, false, 3, 1, potiId(8), 0},
    {POTI_FILTER_2_ID, false, 4, 1, potiId(9), 0},
    {BUTTON_FX_2_ID, true, 5, 1, switchId(3), 0},
    {POTI_FADER_2_ID, false, 6, 1, potiId(12), IAssignment::eFlagFader},
};

/// The LED of switches 0 to 4 (cue 2, none, effect 1, effect 2, cue 1); switch 1 has no assignment, so
/// its LED 18 stays lit.
constexpr unsigned s_aSwitchLEDs[] = {15, 18, 17, 20, 14};
constexpr unsigned kAlwaysLitLED = 18;

/// The level meters and the LED chains that show them.
struct tMeter
{
    ControlId nControlId;
    unsigned nChain;
};
constexpr tMeter s_aMeters[] = {{potiId(14), 0}, {potiId(15), 1}};

} // namespace

Page::Page(unsigned pageArg) : AssignmentMap("page", 0)
{
    if (pageArg != 0)
        return;
    const ButtonDefaultsGuard defaults(IButtonAssignment::getDefaultButtonBehaviorInternal(), false);
    namespace DJD = Deckora::DETAIL;
    for (const tEntry& e : s_aEntries)
    {
        Assignment* a = e.bButton
                            ? DJD::makeButton(e.strName, e.nNumber, e.nChannel, IButtonAssignment::eToggle)
                            : DJD::makeKnob(e.strName, e.nNumber, e.nChannel);
        a->setControlFlags(a->getControlFlags() | e.nFlags);
        addAssignment(a, e.nControlId, 0, true);
    }
}

Page::~Page() = default;

Map::Map(unsigned char unit) : DJ(kTypeName, unit)
{
    const ButtonDefaultsGuard defaults(IButtonAssignment::eGate, false);
    setMapName("Template 1");
    m_aPages.add("Default", true, unit * 256u);
}

Map::~Map() = default;

MapHandler::MapHandler(ControllerBase* controller, unsigned deviceID)
    : DJMapHandler(kTypeName, new Map(static_cast<unsigned char>(deviceID)), controller),
      m_nDeviceID(deviceID)
{
}

ControllerMap* MapHandler::createNewItem()
{
    return new Map(static_cast<unsigned char>(m_nDeviceID));
}

void MapHandler::updateController(const tUpdateData& data)
{
    Interfaces::LEDs* leds = beginLEDUpdate(data);
    ControllerMap* map = getCurMapUnlocked();
    if (leds == nullptr || map == nullptr)
        return;

    // After a batch of control events only the LEDs of the controls it changed (its echo included) can
    // differ from what the update before set: a fader's move, the most frequent event, leaves the buttons
    // and the meters alone.
    const std::vector<unsigned>* eventControls = getControlsChangedByEvents(data);
    const auto mayHaveChanged = [eventControls](ControlId id)
    {
        return eventControls == nullptr ||
               std::find(eventControls->begin(), eventControls->end(), unsigned(id)) != eventControls->end();
    };
    bool changed = leds->setLEDLevel(kAlwaysLitLED, Deckora::DETAIL::kLEDLit);
    for (unsigned i = 0; i < std::size(s_aSwitchLEDs); ++i)
    {
        if (!mayHaveChanged(switchId(i)))
            continue;
        const Assignment* a = map->getAssignmentByID(switchId(i));
        if (a != nullptr && a->getChildren().empty() &&
            leds->setLEDLevel(s_aSwitchLEDs[i], Deckora::DETAIL::buttonLEDLevel(*a)))
            changed = true;
    }
    for (const tMeter& meter : s_aMeters)
        if (mayHaveChanged(meter.nControlId) &&
            animateLedChain(map, leds, meter.nControlId, meter.nChain, false))
            changed = true;
    if (changed)
        leds->updateLEDs(false);
}

} // namespace VX::HWL2::Deckora::TrelkinM3
