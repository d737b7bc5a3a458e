/*
 * Creates the R9's editor controller for the given instance id and passes its ownership to the
 * caller.
 */
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"

#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"

namespace VX
{

std::unique_ptr<IController> makeDeckoraTrelkinR9Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR9Controller>(instanceId);
}

} // namespace VX
