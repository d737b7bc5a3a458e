#include "vx/mapwright/DeckoraTrelkinR5MK2Controller.h"

#include "vx/mapwright/DeckoraAddOnBindings.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5MK2ControllerPreferencePanel.h"

namespace VX
{

DeckoraTrelkinR5MK2Controller::~DeckoraTrelkinR5MK2Controller() = default;

std::string DeckoraTrelkinR5MK2Controller::getName() const
{
    return "Deckora Trelkin R5 MK2";
}

std::shared_ptr<PreferencePanel> DeckoraTrelkinR5MK2Controller::getControllerPreferencePanel() const
{
    return std::make_shared<DeckoraTrelkinR5MK2ControllerPreferencePanel>(
        this, static_cast<DeckoraTrelkinR5MK2InstanceModel*>(getModel()));
}

void DeckoraTrelkinR5MK2Controller::recalibratePotiGroup(unsigned int group) const
{
    DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR5MK2::Controller>(*this, group);
}

void DeckoraTrelkinR5MK2Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                              std::string& text) const
{
    DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration",
                                       "Turn ALL 16 eq and filter knobs", text);
}

std::unique_ptr<IController> makeDeckoraTrelkinR5MK2Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR5MK2Controller>(instanceId);
}

} // namespace VX
