/*
 * Builds the R5 MK2's device page and keeps it in step with the unit. The page holds no rules of
 * its own: sections, full reloads and single reports all go through DeckoraMK2PanelRules with the
 * page and its instance model.
 */
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"

#include "vx/mapwright/DeckoraMK2PanelRules.h"

namespace VX
{

DeckoraTrelkinR5MK2ControllerPreferencePanel::DeckoraTrelkinR5MK2ControllerPreferencePanel(
    const DeckoraTrelkinR5MK2Controller* controller, DeckoraTrelkinR5MK2InstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    DETAIL::DeckoraMK2PanelRules::buildSections(*this, *model, "EQs & Filters");
    // The first fill comes after buildSections, as there is nothing to show values in before.
    onDeviceChange();
}

DeckoraTrelkinR5MK2ControllerPreferencePanel::~DeckoraTrelkinR5MK2ControllerPreferencePanel() = default;

void DeckoraTrelkinR5MK2ControllerPreferencePanel::onDeviceChange()
{
    DETAIL::DeckoraMK2PanelRules::reload(*this, *getInstanceModel());
}

void DeckoraTrelkinR5MK2ControllerPreferencePanel::onDevicePropertyChange(const HWL2::MapProperty& property)
{
    DETAIL::DeckoraMK2PanelRules::showReported(*this, *getInstanceModel(), property);
}

} // namespace VX
