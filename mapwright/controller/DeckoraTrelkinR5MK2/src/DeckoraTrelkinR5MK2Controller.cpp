#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR5MK2Controller, DeckoraTrelkinR5MK2MasterModel,
                                     DeckoraTrelkinR5MK2InstanceModel, DeckoraTrelkinR5MK2Widget,
                                     DeckoraTrelkinR5MK2ControllerPreferencePanel>;

DeckoraTrelkinR5MK2Controller::~DeckoraTrelkinR5MK2Controller() = default;

void DeckoraTrelkinR5MK2Controller::recalibratePotiGroup(unsigned int group) const
{
    DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR5MK2::Controller>(*this, group);
}

void DeckoraTrelkinR5MK2Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                              std::string& text) const
{
    DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration",
                                       "Turn ALL 16 eq and filter knobs", text);
}

std::unique_ptr<IController> makeDeckoraTrelkinR5MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5MK2Controller>(instanceId);
}

} // namespace VX
