/*
 * Connects the three settings of the preference panel to the Pipsa's model and controller.
 */
#include "vx/mapwright/GrovellePipsaPreferencePanel.h"

namespace VX
{

GrovellePipsaPreferencePanel::GrovellePipsaPreferencePanel(GrovellePipsaInstanceModel* model,
                                                           const GrovellePipsaController* controller)
    : PipsaPanel(model, controller)
{
    // The sliders must exist before onDeviceChange() looks them up. Their handlers keep the raw
    // model pointer, so the model must outlive them.
    DETAIL::PipsaPanelRules::buildSections(
        *this, [model](float value) { model->setPadSensitivity(value); },
        [model](int value) { model->setBrightness(value); },
        [model](float value) { model->setContrast(value, 0); });
    onDeviceChange();
}

GrovellePipsaPreferencePanel::~GrovellePipsaPreferencePanel() = default;

// onDeviceChange() calls this only with a live controller.
float GrovellePipsaPreferencePanel::readPadSensitivity(tController& controller) const
{
    return controller.getPadSensitivity();
}

} // namespace VX
