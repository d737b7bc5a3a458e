/*
 * Builds control-change assignments for buttons, knobs and wheels, and mirrors button state on the
 * controller's LEDs. For the LEDs, beginLEDUpdate() hands out the interface or null, and
 * showButtonOnLED() then looks up a switch's assignment and sends the level that buttonLEDLevel()
 * works out. Two further helpers pass host events and loss of focus on to a map and its page
 * collection.
 */
#include "vx/hwl2/maps/Deckora/DJMap.h"

#include "vx/hwl2/Assignment.h"
#include "vx/hwl2/ControllerBase.h"

namespace VX::HWL2::Deckora::DETAIL
{

// Returns a raw pointer from new, so the caller has to hand it to an owner. The behaviour is set
// before the values because the values are fitted to it.
Assignment* makeButton(const char* name, unsigned char number, unsigned char channel,
                       IButtonAssignment::eButtonBehavior behavior)
{
    auto* a = new Assignment(IAssignment::eButton, name);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setButtonBehavior(behavior);
    // The value state must fit the new behaviour, as when a user changes it.
    a->setMidiValue(a->getDefault(), true);
    if (a->usesExternalValue())
        a->setExternalMidiValue(a->getExternalMidiValue());
    else
        a->setExternalMidiValue(0);
    a->setMidiID(number);
    a->setChannel(channel);
    return a;
}

Assignment* makeKnob(const char* name, unsigned char number, unsigned char channel)
{
    auto* a = new Assignment(IAssignment::eKnob, name);
    a->setKnobKind(IKnobAssignment::eAbsoluteControl);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setMidiID(number);
    a->setChannel(channel);
    return a;
}

Assignment* makeWheel(const char* name, unsigned char number, unsigned char channel,
                      IMidiAssignment::eMidiControllerMode mode)
{
    auto* a = new Assignment(IAssignment::eWheel, name);
    a->setMidiType(IMidiAssignment::eControlChange);
    a->setMidiID(number);
    a->setChannel(channel);
    // An absolute wheel keeps the mode its constructor gave it; only other modes are set.
    if (mode != IMidiAssignment::eAbsolute)
        a->setMidiControllerMode(mode);
    return a;
}

std::uint8_t buttonLEDLevel(const Assignment& assignment)
{
    // A disabled assignment is dark whatever its value, which keeps it apart from an enabled
    // button that is off.
    if (!assignment.isEnabled())
        return kLEDDark;
    return assignment.isButtonLEDOn() ? kLEDLit : kLEDUnlit;
}

bool onSingleSetMIDIEvents(ControllerMap& map, AssignmentMapCollBase& pages,
                           const AssignmentMap::EventList& events, bool echo)
{
    // Pages not on show keep the host's state for when they are selected.
    return map.offerMIDIEventsToPages(events, echo, {&pages});
}

void onSingleSetFocusLost(const ControllerMap& map, const AssignmentMapCollBase& pages,
                          AssignmentMap::EventList& out)
{
    // The qualified call runs the AssignmentMap version even if ControllerMap overrides it. The
    // current page follows, if there is one.
    map.AssignmentMap::onFocusLost(out);
    if (const AssignmentMap* page = pages.getCurrentPage())
        page->onFocusLost(out);
}

Interfaces::LEDs* DJMapHandler::beginLEDUpdate(const tUpdateData& data)
{
    // The cause is recorded before the checks, so it is kept even when null is returned and no LED
    // is written.
    recordPendingCause(data.m_eCause);
    if (isDisconnecting() || !isDevicePresent() || m_pController == nullptr)
        return nullptr;
    return m_pController;
}

bool DJMapHandler::showButtonOnLED(Interfaces::LEDs& leds, const ControllerMap& map, unsigned switchIndex,
                                   unsigned led)
{
    const Assignment* a = map.getAssignmentByID(makeControlId(ControlIdType::Switch, switchIndex));
    // False means either that the switch has no assignment, in which case nothing is sent, or that
    // the LED call itself returned false.
    return a != nullptr && leds.setLEDLevel(led, buttonLEDLevel(*a));
}

UnitMapHandler::UnitMapHandler(const char* typeName, ControllerMap* firstTemplate, ControllerBase* controller,
                               unsigned deviceID)
    : DJMapHandler(typeName, firstTemplate, controller), m_nDeviceID(deviceID)
{
}

void UnitMapHandler::setDeviceID(unsigned id)
{
    changeUnit(m_nDeviceID, id);
}

} // namespace VX::HWL2::Deckora::DETAIL
