#include "vx/mapwright/PreferencePanel.h"

#include "vx/gp/Format.h"
#include "vx/mapwright/DevicePropertyCodes.h"
#include "vx/mapwright/IController.h"
#include "vx/mapwright/Model.h"
#include "vx/twl/Button.h"

namespace VX
{

PreferencePanel::PreferencePanel()
{
    style(TWL::eAlignTopToBottom, nullptr);
    // Once, for the sections a derived panel's constructor adds; the window sizes the panel again.
    setLengthByExtent();
}

PreferencePanel::~PreferencePanel()
{
    // The entries only point at controls; the list holds them.
    m_mapPropertyWidgets.clear();
    m_collSectionWidgets.clear();
}

void PreferencePanel::onDevicePropertyChange(const HWL2::MapProperty&) {}

void PreferencePanel::onPreferenceDialogClosed() {}

void PreferencePanel::onAnyCapacitiveTouchChange(bool) {}

const IController* PreferencePanel::getIController() const
{
    return nullptr;
}

Model* PreferencePanel::getIModel() const
{
    return nullptr;
}

void PreferencePanel::setupPreferencePanel(unsigned int) {}

void PreferencePanel::updateMCSDeviceIdDropdown()
{
    const auto entry = m_mapPropertyWidgets.find(DETAIL::s_nPropertyInstanceId);
    if (entry == m_mapPropertyWidgets.end())
        return;
    const std::shared_ptr<TWL::Button> menu = std::dynamic_pointer_cast<TWL::Button>(entry->second.lock());
    if (!menu)
        return;
    // Only panels of multi-unit models, built with their model and controller, have this menu.
    const IController* controller = getIController();
    const Model* model = getIModel();
    if (controller == nullptr || model == nullptr)
        return;
    menu->setText(GP::format("%1% - %2%", controller->getName(), model->getModelInstanceID() + 1));
}

} // namespace VX
