#include "vx/mapwright/DeckoraTrelkinM3Controller.h"

#include "vx/mapwright/DeckoraMixerBindings.h"
#include "vx/mapwright/PreferencePanel.h"

namespace VX
{

DeckoraTrelkinM3Controller::~DeckoraTrelkinM3Controller() = default;

std::string DeckoraTrelkinM3Controller::getName() const
{
    return "Deckora Trelkin M3";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinM3Controller::getControllerPreferencePanel() const
{
    return nullptr;
}

std::unique_ptr<IController> makeDeckoraTrelkinM3Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinM3Controller>(instanceId);
}

} // namespace VX
