#include "vx/mapwright/GrovelleController.h"

#include "vx/mapwright/GrovelleBindings.h"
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
    return std::make_shared<GrovellePreferencePanel>(static_cast<GrovelleInstanceModel*>(getModel()), this);
}

std::unique_ptr<IController> makeGrovelleController(unsigned instanceId)
{
    return std::make_unique<GrovelleController>(instanceId);
}

} // namespace VX
