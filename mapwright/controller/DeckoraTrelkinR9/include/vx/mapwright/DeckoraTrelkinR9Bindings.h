#pragma once

#include <memory>

namespace VX
{

class IController;

/// The factory of the Deckora Trelkin R9's editor controller (its one unit slot).
std::unique_ptr<IController> makeDeckoraTrelkinR9Controller(unsigned instanceId);

} // namespace VX
