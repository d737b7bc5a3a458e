#include "vx/mapwright/DeckoraCalibration.h"
#include "vx/mapwright/DeckoraTrelkinP4Controller.h"

namespace VX
{

namespace
{
using tP4Client = HWL2::Deckora::TrelkinP4::Controller;

// Rows: the type; columns: group 0 (knobs), any other group (faders).
const char* const s_aP4Texts[4][2] = {
    {"Knobs Calibration", "Faders Calibration"},
    {"Turn ALL 4 knobs", "Move ALL 4 faders"},
    {"to the LEFT", "DOWN"},
    {"to the RIGHT", "UP"},
};
} // namespace

void DeckoraTrelkinP4Controller::recalibrate(bool faders) const
{
    const DETAIL::CalibrationClient<tP4Client> client(*this);
    if (!client)
        return;
    const std::uint32_t group = faders ? 1 : 0;
    // Back-up, restore and finish reach every potentiometer of the unit; only the group records.
    const DETAIL::tCalibrateRequest<tP4Client> all = [](tP4Client& controller, std::uint32_t mode)
    { return controller.calibrate(mode); };
    const DETAIL::tCalibrateRequest<tP4Client> record = [group](tP4Client& controller, std::uint32_t mode)
    { return controller.calibrateGroup(group, mode); };
    DETAIL::runPotiCalibrationDialog(
        DETAIL::makePotiCalibration<tP4Client>(*this, client, group, faders, all, record));
}

void DeckoraTrelkinP4Controller::getTextForPotiCalibration(unsigned int type, unsigned int group,
                                                           std::string& text) const
{
    if (type < 4)
        text = s_aP4Texts[type][group == 0 ? 0 : 1];
}

} // namespace VX
