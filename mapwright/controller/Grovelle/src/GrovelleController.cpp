/*
 * Ties the controller to its name and its preference page, which is built anew at each request.
 */
#include "vx/mapwright/GrovelleController.h"

#include "vx/mapwright/GrovellePreferencePanel.h"

namespace VX
{

GrovelleController::~GrovelleController() = default;

std::string GrovelleController::getName() const
{
    return "Grovelle Controller";
}

std::shared_ptr<PreferencePanel> GrovelleController::getControllerPreferencePanel() const
{
    // The cast is unchecked: the model behind this controller must be a GrovelleInstanceModel.
    return std::make_shared<GrovellePreferencePanel>(static_cast<GrovelleInstanceModel*>(getModel()), this);
}

} // namespace VX
