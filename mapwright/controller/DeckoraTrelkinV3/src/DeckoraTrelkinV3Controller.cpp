/*
 * Creates the V3's editor controller for the given instance id and passes its ownership to the
 * caller.
 */
#include "vx/mapwright/DeckoraTrelkinV3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"

namespace VX
{

std::unique_ptr<IController> makeDeckoraTrelkinV3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinV3Controller>(instanceId);
}

} // namespace VX
