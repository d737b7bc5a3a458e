#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factories of the Pipsa and Pipsa MK2 editors' controllers, one unit slot each.
std::unique_ptr<IController> makeGrovellePipsaController(unsigned instanceId);
std::unique_ptr<IController> makeGrovellePipsaMK2Controller(unsigned instanceId);

} // namespace VX
