/*
 * Gives the controller its display name and builds its preference panel on request.
 */
#include "vx/mapwright/GrovelleHalvarController.h"

#include "vx/mapwright/GrovelleHalvarControllerPreferencePanel.h"

namespace VX
{

GrovelleHalvarController::~GrovelleHalvarController() = default;

std::string GrovelleHalvarController::getName() const
{
    return "Grovelle Halvar";
}

std::shared_ptr<PreferencePanel> GrovelleHalvarController::getControllerPreferencePanel() const
{
    // The cast is unchecked: getModel() has to return the instance model here.
    return std::make_shared<GrovelleHalvarControllerPreferencePanel>(
        static_cast<GrovelleHalvarInstanceModel*>(getModel()), this);
}

} // namespace VX
