#include "vx/mapwright/DeckoraTrelkinR9Controller.h"

#include "vx/mapwright/DeckoraTrelkinR9Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinR9Controller::~DeckoraTrelkinR9Controller() = default;

std::string DeckoraTrelkinR9Controller::getName() const
{
    return "Deckora Trelkin R9";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinR9Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinR9ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinR9InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinR9Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR9Controller>(instanceId);
}

} // namespace VX
