/*
 * Names the Zentro and builds its preference page: each request makes a new panel from this
 * controller and its model, which is downcast without a runtime check.
 */
#include "vx/mapwright/GrovelleZentroController.h"

#include "vx/mapwright/GrovelleZentroControllerPreferencePanel.h"

namespace VX
{

GrovelleZentroController::~GrovelleZentroController() = default;

std::string GrovelleZentroController::getName() const
{
    return "Grovelle Zentro";
}

std::shared_ptr<PreferencePanel> GrovelleZentroController::getControllerPreferencePanel() const
{
    auto* model = static_cast<GrovelleZentroInstanceModel*>(getModel());
    return std::make_shared<GrovelleZentroControllerPreferencePanel>(this, model);
}

} // namespace VX
