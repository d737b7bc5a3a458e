/*
 * Names the unit for the editor and makes its preference panel over the controller's own model.
 */
#include "vx/mapwright/GrovellePipsaController.h"

#include "vx/mapwright/GrovellePipsaPreferencePanel.h"

namespace VX
{

GrovellePipsaController::~GrovellePipsaController() = default;

std::string GrovellePipsaController::getName() const
{
    return "Grovelle Pipsa";
}

std::shared_ptr<PreferencePanel> GrovellePipsaController::getControllerPreferencePanel() const
{
    // The cast is unchecked, so getModel() must return a GrovellePipsaInstanceModel here.
    auto* model = static_cast<GrovellePipsaInstanceModel*>(getModel());
    return std::make_shared<GrovellePipsaPreferencePanel>(model, this);
}

} // namespace VX
