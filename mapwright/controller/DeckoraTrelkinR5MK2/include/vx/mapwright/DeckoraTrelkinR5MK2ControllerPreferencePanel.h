#pragma once

#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The R5 MK2's device page: calibration of its knobs and faders, the LED brightness, the footswitch contact
/// and the start-up mode, written as the model's device properties. Every change goes to the unit at once;
/// reloading never writes. Main thread only.
class DeckoraTrelkinR5MK2ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinR5MK2InstanceModel,
                                                   DeckoraTrelkinR5MK2Controller>
{
public:
    DeckoraTrelkinR5MK2ControllerPreferencePanel(const DeckoraTrelkinR5MK2Controller* controller,
                                                 DeckoraTrelkinR5MK2InstanceModel* model);
    ~DeckoraTrelkinR5MK2ControllerPreferencePanel() override;

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override;
    /// Shows a reported value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
};

} // namespace VX
