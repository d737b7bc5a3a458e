#include "vx/mapwright/DeckoraTrelkinM3Controller.h"

#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinM3Controller, DeckoraTrelkinM3MasterModel,
                                     DeckoraTrelkinM3InstanceModel, DeckoraTrelkinM3Widget,
                                     DeckoraTrelkinM3ControllerPreferencePanel>;

DeckoraTrelkinM3Controller::~DeckoraTrelkinM3Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinM3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM3Controller>(instanceId);
}

} // namespace VX
