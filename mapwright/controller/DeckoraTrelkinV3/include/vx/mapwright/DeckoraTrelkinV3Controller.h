#pragma once

#include "vx/mapwright/DeckoraTrelkinV3Model.h"
#include "vx/mapwright/DeckoraTrelkinV3Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinV3ControllerPreferencePanel;

/// The editor controller of one Deckora Trelkin V3 unit slot.
class DeckoraTrelkinV3Controller final
    : public DeckoraUnitController<DeckoraTrelkinV3Controller, DeckoraTrelkinV3MasterModel,
                                   DeckoraTrelkinV3InstanceModel, DeckoraTrelkinV3Widget,
                                   DeckoraTrelkinV3ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin V3";
    ~DeckoraTrelkinV3Controller() override;
    /// The knob and fader wizard of group 0 (effect knobs) or 1 (faders); nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
