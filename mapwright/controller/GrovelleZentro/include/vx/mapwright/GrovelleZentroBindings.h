#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Zentro editor's controllers, one per unit slot (ids 0 to 3).
std::unique_ptr<IController> makeGrovelleZentroController(unsigned instanceId);

} // namespace VX
