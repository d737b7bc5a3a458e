#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Grovelle controller MK2's editor controller (its one unit slot).
std::unique_ptr<IController> makeGrovelleMK2Controller(unsigned instanceId);

} // namespace VX
