/*
 * Provides the factory that returns a new R3 controller for an instance id.
 */
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"

namespace VX
{

std::unique_ptr<IController> makeDeckoraTrelkinR3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3Controller>(instanceId);
}

} // namespace VX
