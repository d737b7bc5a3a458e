#pragma once

#include "vx/mapwright/GrovelleZentroController.h"
#include "vx/mapwright/PreferencePanelWithModelAndController.h"

namespace VX
{

/// The Grovelle Zentro's device page: "Status" and the unit's device name, which gives the unit another
/// id. It shows nothing of the device, so a device change leaves it as it is.
class GrovelleZentroControllerPreferencePanel
    : public PreferencePanelWithModelAndController<GrovelleZentroInstanceModel, GrovelleZentroController>
{
public:
    GrovelleZentroControllerPreferencePanel(const GrovelleZentroController* controller,
                                            GrovelleZentroInstanceModel* model);
    ~GrovelleZentroControllerPreferencePanel() override;

    void onDeviceChange() override;
};

} // namespace VX
