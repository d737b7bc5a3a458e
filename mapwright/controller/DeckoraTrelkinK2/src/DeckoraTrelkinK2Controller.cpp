/*
 * Compiles the shared unit controller template for the K2 and offers a factory that returns the
 * controller as a plain IController.
 */
#include "vx/mapwright/DeckoraTrelkinK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinK2PreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

// Instantiated here because the preference panel, only forward-declared in the controller's
// header, is a complete type in this file.
template class DeckoraUnitController<DeckoraTrelkinK2Controller, DeckoraTrelkinK2Model,
                                     DeckoraTrelkinK2InstanceModel, DeckoraTrelkinK2Widget,
                                     DeckoraTrelkinK2PreferencePanel>;

DeckoraTrelkinK2Controller::~DeckoraTrelkinK2Controller() = default;

std::unique_ptr<IController> makeDeckoraTrelkinK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinK2Controller>(instanceId);
}

} // namespace VX
