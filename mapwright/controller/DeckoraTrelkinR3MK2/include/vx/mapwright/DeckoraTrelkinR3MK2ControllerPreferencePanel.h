#pragma once

#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The R3 MK2's device page: calibration of its knobs and faders, the LED brightness and the
/// start-up mode, written as the model's device properties. Every change goes to the unit at once;
/// reloading never writes. Main thread only.
class DeckoraTrelkinR3MK2ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinR3MK2InstanceModel,
                                                   DeckoraTrelkinR3MK2Controller>
{
public:
    DeckoraTrelkinR3MK2ControllerPreferencePanel(const DeckoraTrelkinR3MK2Controller* controller,
                                                 DeckoraTrelkinR3MK2InstanceModel* model);
    ~DeckoraTrelkinR3MK2ControllerPreferencePanel() override;

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override;
    /// Shows a reported value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
};

} // namespace VX
