#include "vx/gp/Format.h"
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinR5Controller.h"

namespace VX
{

namespace
{
using tR5Client = HWL2::Deckora::TrelkinR5::Controller;

// Rows: the type; columns: the groups (effect knobs, EQ knobs, vertical faders, crossfader).
const char* const s_aR5Texts[4][4] = {
    {"Effect Knobs Calibration", "EQs & Filters Calibration", "Vertical Faders Calibration",
     "Crossfader Calibration"},
    {"Turn ALL 8 effect knobs", "Turn ALL 16 eq and filter knobs", "Move ALL vertical faders",
     "Move the cross fader"},
    {"to the LEFT", "to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

void DeckoraTrelkinR5Controller::recalibratePotis(std::uint32_t group) const
{
    const DETAIL::CalibrationClient<tR5Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tR5Client> request = [group](tR5Client& controller, std::uint32_t mode)
    { return controller.calibratePotiGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tR5Client>(
        *this, client, group, group == 2 || group == 3, request, request));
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
    if (type < 4 && group < 4)
        text = s_aR5Texts[type][group];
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
