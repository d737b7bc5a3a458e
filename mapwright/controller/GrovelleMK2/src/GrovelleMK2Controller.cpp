/*
 * Gives the controller its display name and creates its preference panel on request.
 */
#include "vx/mapwright/GrovelleMK2Controller.h"

#include "vx/mapwright/GrovellePreferencePanel.h"

namespace VX
{

GrovelleMK2Controller::~GrovelleMK2Controller() = default;

std::string GrovelleMK2Controller::getName() const
{
    return "Grovelle Controller MK2";
}

std::shared_ptr<PreferencePanel> GrovelleMK2Controller::getControllerPreferencePanel() const
{
    // The cast is unchecked, so getModel() must return a GrovelleMK2InstanceModel.
    return std::make_shared<GrovelleMK2PreferencePanel>(static_cast<GrovelleMK2InstanceModel*>(getModel()),
                                                        this);
}

} // namespace VX
