/*
 * Runs the calibration wizard for one group of controls and supplies its texts. The group number
 * selects the requests sent to the unit as well as the text column.
 */
#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinM3Controller.h"

namespace VX
{

namespace
{
using tM3Client = HWL2::Deckora::TrelkinM3::Controller;

// Rows: the type; columns: the groups (knobs, vertical faders, crossfader).
const char* const s_aM3Texts[4][3] = {
    {"Knobs Calibration", "Vertical Faders Calibration", "Crossfader Calibration"},
    {"Turn ALL knobs", "Move ALL vertical faders", "Move the cross fader"},
    {"to the LEFT", "DOWN", "to the LEFT"},
    {"to the RIGHT", "UP", "to the RIGHT"},
};
} // namespace

// Does nothing when no client is available. Otherwise it hands the dialog two requests: one
// addresses the whole unit, the other only the chosen group.
void DeckoraTrelkinM3Controller::recalibrate(HWL2::Deckora::TrelkinM3::eCalibrationGroup group) const
{
    const DETAIL::CalibrationClient<tM3Client> client(*this);
    if (!client)
        return;
    const DETAIL::tCalibrateRequest<tM3Client> all = [](tM3Client& controller, std::uint32_t mode)
    { return controller.calibrate(mode); };
    const DETAIL::tCalibrateRequest<tM3Client> record = [group](tM3Client& controller, std::uint32_t mode)
    { return controller.calibrateGroup(group, mode); };
    // The faders have no centre position.
    DETAIL::runPotiCalibrationDialog(
        DETAIL::makePotiCalibration<tM3Client>(*this, client, group, group == 1 || group == 2, all, record));
}

void DeckoraTrelkinM3Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    // Type 2 with group 1 gives "DOWN". If either index is out of range, text keeps what the
    // caller put in it.
    if (type < 4 && group < 3)
        text = s_aM3Texts[type][group];
}

} // namespace VX
