/*
 * Creates the editor controller for the unit slot given by instanceId; the caller owns it.
 */
#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"

namespace VX
{

std::unique_ptr<IController> makeDeckoraTrelkinK2MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinK2MK2Controller>(instanceId);
}

} // namespace VX
