#pragma once

#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The K2 MK2 unit's device page: knob calibration, the LED brightness (raw values 0 to 100), the unit
/// number and the start-up mode. Every change goes to the unit at once; nothing is stored on closing.
/// Main thread only.
class DeckoraTrelkinK2MK2ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinK2MK2InstanceModel,
                                                   DeckoraTrelkinK2MK2Controller>
{
public:
    DeckoraTrelkinK2MK2ControllerPreferencePanel(const DeckoraTrelkinK2MK2Controller* controller,
                                                 DeckoraTrelkinK2MK2InstanceModel* model);
    ~DeckoraTrelkinK2MK2ControllerPreferencePanel() override;

    /// Reloads each control the panel has from the unit while it is there and in focus; enables the
    /// controls then only.
    void onDeviceChange() override;
    /// Shows a reported LED or start-up value while the unit is ready.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// Nothing: the unit keeps its settings itself.
    void onPreferenceDialogClosed() override;

private:
    bool isReady() const;
};

} // namespace VX
