#pragma once

#include "vx/mapwright/DeckoraTrelkinM3Controller.h"
#include "vx/mapwright/DeckoraTrelkinM3Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The M3 mixer's device page: calibration of its knobs, faders and crossfader, and the LED brightness
/// (raw values 0 to 100, written through the model's device properties). Every change goes to the unit at
/// once; nothing is stored on closing. Main thread only.
class DeckoraTrelkinM3ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinM3InstanceModel, DeckoraTrelkinM3Controller>
{
public:
    DeckoraTrelkinM3ControllerPreferencePanel(const DeckoraTrelkinM3Controller* controller,
                                              DeckoraTrelkinM3InstanceModel* model);
    ~DeckoraTrelkinM3ControllerPreferencePanel() override;

    /// Reloads the sliders from the unit while it is there and its client holds the focus; enables the
    /// sections then only.
    void onDeviceChange() override;
    /// Shows a reported 'LED0' or 'LED1' while the unit is reachable; other codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    /// The sliders show the value (at most 100) without writing it back.
    void updateOnBrightness(unsigned int value);
    void updateOffBrightness(unsigned int value);

private:
    bool isReachable() const;
};

} // namespace VX
