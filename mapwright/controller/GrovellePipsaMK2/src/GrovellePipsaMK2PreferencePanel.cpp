/*
 * Builds the MK2's device page from the shared Pipsa sections and has a live unit store its
 * settings when the preferences close.
 */
#include "vx/mapwright/GrovellePipsaMK2PreferencePanel.h"

namespace VX
{

GrovellePipsaMK2PreferencePanel::GrovellePipsaMK2PreferencePanel(GrovellePipsaMK2InstanceModel* model,
                                                                 const GrovellePipsaMK2Controller* controller)
    : PipsaPanel(model, controller)
{
    // The callbacks hold the bare model pointer, so the model must outlive the controls; contrast
    // edits go to display 0.
    DETAIL::PipsaPanelRules::buildSections(
        *this, [model](float value) { model->setPadSensitivity(value); },
        [model](int value) { model->setDisplayBacklight(value); },
        [model](float value) { model->setDisplayContrast(value, 0); });
    onDeviceChange();
}

GrovellePipsaMK2PreferencePanel::~GrovellePipsaMK2PreferencePanel() = default;

void GrovellePipsaMK2PreferencePanel::onPreferenceDialogClosed()
{
    if (isLive())
        controller()->writeUserData();
}

float GrovellePipsaMK2PreferencePanel::readPadSensitivity(tController& controller) const
{
    // The read's result is ignored, so the value starts at 0 rather than indeterminate.
    float value = 0.0f;
    controller.getFloatProperty(DETAIL::s_nPipsaSensitivity, value);
    return value;
}

} // namespace VX
