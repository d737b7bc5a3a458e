#include "vx/mapwright/GrovelleMK2Controller.h"

#include "vx/mapwright/GrovelleMK2Bindings.h"
#include "vx/mapwright/GrovelleMK2PreferencePanel.h"

namespace VX
{

GrovelleMK2Controller::~GrovelleMK2Controller() = default;

std::string GrovelleMK2Controller::getName() const
{
    return "Grovelle Controller MK2";
}

std::shared_ptr<PreferencePanel> GrovelleMK2Controller::getControllerPreferencePanel() const
{
    return std::make_shared<GrovelleMK2PreferencePanel>(static_cast<GrovelleMK2InstanceModel*>(getModel()),
                                                        this);
}

std::unique_ptr<IController> makeGrovelleMK2Controller(unsigned instanceId)
{
    return std::make_unique<GrovelleMK2Controller>(instanceId);
}

} // namespace VX
