#pragma once

#include "vx/mapwright/DeckoraTrelkinR5Controller.h"
#include "vx/mapwright/DeckoraTrelkinR5Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The R5's device page: calibration of its knobs, faders and jog wheels, the LED brightness (raw
/// values 0 to 100), the footswitch contact and the start-up mode, written through the model's own setters
/// and read from its client controller. Every change goes to the unit at once; nothing is stored on
/// closing. Main thread only.
class DeckoraTrelkinR5ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Controller>
{
public:
    DeckoraTrelkinR5ControllerPreferencePanel(const DeckoraTrelkinR5Controller* controller,
                                              DeckoraTrelkinR5InstanceModel* model);
    ~DeckoraTrelkinR5ControllerPreferencePanel() override;

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override;
    /// Shows a reported value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// The footswitch menu's choice: 0 "Tip" or 1 "Ring" goes to the unit ('FSMd'); other values are
    /// ignored.
    void onFootswitchChange(int mode);

    void updateOnBrightness(unsigned value);
    void updateOffBrightness(unsigned value);
    void updateStartupInMidiMode(unsigned value);
    /// The footswitch menu reads "Ring" or "Tip".
    void updateFootswitchMode(bool ring);

private:
    using tController = DeckoraTrelkinR5InstanceModel::tController;

    /// The unit's client controller while the unit is there and in focus, else null.
    tController* readyController() const;
    /// Runs the calibration wizard of a knob or fader group (0 FX, 1 EQs and filters, 2 vertical
    /// faders, 3 crossfader).
    void recalibratePotis(unsigned group) const;
    /// Runs the calibration wizard of the left (0) or right (1) jog wheel.
    void recalibrateJogwheel(unsigned wheel) const;
};

} // namespace VX
