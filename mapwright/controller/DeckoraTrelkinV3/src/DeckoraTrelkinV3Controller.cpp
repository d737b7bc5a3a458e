#include "vx/mapwright/DeckoraTrelkinV3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinV3ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinV3Controller::DeckoraTrelkinV3Controller(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

DeckoraTrelkinV3Controller::~DeckoraTrelkinV3Controller() = default;

std::string DeckoraTrelkinV3Controller::getName() const
{
    return "Deckora Trelkin V3";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinV3Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinV3ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinV3InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinV3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinV3Controller>(instanceId);
}

} // namespace VX
