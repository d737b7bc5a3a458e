#pragma once

#include "vx/mapwright/GrovelleModel.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"
#include "vx/mapwright/SentSliderPosition.h"

#include <cstdint>

namespace VX
{

class GrovelleController;

/// The Grovelle controller MK1's page of the preferences window: "Pads" with the pad sensitivity
/// ('PadS'), "Display" with the backlight brightness ('DisB') and the contrast of the left ('DisC') and
/// right ('DisD') display, each a slider 0 to 100 that sends its value through the model's setters. The
/// sliders follow the device while the editor holds it; otherwise the panel is disabled and keeps its
/// last positions. User-interface thread only.
class GrovellePreferencePanel
    : public PreferencePanelWithModelAndController<GrovelleInstanceModel, GrovelleController>
{
public:
    GrovellePreferencePanel(GrovelleInstanceModel* model, const GrovelleController* controller);
    ~GrovellePreferencePanel() override;

    /// Live (device available and focus held): every slider from the device, every widget enabled;
    /// otherwise every widget disabled.
    void onDeviceChange() override;
    /// While live, the slider of the reported code follows it; other codes are ignored.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;

    /// The sliders' positions from device values, without reporting back: the float ones 0 to 1, the
    /// brightness 0 to 127.
    void updatePadSensitivity(float value);
    void updateDisplayContrastLeft(float value);
    void updateDisplayContrastRight(float value);
    void updateDisplayBrightness(unsigned value);

private:
    bool isLive() const;
    void setSliderPosition(std::uint32_t property, int position);
    void onBrightnessMoved(int position);

    SentSliderPosition m_aSentBrightness;
};

} // namespace VX
