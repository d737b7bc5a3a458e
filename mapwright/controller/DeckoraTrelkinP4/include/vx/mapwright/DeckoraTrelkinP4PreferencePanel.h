#pragma once

#include "vx/mapwright/DeckoraTrelkinP4Controller.h"
#include "vx/mapwright/DeckoraTrelkinP4Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The P4 unit's device page: knob and fader calibration, the LED brightness (raw values 0 to 100), the unit
/// number and the start-up mode. Every change goes to the unit at once; nothing is stored on closing.
/// Main thread only.
class DeckoraTrelkinP4PreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinP4InstanceModel, DeckoraTrelkinP4Controller>
{
public:
    DeckoraTrelkinP4PreferencePanel(const DeckoraTrelkinP4Controller* controller,
                                    DeckoraTrelkinP4InstanceModel* model);
    ~DeckoraTrelkinP4PreferencePanel() override;

    /// Reloads the controls from the unit while it is there and in focus; enables them then only.
    void onDeviceChange() override;
    /// Shows a reported LED or start-up value while the unit is ready.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    void updateOnBrightness(unsigned value);
    void updateOffBrightness(unsigned value);
    void updateStartupInMidiMode(unsigned value);

private:
    bool isReady() const;
    /// Runs the calibration wizard of the knobs or of the faders.
    void recalibrate(bool faders) const;
};

} // namespace VX
