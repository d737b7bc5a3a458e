#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Deckora Trelkin R6's editor controller (its one unit slot).
std::unique_ptr<IController> makeDeckoraTrelkinR6Controller(unsigned instanceId);

} // namespace VX
