#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the keyboard controllers, one slot (instance id 0 to 3) each.
std::unique_ptr<IController> makeSonavexTrelkinController(unsigned instanceId);

} // namespace VX
