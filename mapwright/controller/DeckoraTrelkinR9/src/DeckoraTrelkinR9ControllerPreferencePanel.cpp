/*
 * Builds the R9's device page by giving the shared display panel a caption and group number for
 * each fader group.
 */
#include "vx/mapwright/DeckoraTrelkinR9ControllerPreferencePanel.h"

namespace VX
{

// The numbers are poti groups and must match the columns of the wizard's text table, where 2, 3
// and 4 are the three fader groups.
DeckoraTrelkinR9ControllerPreferencePanel::DeckoraTrelkinR9ControllerPreferencePanel(
    const DeckoraTrelkinR9Controller* controller, DeckoraTrelkinR9InstanceModel* model)
    : DeckoraDisplayPreferencePanel(controller, model,
                                    {{"Short Faders", 2}, {"Channel Faders", 3}, {"Crossfader", 4}})
{
}

DeckoraTrelkinR9ControllerPreferencePanel::~DeckoraTrelkinR9ControllerPreferencePanel() = default;

} // namespace VX
