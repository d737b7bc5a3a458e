#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinK2MK2Controller, DeckoraTrelkinK2MK2MasterModel,
                                     DeckoraTrelkinK2MK2InstanceModel, DeckoraTrelkinK2MK2Widget,
                                     DeckoraTrelkinK2MK2ControllerPreferencePanel>;

DeckoraTrelkinK2MK2Controller::~DeckoraTrelkinK2MK2Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinK2MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinK2MK2Controller>(instanceId);
}

} // namespace VX
