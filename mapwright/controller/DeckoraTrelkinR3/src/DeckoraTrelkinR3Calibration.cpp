#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraPotiGroupCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

namespace VX
{

namespace
{
using tR3Client = HWL2::Deckora::TrelkinR3::Controller;
} // namespace

void DeckoraTrelkinR3Controller::recalibratePotis(std::uint32_t group) const
{
    DETAIL::recalibrateDeckPotiGroup<tR3Client>(*this, group);
}

void DeckoraTrelkinR3Controller::recalibrateJogwheel(unsigned int jog) const
{
    const DETAIL::CalibrationClient<tR3Client> client(*this);
    if (client)
        DETAIL::runJogwheelCalibrationDialog(DETAIL::makeJogwheelCalibration(*this, client, jog));
}

void DeckoraTrelkinR3Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    DETAIL::getDeckPotiCalibrationText(type, group, "EQ Knobs and Sample Vol Calibration",
                                       "Turn ALL 6 eq and the sample vol knob", text);
}

void DeckoraTrelkinR3Controller::getTextForJogwheelCalibration(unsigned int type, unsigned int jog,
                                                               std::string& text) const
{
    if (type == IDialogConfiguration::eTextTitle)
        text = GP::format("Jog Wheel ( %1% ) Calibration", jog == 0 ? "Left" : "Right");
}

bool DeckoraTrelkinR3Controller::checkJogwheelCalibrationState(unsigned int jog) const
{
    return DETAIL::checkJogwheelState(DETAIL::CalibrationClient<tR3Client>(*this), jog);
}

} // namespace VX
