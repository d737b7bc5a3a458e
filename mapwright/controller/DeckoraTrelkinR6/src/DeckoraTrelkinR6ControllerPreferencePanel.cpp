/*
 * Sets up the R6's device page by giving the display models' page two captioned fader groups,
 * numbered as in the controller's wizard.
 */
#include "vx/mapwright/DeckoraTrelkinR6ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinR6ControllerPreferencePanel::DeckoraTrelkinR6ControllerPreferencePanel(
    const DeckoraTrelkinR6Controller* controller, DeckoraTrelkinR6InstanceModel* model)
    : DeckoraDisplayPreferencePanel(controller, model, {{"Channel Faders", 2}, {"Crossfader", 3}})
{
}

DeckoraTrelkinR6ControllerPreferencePanel::~DeckoraTrelkinR6ControllerPreferencePanel() = default;

} // namespace VX
