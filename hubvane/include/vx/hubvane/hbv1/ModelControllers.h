#pragma once

#include <memory>
#include <string>

namespace VX::HWL2::SERVER
{
class ControllerBase;
}

namespace VX::HBV1
{

/// The service controller of a model class, by the class's name ("Deckora Trelkin M3"); none when this
/// build has no controller for the model. The device manager asks once per unit. The handle's deleter
/// stops the controller before deleting it, so dropping the last copy is its whole teardown.
std::shared_ptr<HWL2::SERVER::ControllerBase> makeModelController(const std::string& className);

} // namespace VX::HBV1
