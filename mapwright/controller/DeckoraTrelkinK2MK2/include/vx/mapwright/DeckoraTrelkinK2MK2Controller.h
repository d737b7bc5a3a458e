#pragma once

#include "vx/mapwright/DeckoraTrelkinK2MK2Model.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2Widget.h"
#include "vx/mapwright/DeckoraUnitController.h"

#include <memory>
#include <string>

namespace VX
{

class DeckoraTrelkinK2MK2ControllerPreferencePanel;

/// The editor controller of one Deckora Trelkin K2 MK2 unit slot.
class DeckoraTrelkinK2MK2Controller final
    : public DeckoraUnitController<DeckoraTrelkinK2MK2Controller, DeckoraTrelkinK2MK2MasterModel,
                                   DeckoraTrelkinK2MK2InstanceModel, DeckoraTrelkinK2MK2Widget,
                                   DeckoraTrelkinK2MK2ControllerPreferencePanel>
{
public:
    using DeckoraUnitController::DeckoraUnitController;
    static constexpr char s_szName[] = "Deckora Trelkin K2 MK2";
    ~DeckoraTrelkinK2MK2Controller() override;
    /// The wizard of all knobs, whatever the group; nothing without the unit.
    void recalibratePotiGroup(unsigned int group) const override;
    void getTextForPotiCalibration(unsigned int type, unsigned int group, std::string& text) const override;
};

} // namespace VX
