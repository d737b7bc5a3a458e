#include "vx/mapwright/DeckoraTrelkinK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinK2PreferencePanel.h"

namespace VX
{

DeckoraTrelkinK2Controller::DeckoraTrelkinK2Controller(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

DeckoraTrelkinK2Controller::~DeckoraTrelkinK2Controller() = default;

std::string DeckoraTrelkinK2Controller::getName() const
{
    return "Deckora Trelkin K2";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinK2Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinK2PreferencePanel>(
        this, static_cast<DeckoraTrelkinK2InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinK2Controller>(instanceId);
}

} // namespace VX
