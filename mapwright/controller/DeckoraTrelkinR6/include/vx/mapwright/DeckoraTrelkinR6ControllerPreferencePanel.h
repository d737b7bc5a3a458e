#pragma once

#include "vx/mapwright/DeckoraDisplayPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR6Controller.h"
#include "vx/mapwright/DeckoraTrelkinR6Model.h"

namespace VX
{

/// The R6's device page: the display models' page with two fader groups, "Channel Faders" (2) and
/// "Crossfader" (3). Main thread only.
class DeckoraTrelkinR6ControllerPreferencePanel
    : public DeckoraDisplayPreferencePanel<DeckoraTrelkinR6InstanceModel, DeckoraTrelkinR6Controller>
{
public:
    DeckoraTrelkinR6ControllerPreferencePanel(const DeckoraTrelkinR6Controller* controller,
                                              DeckoraTrelkinR6InstanceModel* model);
    ~DeckoraTrelkinR6ControllerPreferencePanel() override;
};

} // namespace VX
