#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

namespace VX
{

namespace
{
using tR5Client = HWL2::Deckora::TrelkinR5::Controller;
} // namespace

void DeckoraTrelkinR5Controller::recalibratePotis(std::uint32_t group) const
{
    DETAIL::recalibrateDeckPotiGroup<tR5Client>(*this, group);
}

void DeckoraTrelkinR5Controller::recalibrateJogwheel(unsigned int jog) const
{
    const DETAIL::CalibrationClient<tR5Client> client(*this);
    if (client)
        DETAIL::runJogwheelCalibrationDialog(DETAIL::makeJogwheelCalibration(*this, client, jog));
}

void DeckoraTrelkinR5Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    DETAIL::getDeckPotiCalibrationText(type, group, "EQs & Filters Calibration",
                                       "Turn ALL 16 eq and filter knobs", text);
}

void DeckoraTrelkinR5Controller::getTextForJogwheelCalibration(unsigned int type, unsigned int jog,
                                                               std::string& text) const
{
    if (type == IDialogConfiguration::eTextTitle)
        text = GP::format("Jog Wheel ( %1% ) Calibration", jog == 0 ? "Left" : "Right");
}

bool DeckoraTrelkinR5Controller::checkJogwheelCalibrationState(unsigned int jog) const
{
    return DETAIL::checkJogwheelState(DETAIL::CalibrationClient<tR5Client>(*this), jog);
}

} // namespace VX
