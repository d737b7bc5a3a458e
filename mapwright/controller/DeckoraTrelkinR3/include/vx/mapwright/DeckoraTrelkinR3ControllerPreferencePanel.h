#pragma once

#include "vx/mapwright/DeckoraTrelkinR3Controller.h"
#include "vx/mapwright/DeckoraTrelkinR3Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The R3's device page: calibration of its knobs, faders and jog wheels, the LED brightness (raw
/// values 0 to 100) and the start-up mode, written through the model's own setters
/// and read from its client controller. Every change goes to the unit at once; nothing is stored on
/// closing. Main thread only.
class DeckoraTrelkinR3ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinR3InstanceModel, DeckoraTrelkinR3Controller>
{
public:
    DeckoraTrelkinR3ControllerPreferencePanel(const DeckoraTrelkinR3Controller* controller,
                                              DeckoraTrelkinR3InstanceModel* model);
    ~DeckoraTrelkinR3ControllerPreferencePanel() override;

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override;
    /// Shows a reported value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    void updateOnBrightness(unsigned value);
    void updateOffBrightness(unsigned value);
    void updateStartupInMidiMode(unsigned value);

private:
    using tController = DeckoraTrelkinR3InstanceModel::tController;

    /// The unit's client controller while the unit is there and in focus, else null.
    tController* readyController() const;
    /// Runs the calibration wizard of a knob or fader group (0 FX, 1 EQs and sample volume, 2 vertical
    /// faders, 3 crossfader).
    void recalibratePotis(unsigned group) const;
    /// Runs the calibration wizard of the left (0) or right (1) jog wheel.
    void recalibrateJogwheel(unsigned wheel) const;
};

} // namespace VX
