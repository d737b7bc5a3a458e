#pragma once

#include "vx/mapwright/GrovellePipsaController.h"
#include "vx/mapwright/GrovellePipsaPanelCommon.h"

namespace VX
{

/// The Grovelle Pipsa's device page: pad sensitivity, display brightness and contrast, written at once.
class GrovellePipsaPreferencePanel
    : public DETAIL::PipsaPanel<GrovellePipsaInstanceModel, GrovellePipsaController>
{
public:
    GrovellePipsaPreferencePanel(GrovellePipsaInstanceModel* model,
                                 const GrovellePipsaController* controller);
    ~GrovellePipsaPreferencePanel() override;

protected:
    float readPadSensitivity(tController& controller) const override;
};

} // namespace VX
