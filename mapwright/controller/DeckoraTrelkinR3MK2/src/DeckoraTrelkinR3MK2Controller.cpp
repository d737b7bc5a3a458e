#include "vx/mapwright/DeckoraTrelkinR3MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR3MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR3MK2Controller, DeckoraTrelkinR3MK2MasterModel,
                                     DeckoraTrelkinR3MK2InstanceModel, DeckoraTrelkinR3MK2Widget,
                                     DeckoraTrelkinR3MK2ControllerPreferencePanel>;

DeckoraTrelkinR3MK2Controller::~DeckoraTrelkinR3MK2Controller() = default;

void DeckoraTrelkinR3MK2Controller::recalibratePotiGroup(unsigned int group) const
{
    DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR3MK2::Controller>(*this, group);
}

void DeckoraTrelkinR3MK2Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                              std::string& text) const
{
    DETAIL::getDeckPotiCalibrationText(type, group, "EQ Knobs and Sample Vol Calibration",
                                       "Turn ALL 6 eq and the sample vol knob", text);
}

std::unique_ptr<IController> makeDeckoraTrelkinR3MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3MK2Controller>(instanceId);
}

} // namespace VX
