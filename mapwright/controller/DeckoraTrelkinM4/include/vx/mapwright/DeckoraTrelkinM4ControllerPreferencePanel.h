#pragma once

#include "vx/mapwright/DeckoraTrelkinM4Controller.h"
#include "vx/mapwright/DeckoraTrelkinM4Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The M4 mixer's device page: calibration of its knobs, vertical faders and crossfader, and the LED
/// brightness (raw values 0 to 100, written through the model's brightness setters, read from its client
/// controller). Every change goes to the unit at once; nothing is stored on closing. Main thread only.
class DeckoraTrelkinM4ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinM4InstanceModel, DeckoraTrelkinM4Controller>
{
public:
    DeckoraTrelkinM4ControllerPreferencePanel(const DeckoraTrelkinM4Controller* controller,
                                              DeckoraTrelkinM4InstanceModel* model);
    ~DeckoraTrelkinM4ControllerPreferencePanel() override;

    /// Reloads the sliders from the unit while it is there and its client holds the focus; enables the
    /// sections then only.
    void onDeviceChange() override;
    /// Shows a reported 'LED0' or 'LED1' while the unit is reachable; other codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    /// The sliders show the value (at most 100) without writing it back.
    void updateOnBrightness(unsigned int value);
    void updateOffBrightness(unsigned int value);

private:
    /// The unit's client controller while the unit is there and the client holds its focus; else null.
    HWL2::Controller* reachableController() const;
};

} // namespace VX
