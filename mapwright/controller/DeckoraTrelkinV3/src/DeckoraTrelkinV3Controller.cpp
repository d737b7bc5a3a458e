#include "vx/mapwright/DeckoraTrelkinV3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinV3ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinV3Controller, DeckoraTrelkinV3MasterModel,
                                     DeckoraTrelkinV3InstanceModel, DeckoraTrelkinV3Widget,
                                     DeckoraTrelkinV3ControllerPreferencePanel>;

DeckoraTrelkinV3Controller::~DeckoraTrelkinV3Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinV3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinV3Controller>(instanceId);
}

} // namespace VX
