#pragma once

#include "vx/mapwright/IControllerWithMCSModelsAndWidget.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

class PreferencePanel;

/// The editor controller of a Deckora deck with jog wheels (one unit), over the model's row `TUnit`: its
/// name (`s_szName`), device page (`tPanel`), client controller (`tClient`) and the title and instruction
/// of its mixer-knob wizard (`s_szMixerTitle`, `s_szMixerInstruction`). The row is defined, and the
/// controller explicitly instantiated with `DeckoraJogDeckControllerHooks.h`, in one place per model; its
/// users see only the row's name.
template <class TMaster, class TInstance, class TWidget, class TUnit>
class DeckoraJogDeckController final : public IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>
{
    using tBase = IControllerWithMCSModelsAndWidget<TMaster, TInstance, TWidget>;

public:
    using tBase::tBase;

    std::string getName() const override;
    /// A new device page for the unit the controller edits.
    std::shared_ptr<PreferencePanel> getControllerPreferencePanel() const override;
    /// The knob and fader wizard of group 0 (effect knobs), 1 (mixer knobs), 2 (vertical faders) or 3
    /// (crossfader); nothing without the unit.
    void recalibratePotis(std::uint32_t group) const;
    /// The jog-wheel wizard of wheel 0 (left) or 1 (right); nothing without the unit.
    void recalibrateJogwheel(unsigned int jog) const;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
    void getTextForJogwheelCalibration(unsigned int type, unsigned int jog, std::string& text) const override;
    /// Whether the service confirms the wheel's last calibration step (its state is not 255).
    bool checkJogwheelCalibrationState(unsigned int jog) const;
};

} // namespace VX
