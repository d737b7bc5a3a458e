#include "vx/mapwright/DeckoraTrelkinP4Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinP4PreferencePanel.h"

namespace VX
{

DeckoraTrelkinP4Controller::DeckoraTrelkinP4Controller(unsigned instanceId)
    : IControllerWithMCSModelsAndWidget(instanceId)
{
}

DeckoraTrelkinP4Controller::~DeckoraTrelkinP4Controller() = default;

std::string DeckoraTrelkinP4Controller::getName() const
{
    return "Deckora Trelkin P4";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinP4Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinP4PreferencePanel>(
        this, static_cast<DeckoraTrelkinP4InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinP4Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinP4Controller>(instanceId);
}

} // namespace VX
