#include "vx/mapwright/DeckoraTrelkinR9Controller.h"

#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR9Controller, DeckoraTrelkinR9MasterModel,
                                     DeckoraTrelkinR9InstanceModel, DeckoraTrelkinR9Widget,
                                     DeckoraTrelkinR9ControllerPreferencePanel>;

DeckoraTrelkinR9Controller::~DeckoraTrelkinR9Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinR9Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR9Controller>(instanceId);
}

} // namespace VX
