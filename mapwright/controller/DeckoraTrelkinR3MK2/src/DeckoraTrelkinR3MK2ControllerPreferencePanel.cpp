/*
 * Builds the device page and keeps it in step with the unit. Layout, reloading and the showing of
 * reported values are left to shared panel rules, which receive this panel and its model on each
 * call.
 */
#include "vx/mapwright/DeckoraTrelkinR3MK2ControllerPreferencePanel.h"

#include "vx/mapwright/DeckoraMK2PanelRules.h"

namespace VX
{

DeckoraTrelkinR3MK2ControllerPreferencePanel::DeckoraTrelkinR3MK2ControllerPreferencePanel(
    const DeckoraTrelkinR3MK2Controller* controller, DeckoraTrelkinR3MK2InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    // Comes before the first load below, which needs the controls in place.
    DETAIL::DeckoraMK2PanelRules::buildSections(*this, *model, "EQs & Sample Vol");
    // Called directly, so the page shows the unit's state without waiting for a first device
    // change.
    onDeviceChange();
}

DeckoraTrelkinR3MK2ControllerPreferencePanel::~DeckoraTrelkinR3MK2ControllerPreferencePanel() = default;

void DeckoraTrelkinR3MK2ControllerPreferencePanel::onDeviceChange()
{
    DETAIL::DeckoraMK2PanelRules::reload(*this, *getInstanceModel());
}

void DeckoraTrelkinR3MK2ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    DETAIL::DeckoraMK2PanelRules::showReported(*this, *getInstanceModel(), property);
}

} // namespace VX
