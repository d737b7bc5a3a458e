/*
 * Instantiates the shared unit controller for the P4 and provides the factory that returns a new
 * controller for an instance id.
 */
#include "vx/mapwright/DeckoraTrelkinP4Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

// The controller's header only forward-declares the preference panel, so its full definition is
// included above.
template class DeckoraUnitController<DeckoraTrelkinP4Controller, DeckoraTrelkinP4Model,
                                     DeckoraTrelkinP4InstanceModel, DeckoraTrelkinP4Widget,
                                     DeckoraTrelkinP4PreferencePanel>;

DeckoraTrelkinP4Controller::~DeckoraTrelkinP4Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinP4Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinP4Controller>(instanceId);
}

} // namespace VX
