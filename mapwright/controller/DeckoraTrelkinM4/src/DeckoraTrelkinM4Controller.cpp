#include "vx/mapwright/DeckoraTrelkinM4Controller.h"

#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM4ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinM4Controller, DeckoraTrelkinM4MasterModel,
                                     DeckoraTrelkinM4InstanceModel, DeckoraTrelkinM4Widget,
                                     DeckoraTrelkinM4ControllerPreferencePanel>;

DeckoraTrelkinM4Controller::~DeckoraTrelkinM4Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinM4Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM4Controller>(instanceId);
}

} // namespace VX
