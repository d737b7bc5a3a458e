#pragma once

#include "vx/mapwright/DeckoraTrelkinK2Controller.h"
#include "vx/mapwright/DeckoraTrelkinK2Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The K2 unit's device page: effect-knob calibration, the LED brightness (raw values 0 to 100), the unit
/// number and the start-up mode. Every change goes to the unit at once; nothing is stored on closing.
/// Main thread only.
class DeckoraTrelkinK2PreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinK2InstanceModel, DeckoraTrelkinK2Controller>
{
public:
    DeckoraTrelkinK2PreferencePanel(const DeckoraTrelkinK2Controller* controller,
                                    DeckoraTrelkinK2InstanceModel* model);
    ~DeckoraTrelkinK2PreferencePanel() override;

    /// Reloads the controls from the unit while it is there and the editor holds its focus (the model's
    /// flag); enables them then only.
    void onDeviceChange() override;
    /// Shows a reported LED or start-up value while the unit is ready.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    void updateOnBrightness(unsigned value);
    void updateOffBrightness(unsigned value);
    void updateStartupInMidiMode(unsigned value);

private:
    bool isReady() const;
    /// Runs the calibration wizard of the effect knobs.
    void recalibrate() const;
};

} // namespace VX
