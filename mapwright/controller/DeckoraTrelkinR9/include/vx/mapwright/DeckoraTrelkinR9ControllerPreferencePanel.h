#pragma once

#include "vx/mapwright/DeckoraDisplayPreferencePanel.h"
#include "vx/mapwright/DeckoraTrelkinR9Controller.h"
#include "vx/mapwright/DeckoraTrelkinR9Model.h"

namespace VX
{

/// The R9's device page: the display models' page with three fader groups, "Short Faders" (2), "Channel
/// Faders" (3) and "Crossfader" (4). Main thread only.
class DeckoraTrelkinR9ControllerPreferencePanel
    : public DeckoraDisplayPreferencePanel<DeckoraTrelkinR9InstanceModel, DeckoraTrelkinR9Controller>
{
public:
    DeckoraTrelkinR9ControllerPreferencePanel(const DeckoraTrelkinR9Controller* controller,
                                              DeckoraTrelkinR9InstanceModel* model);
    ~DeckoraTrelkinR9ControllerPreferencePanel() override;
};

} // namespace VX
