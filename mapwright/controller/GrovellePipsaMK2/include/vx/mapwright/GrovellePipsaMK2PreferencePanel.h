#pragma once

#include "vx/mapwright/GrovellePipsaMK2Controller.h"
#include "vx/mapwright/GrovellePipsaPanelCommon.h"

namespace VX
{

/// The Grovelle Pipsa MK2's device page: the Pipsa's, and the unit stores the settings when the
/// preferences close.
class GrovellePipsaMK2PreferencePanel
    : public DETAIL::PipsaPanel<GrovellePipsaMK2InstanceModel, GrovellePipsaMK2Controller>
{
public:
    GrovellePipsaMK2PreferencePanel(GrovellePipsaMK2InstanceModel* model,
                                    const GrovellePipsaMK2Controller* controller);
    ~GrovellePipsaMK2PreferencePanel() override;

    /// The unit writes its user data ('Ds@'), which hold these settings, while live.
    void onPreferenceDialogClosed() override;

protected:
    float readPadSensitivity(tController& controller) const override;
};

} // namespace VX
