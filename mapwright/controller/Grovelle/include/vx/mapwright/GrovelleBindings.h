#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Grovelle controller MK1's editor controller (its one unit slot).
std::unique_ptr<IController> makeGrovelleController(unsigned instanceId);

} // namespace VX
