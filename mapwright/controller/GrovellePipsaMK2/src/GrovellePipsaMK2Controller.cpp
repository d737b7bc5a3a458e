/*
 * Names the Pipsa MK2 and builds its preference page: each request makes a new panel from this
 * controller and its model, which is downcast without a runtime check.
 */
#include "vx/mapwright/GrovellePipsaMK2Controller.h"

#include "vx/mapwright/GrovellePipsaMK2PreferencePanel.h"

namespace VX
{

GrovellePipsaMK2Controller::~GrovellePipsaMK2Controller() = default;

std::string GrovellePipsaMK2Controller::getName() const
{
    return "Grovelle Pipsa MK2";
}

std::shared_ptr<PreferencePanel> GrovellePipsaMK2Controller::getControllerPreferencePanel() const
{
    auto* model = static_cast<GrovellePipsaMK2InstanceModel*>(getModel());
    return std::make_shared<GrovellePipsaMK2PreferencePanel>(model, this);
}

} // namespace VX
