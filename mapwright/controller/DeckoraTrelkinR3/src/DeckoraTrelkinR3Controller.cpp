#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR3Controller, DeckoraTrelkinR3MasterModel,
                                     DeckoraTrelkinR3InstanceModel, DeckoraTrelkinR3Widget,
                                     DeckoraTrelkinR3ControllerPreferencePanel>;

DeckoraTrelkinR3Controller::~DeckoraTrelkinR3Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinR3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3Controller>(instanceId);
}

} // namespace VX
