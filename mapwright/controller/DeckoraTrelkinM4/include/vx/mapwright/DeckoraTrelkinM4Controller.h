#pragma once

#include "vx/mapwright/DeckoraTrelkinM4Model.h"
#include "vx/mapwright/DeckoraTrelkinM4Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinM4ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin M4 (one unit).
class DeckoraTrelkinM4Controller final
    : public DeckoraUnitController<DeckoraTrelkinM4Controller, DeckoraTrelkinM4MasterModel,
                                   DeckoraTrelkinM4InstanceModel, DeckoraTrelkinM4Widget,
                                   DeckoraTrelkinM4ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin M4";
    ~DeckoraTrelkinM4Controller() override;

    /// The knob and fader wizard of group 0 (knobs), 1 (vertical faders) or 2 (crossfader): the back-up,
    /// the restore and the recording reach the group's potentiometers, the end every potentiometer.
    /// Nothing without a present unit whose client controller is the M4's.
    void recalibratePotis(HWL2::Deckora::TrelkinM4::eCalibrationGroup group) const;
    /// The wizard's texts of groups 0 to 2 and types 0 to 3; any other leaves `text` as it was.
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
