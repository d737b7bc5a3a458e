#pragma once

#include "vx/mapwright/GrovelleHalvarModel.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"
#include "vx/mapwright/SentSliderPosition.h"

#include <cstdint>

namespace VX
{

class GrovelleHalvarController;

/// The Grovelle Halvar's page of the preferences window: "Pads" with the pad sensitivity ('PadS'), "Touch
/// Sensitivity" with the encoder caps' level 0 to 8 ('ETSn', its label lit while a cap is touched) and
/// "Display" with the backlight brightness ('DisB'). The controls send through the model's setters and
/// follow the device while the editor holds it; otherwise the panel is disabled and keeps its positions.
/// Closing the preferences makes the device store its settings. User-interface thread only.
class GrovelleHalvarControllerPreferencePanel
    : public PreferencePanelWithModelAndController<GrovelleHalvarInstanceModel, GrovelleHalvarController>
{
public:
    GrovelleHalvarControllerPreferencePanel(GrovelleHalvarInstanceModel* model,
                                            const GrovelleHalvarController* controller);
    ~GrovelleHalvarControllerPreferencePanel() override;

    /// Live (device available and focus held): every control from the device, every widget enabled;
    /// otherwise every widget disabled.
    void onDeviceChange() override;
    /// While live, the control of the reported code follows it; other codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// While live, the device writes its user data.
    void onPreferenceDialogClosed() override;
    /// The "Knobs" label active while a cap is touched.
    void onAnyCapacitiveTouchChange(bool touched) override;

    /// The controls' positions from device values, without reporting back.
    void updatePadSensitivity(float sensitivity);
    void updateTouchSensitivity(unsigned level);
    /// A backlight value 1 to 100.
    void updateDisplayBacklight(unsigned value);

private:
    /// The device controller while live; null otherwise.
    HWL2::GrovelleHalvar::Controller* liveController() const;
    void setSliderPosition(std::uint32_t property, int position);
    void onBrightnessMoved(float fraction);

    SentSliderPosition m_aSentBrightness;
};

} // namespace VX
