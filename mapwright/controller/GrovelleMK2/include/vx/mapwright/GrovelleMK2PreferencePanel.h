#pragma once

#include "vx/mapwright/GrovelleMK2Model.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

class GrovelleMK2Controller;

/// The Grovelle controller MK2's page of the preferences window: "Pads" with the pad sensitivity
/// ('PadS'), "Display" with the backlight brightness ('DisB', the position is the device value) and the
/// contrast of the left ('DisC') and right ('DisD') display, each a slider 0 to 100 that sends its value
/// through the model's setters. The sliders follow the device while the editor holds it; otherwise the
/// panel is disabled and keeps its last positions. When the preferences close, a held unit stores its
/// settings. User-interface thread only.
class GrovelleMK2PreferencePanel
    : public PreferencePanelWithModelAndController<GrovelleMK2InstanceModel, GrovelleMK2Controller>
{
public:
    GrovelleMK2PreferencePanel(GrovelleMK2InstanceModel* model, const GrovelleMK2Controller* controller);
    ~GrovelleMK2PreferencePanel() override;

    /// Live (device available and focus held): every slider from the device, every widget enabled;
    /// otherwise every widget disabled.
    void onDeviceChange() override;
    /// While live, the slider of the reported code follows it; other codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// While live, the unit writes its user data ('Ds@'), which hold these settings.
    void onPreferenceDialogClosed() override;

    /// The sliders' positions from device values, without reporting back: the float ones 0 to 1, the
    /// brightness 0 to 100.
    void updatePadSensitivity(float value);
    void updateDisplayBacklight(unsigned value);
    void updateDisplayContrastLeft(float value);
    void updateDisplayContrastRight(float value);

private:
    /// The unit's controller while the panel is live, else null.
    HWL2::GrovelleMK2::Controller* liveController() const;
};

} // namespace VX
