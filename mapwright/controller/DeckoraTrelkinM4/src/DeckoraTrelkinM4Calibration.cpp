#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinM4Controller.h"

namespace VX
{

namespace
{
using tM4Client = HWL2::Deckora::TrelkinM4::Controller;

// Rows: the type; columns: the groups (knobs, vertical faders, crossfader).
const char* const s_aM4Texts[4][3] = {
    {"Knobs Calibration", "Vertical Faders Calibration", "Crossfader Calibration"},
    {"Turn ALL knobs", "Move ALL vertical faders", "Move the cross fader"},
    {"to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

void DeckoraTrelkinM4Controller::recalibratePotis(HWL2::Deckora::TrelkinM4::eCalibrationGroup group) const
{
    const DETAIL::CalibrationClient<tM4Client> client(*this);
    if (!client)
        return;
    // The back-up and the restore keep to the group, so that a cancelled run leaves the other groups'
    // calibration alone; the end checks every potentiometer.
    const DETAIL::tCalibrateRequest<tM4Client> groupOrEnd = [group](tM4Client& controller, std::uint32_t mode)
    {
        return mode == DETAIL::ePotiModeFinish ? controller.calibrate(mode)
                                               : controller.calibrateGroup(group, mode);
    };
    const DETAIL::tCalibrateRequest<tM4Client> record = [group](tM4Client& controller, std::uint32_t mode)
    { return controller.calibrateGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(DETAIL::makePotiCalibration<tM4Client>(
        *this, client, group, group == 1 || group == 2, groupOrEnd, record));
}

void DeckoraTrelkinM4Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    if (type < 4 && group < 3)
        text = s_aM4Texts[type][group];
}

} // namespace VX
