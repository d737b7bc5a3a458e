#pragma once

#include "vx/mapwright/DeckoraTrelkinM3Model.h"
#include "vx/mapwright/DeckoraTrelkinM3Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinM3ControllerPreferencePanel;

/// The editor controller of the Deckora Trelkin M3 (one unit).
class DeckoraTrelkinM3Controller final
    : public DeckoraUnitController<DeckoraTrelkinM3Controller, DeckoraTrelkinM3MasterModel,
                                   DeckoraTrelkinM3InstanceModel, DeckoraTrelkinM3Widget,
                                   DeckoraTrelkinM3ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin M3";
    ~DeckoraTrelkinM3Controller() override;

    /// The knob and fader wizard of group 0 (knobs), 1 (vertical faders) or 2 (crossfader): the back-up,
    /// the restore and the end reach every potentiometer, the recording only the group's. Nothing without
    /// a present unit whose client controller is the M3's.
    void recalibrate(HWL2::Deckora::TrelkinM3::eCalibrationGroup group) const;
    /// The wizard's texts of groups 0 to 2 and types 0 to 3; any other leaves `text` as it was.
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
