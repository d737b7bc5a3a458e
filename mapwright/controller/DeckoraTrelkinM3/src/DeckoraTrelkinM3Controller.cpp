#include "vx/mapwright/DeckoraTrelkinM3Controller.h"

#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/DeckoraTrelkinM3ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinM3Controller::~DeckoraTrelkinM3Controller() = default;

std::string DeckoraTrelkinM3Controller::getName() const
{
    return "Deckora Trelkin M3";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinM3Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinM3ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinM3InstanceModel*>(getModel()));
}

std::unique_ptr<IController> makeDeckoraTrelkinM3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM3Controller>(instanceId);
}

} // namespace VX
