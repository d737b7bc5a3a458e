#pragma once

#include "vx/mapwright/DeckoraTrelkinR5Model.h"
#include "vx/mapwright/DeckoraTrelkinR5Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinR5ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin R5 (one unit).
class DeckoraTrelkinR5Controller final
    : public DeckoraUnitController<DeckoraTrelkinR5Controller, DeckoraTrelkinR5MasterModel,
                                   DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Widget,
                                   DeckoraTrelkinR5ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin R5";
    ~DeckoraTrelkinR5Controller() override;
    /// The knob and fader wizard of group 0 (effect knobs), 1 (EQ knobs), 2 (vertical faders) or 3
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
