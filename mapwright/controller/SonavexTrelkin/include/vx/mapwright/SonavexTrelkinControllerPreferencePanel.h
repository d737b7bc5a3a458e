#pragma once

#include "vx/mapwright/PreferencePanelWithModelAndController.h"

#include <cstdint>
#include <memory>

namespace VX
{

class SonavexTrelkinController;
class SonavexTrelkinInstanceModel;

/// The keyboard's page in the preferences: LED brightness, the expression pedal, the sustain input and the
/// device name. Which pedal options apply follows from the keyboard's firmware, hardware revision and
/// number of keys; every change goes straight to the keyboard through the model's device properties, and
/// closing the preferences has the keyboard store its user data. User-interface thread only.
class SonavexTrelkinControllerPreferencePanel
    : public PreferencePanelWithModelAndController<SonavexTrelkinInstanceModel, SonavexTrelkinController>
{
public:
    SonavexTrelkinControllerPreferencePanel(SonavexTrelkinInstanceModel* model,
                                            const SonavexTrelkinController* controller);
    ~SonavexTrelkinControllerPreferencePanel() override;

    /// Reads the keyboard: values, which options apply (active) and whether the panel can be used
    /// (enabled: only with the keyboard attached and focused).
    void onDeviceChange() override;
    /// Shows a property the keyboard reported, while it is attached and focused.
    void onDevicePropertyChange(const HWL2::MapProperty& property) override;
    /// Has the attached, focused keyboard store its user data.
    void onPreferenceDialogClosed() override;

    /// "Pedal Mode": 0 "Switch", 1 "Continuous"; the continuous-mode rows follow what the keyboard reads
    /// back.
    void changeSustainPedalMode(std::uint32_t index);

    /// The slider of the code shows the value, without a change signal.
    void updateLED(std::uint32_t code, std::uint32_t value);
    /// The slider of 'DisB', which this panel does not have.
    void updateDisplayBacklight(std::uint32_t value);
    void updatePedalInvertedState(std::uint32_t value);
    void updatePedalSwapOption(std::uint32_t value);
    void updateSustainInvertedState(std::uint32_t value);
    void updateSustainSwapOption(std::uint32_t value);
    void updateSustainModeDropdown(std::uint32_t value);

    bool areExpressionOptionsAvailable() const { return m_bExpressionOptionsAvailable; }
    bool areSwapOptionsAvailable() const { return m_bSwapOptionsAvailable; }
    bool areSustainOptionsAvailable() const { return m_bSustainOptionsAvailable; }

private:
    /// The property read through the model; 0 when the read fails.
    std::uint32_t readProperty(std::uint32_t code) const;
    /// 'FS0C' reads successfully and not 0.
    bool readsContinuous() const;
    void setContinuousRowsActive(bool active);
    /// The switch of the code shows `value != 0`, without a change signal.
    void showSwitch(std::uint32_t code, std::uint32_t value);
    bool isAttachedAndFocused() const;

    std::shared_ptr<TWL::Widget> m_pExpressionInvertSection;
    std::shared_ptr<TWL::Widget> m_pExpressionSwapSection;
    std::shared_ptr<TWL::Widget> m_pSustainHeader;
    std::shared_ptr<TWL::Widget> m_pSustainModeSection;
    std::shared_ptr<TWL::Widget> m_pSustainCalibrationSection;
    std::shared_ptr<TWL::Widget> m_pSustainInvertSection;
    std::shared_ptr<TWL::Widget> m_pSustainSwapSection;
    bool m_bExpressionOptionsAvailable = false;
    bool m_bSwapOptionsAvailable = false;
    bool m_bSustainOptionsAvailable = false;
};

} // namespace VX
