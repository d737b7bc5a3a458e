#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR5Controller, DeckoraTrelkinR5MasterModel,
                                     DeckoraTrelkinR5InstanceModel, DeckoraTrelkinR5Widget,
                                     DeckoraTrelkinR5ControllerPreferencePanel>;

DeckoraTrelkinR5Controller::~DeckoraTrelkinR5Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinR5Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5Controller>(instanceId);
}

} // namespace VX
