#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraTrelkinR3ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinR3Controller::~DeckoraTrelkinR3Controller() = default;

std::string DeckoraTrelkinR3Controller::getName() const
{
    return "Deckora Trelkin R3";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinR3Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinR3ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinR3InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinR3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR3Controller>(instanceId);
}

} // namespace VX
