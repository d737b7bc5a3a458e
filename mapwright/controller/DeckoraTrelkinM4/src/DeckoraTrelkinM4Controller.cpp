#include "vx/mapwright/DeckoraTrelkinM4Controller.h"

#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM4ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinM4Controller::~DeckoraTrelkinM4Controller() = default;

std::string DeckoraTrelkinM4Controller::getName() const
{
    return "Deckora Trelkin M4";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinM4Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinM4ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinM4InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinM4Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM4Controller>(instanceId);
}

} // namespace VX
