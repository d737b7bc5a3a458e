#include "vx/mapwright/DeckoraTrelkinR6Controller.h"

#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR6Bindings.h"
#include "vx/mapwright/DeckoraTrelkinR6ControllerPreferencePanel.h"
#include "vx/mapwright/DeckoraUnitControllerPanel.h"

namespace VX
{

template class DeckoraUnitController<DeckoraTrelkinR6Controller, DeckoraTrelkinR6MasterModel,
                                     DeckoraTrelkinR6InstanceModel, DeckoraTrelkinR6Widget,
                                     DeckoraTrelkinR6ControllerPreferencePanel>;

DeckoraTrelkinR6Controller::~DeckoraTrelkinR6Controller() = default;

void DeckoraTrelkinR6Controller::recalibratePotiGroup(unsigned int group) const
{
    DETAIL::recalibrateDeckPotiGroup<HWL2::Deckora::TrelkinR6::Controller>(*this, group);
}

void DeckoraTrelkinR6Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    // The R6's vertical faders are its four mixer faders.
    if (group == DETAIL::eDeckPotiFaders && type == 0)
        text = "Mixer Faders Calibration";
    else if (group == DETAIL::eDeckPotiFaders && type == 1)
        text = "Move ALL mixer faders";
    else
        DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration", "Turn ALL mixer knobs",
                                           text);
}

std::unique_ptr<IController> makeDeckoraTrelkinR6Controller(unsigned instanceId)
{
    return std::make_unique<DeckoraTrelkinR6Controller>(instanceId);
}

} // namespace VX
