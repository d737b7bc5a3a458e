#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Grovelle Halvar's editor controller (its one unit slot).
std::unique_ptr<IController> makeGrovelleHalvarController(unsigned instanceId);

} // namespace VX
