#pragma once

// The mode toggle of the models whose two switches, the one pressed while the other is held, switch between
// application and MIDI mode.
#include "vx/hubvane/ControllerBase.h"
#include "vx/hubvane/HIDController.h"
#include "vx/hubvane/ModeToggleCombination.h"
#include "vx/hwl2/MsgControlEvents.h"

namespace VX::HWL2::SERVER::PairToggle
{

/// Takes the held state of each event of the pair; a press that completes the pair toggles the mode and
/// leaves the record, unless `keepsDevice()` (the lock for application keeping an application's device):
/// then the press stays in the record and nothing toggles.
template <class tKeepsDevice>
void apply(ControllerBase& controller, ModeToggleCombination& pair, MsgSwitchesChanged& record,
           tKeepsDevice keepsDevice)
{
    std::uint32_t i = 0;
    while (i < record.getEntryCount())
    {
        const SwitchEvent event = record.getEntry(i);
        const bool pressed = event.m_nState != 0;
        if (!pair.update(event.m_nIndex, pressed) || !pressed || !pair.isComplete() || keepsDevice())
        {
            ++i;
            continue;
        }
        record.removeEntry(i);
        controller.toggleMode();
    }
}

/// The switch walk of a HID model with a pair toggle: an inconsistent record is dropped, the pair is taken
/// as `apply` does, and what remains goes to the HID controller's walk.
template <class tKeepsDevice>
void walk(HIDController& controller, ModeToggleCombination& pair, MsgSwitchesChanged& record,
          tKeepsDevice keepsDevice)
{
    if (!record.isConsistent())
        return;
    apply(controller, pair, record, keepsDevice);
    if (record.getEntryCount() > 0)
        controller.HIDController::onSwitchEvents(record);
}

} // namespace VX::HWL2::SERVER::PairToggle
