#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR5ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinR5Controller::~DeckoraTrelkinR5Controller() = default;

std::string DeckoraTrelkinR5Controller::getName() const
{
    return "Deckora Trelkin R5";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinR5Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinR5ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinR5InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinR5Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5Controller>(instanceId);
}

} // namespace VX
