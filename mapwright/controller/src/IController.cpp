/*
 * Supplies the fallback behaviour of a controller: the display name is getName(), the GUI pointers
 * come back empty, and the recalibration and device instance calls do nothing.
 */
#include "vx/mapwright/IController.h"

namespace VX
{

IController::~IController() = default;

std::string IController::getDisplayName() const
{
    return getName();
}

std::shared_ptr<ControllerWidget> IController::createGUI()
{
    return {};
}

std::weak_ptr<ControllerWidget> IController::getGUI() const
{
    return {};
}

void IController::recalibratePotiGroup(unsigned int) const {}

void IController::recalibrateJogwheelWithId(unsigned int) const {}

void IController::setDeviceInstanceID(unsigned int) const {}

// Leaves the caller's string as it was.
void IController::getTextForPotiCalibration(unsigned int, unsigned int, std::string&) const {}

void IController::getTextForJogwheelCalibration(unsigned int, unsigned int, std::string&) const {}

} // namespace VX
