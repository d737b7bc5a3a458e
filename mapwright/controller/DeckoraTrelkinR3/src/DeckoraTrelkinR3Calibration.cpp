#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR3Controller.h"

namespace VX
{

namespace
{
using tR3Client = HWL2::Deckora::TrelkinR3::Controller;

// Rows: the type; columns: the groups (effect knobs, EQ knobs, vertical faders, crossfader).
const char* const s_aR3Texts[4][4] = {
    {"Effect Knobs Calibration", "EQ Knobs and Sample Vol Calibration", "Vertical Faders Calibration",
     "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", "Turn ALL 6 eq and the sample vol knob", "Move ALL vertical faders",
     "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

void DeckoraTrelkinR3Controller::recalibratePotis(std::uint32_t group) const
{
    const DETAIL::CalibrationClient<tR3Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tR3Client> request = [group](tR3Client& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tR3Client>(
        *this, client, group, group == 2 || group == 3, request, request));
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
    if (type < 4 && group < 4)
        text = s_aR3Texts[type][group];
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
