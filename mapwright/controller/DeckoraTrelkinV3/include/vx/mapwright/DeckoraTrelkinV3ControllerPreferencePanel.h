#pragma once

#include "vx/mapwright/DeckoraTrelkinV3Controller.h"
#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The V3 unit's device page: knob and fader calibration, display brightness, the LED brightness in the
/// unit's own ranges (lit 50 to 100, unlit 25 to 50, shown on sliders of 0 to 100), the unit number and
/// the start-up mode. The unit stores its settings when the preferences close. Main thread only.
class DeckoraTrelkinV3ControllerPreferencePanel
    : public PreferencePanelWithModelAndController<DeckoraTrelkinV3InstanceModel, DeckoraTrelkinV3Controller>
{
public:
    DeckoraTrelkinV3ControllerPreferencePanel(const DeckoraTrelkinV3Controller* controller,
                                              DeckoraTrelkinV3InstanceModel* model);
    ~DeckoraTrelkinV3ControllerPreferencePanel() override;

    /// Reloads every control from the unit while it is there and in focus; enables the controls then only.
    void onDeviceChange() override;
    /// Shows a reported LED, display or start-up value while the unit is there and in focus.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// The unit writes its user data ('Ds@'), which hold these settings, while there and in focus.
    void onPreferenceDialogClosed() override;

    /// An LED slider moved to `value` (0 to 100): the unit gets it in the state's own range.
    void changeScaledBrightness(unsigned value, bool offState);
    /// The display slider shows the unit's level 1 to 100 as 0 to 100.
    void updateDisplayBrightness(unsigned level);
    /// An LED slider shows the unit's value of its range.
    void updateLEDBrightness(unsigned value, bool offState);
    void updateStartupConfiguration(bool on);

private:
    bool isReady() const;
};

} // namespace VX
