#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factories of the Pipsa, Pipsa MK2 and Zentro editors' controllers, one unit slot each.
std::unique_ptr<IController> makeGrovellePipsaController(unsigned instanceId);
std::unique_ptr<IController> makeGrovellePipsaMK2Controller(unsigned instanceId);
std::unique_ptr<IController> makeGrovelleZentroController(unsigned instanceId);

} // namespace VX
