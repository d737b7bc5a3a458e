/*
 * Gives a preference panel empty reactions and a null controller and model. A panel that keeps the
 * null model is left out when PreferenceWidget sets the enabled state by model focus.
 */
#include "vx/mapwright/PreferencePanel.h"

namespace VX
{

PreferencePanel::PreferencePanel() = default;

PreferencePanel::~PreferencePanel() = default;

void PreferencePanel::onDevicePropertyChange(const HWL2::DeviceProperty&) {}

void PreferencePanel::onPreferenceDialogClosed() {}

void PreferencePanel::onAnyCapacitiveTouchChange(bool) {}

const IController* PreferencePanel::getIController() const
{
    return nullptr;
}

Model* PreferencePanel::getIModel() const
{
    return nullptr;
}

void PreferencePanel::setupPreferencePanel(unsigned int) {}

} // namespace VX
