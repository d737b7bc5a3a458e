#include "vx/mapwright/DeckoraTrelkinK2MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinK2MK2ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinK2MK2Controller::DeckoraTrelkinK2MK2Controller(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

DeckoraTrelkinK2MK2Controller::~DeckoraTrelkinK2MK2Controller() = default;

std::string DeckoraTrelkinK2MK2Controller::getName() const
{
    return "Deckora Trelkin K2 MK2";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinK2MK2Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinK2MK2ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinK2MK2InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinK2MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinK2MK2Controller>(instanceId);
}

} // namespace VX
