/*
 * Builds the Zentro's device page, a status header and a device-id selection, and routes a chosen
 * id to the controller.
 */
#include "vx/mapwright/GrovelleZentroControllerPreferencePanel.h"

#include "vx/mapwright/PreferencePanelWidgetFactory.h"

namespace VX
{

GrovelleZentroControllerPreferencePanel::GrovelleZentroControllerPreferencePanel(
    const GrovelleZentroController* controller, GrovelleZentroInstanceModel* model)
    : PreferencePanelWithModelAndController(model, controller)
{
    style(TWL::eAlignTopToBottom, nullptr);
    PreferencePanelWidgetFactory::createSectionHeader(*this, "Status", "Status");
    PreferencePanelWidgetFactory::createDeviceIdSelectionSection(*this, getIController(),
                                                                 [controller](int id)
                                                                 {
                                                                     // A negative id is dropped before the cast, since -1
                                                                     // would turn into the largest unsigned value and be
                                                                     // passed on as an instance id. The callback keeps
                                                                     // the bare controller pointer, so the controller
                                                                     // must outlive this section.
                                                                     if (id >= 0)
                                                                         controller->setDeviceInstanceID(
                                                                             static_cast<unsigned>(id));
                                                                 });
    onDeviceChange();
}

GrovelleZentroControllerPreferencePanel::~GrovelleZentroControllerPreferencePanel() = default;

void GrovelleZentroControllerPreferencePanel::onDeviceChange() {}

} // namespace VX
