/*
 * Builds the R5 controller for an instance number and gives the caller ownership.
 */
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"

namespace VX
{

std::unique_ptr<IController> makeDeckoraTrelkinR5Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5Controller>(instanceId);
}

} // namespace VX
